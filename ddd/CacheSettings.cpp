#include "ddd/CacheSettings.h"

#include <algorithm>

#include "ddd/DDDNodeTable.h"

namespace {

std::size_t setting = automatic_cache_entries;

}  // namespace

void set_cache_entries(std::size_t entries) { setting = entries; }

std::size_t cache_entries() { return setting; }

std::size_t cache_bound() {
  if (setting != automatic_cache_entries) return setting;
  return std::max(std::size_t{1} << 20, DDDNodeTable::instance().size() / 2);
}
