#include "ddd/CacheSettings.h"

namespace {

// 2^22 entries per table: a few tens of MB each at most, which the largest
// models we run need to keep their hit rates.
std::size_t bound = std::size_t{1} << 20;

}  // namespace

void set_cache_entries(std::size_t entries) { bound = entries; }

std::size_t cache_entries() { return bound; }
