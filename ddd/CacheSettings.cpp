/*
 * Keeps one process-wide setting and derives both bounds from it at each call.
 */
#include "ddd/CacheSettings.h"

#include <algorithm>

#include "ddd/DDDNodeTable.h"

namespace {

std::size_t setting = automatic_cache_entries;

}  // namespace

void set_cache_entries(std::size_t entries) { setting = entries; }

std::size_t cache_entries() { return setting; }

namespace {

std::size_t bound_from(std::size_t least) {
  if (setting != automatic_cache_entries) return setting;
  // At 1,000,000 nodes, cache_bound() stays at 1,048,576 while sparse_hits_bound() gives 500,000.
  return std::max(least, DDDNodeTable::instance().size() / 2);
}

}  // namespace

std::size_t cache_bound() { return bound_from(std::size_t{1} << 20); }

std::size_t sparse_hits_bound() { return bound_from(std::size_t{1} << 16); }
