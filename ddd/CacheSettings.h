#pragma once
// The bound on the operation caches and homomorphism memo tables of the
// engine. A bounded table grows up to the bound, then keeps its size and
// forgets older entries to make room for new ones: results are recomputed
// when needed again, never wrong. Expression caches of the model layer are
// not bounded.

#include <cstddef>

// The default: the bound follows the DDD node table, at least 2^20 entries
// and half as many as the table holds nodes, so that the caches grow with
// the diagrams they serve (a cache much smaller than the diagrams forgets
// what a saturation needs again and again, and the time explodes). A table
// whose searches mostly miss is held to the lower bound of
// sparse_hits_bound().
inline constexpr std::size_t automatic_cache_entries = static_cast<std::size_t>(-1);

// Sets the largest number of entries each bounded table keeps (rounded up to
// a power of two): automatic_cache_entries, a fixed number, or 0 for no bound.
// Tables larger than a new bound shrink when they are next emptied (at the
// next collection).
void set_cache_entries(std::size_t entries);
// The setting, as given.
std::size_t cache_entries();
// The bound it gives now (0: none).
std::size_t cache_bound();
// The bound for a table that finds fewer than half of the keys it is asked
// for: by default at least 2^16 entries and half the node count, since more
// room adds few hits to such a table while its fresh memory costs more than
// the results it would keep; a setting given applies as it is.
std::size_t sparse_hits_bound();
