#pragma once
// The bound on the operation caches and homomorphism memo tables of the
// engine. A bounded table grows up to the bound, then keeps its size and
// forgets older entries to make room for new ones: results are recomputed
// when needed again, never wrong. Expression caches of the model layer are
// not bounded.

#include <cstddef>

// The largest number of entries each bounded table keeps (rounded up to a
// power of two); 0 lifts the bound. Tables larger than a new bound shrink
// when they are next emptied (at the next collection).
void set_cache_entries(std::size_t entries);
std::size_t cache_entries();
