#pragma once
// The SDD operation cache: every union, intersection, difference and
// concatenation of SDD nodes that the operators of ddd/SDD.h cannot settle at
// once (equal operands, terminals, variable mismatches) is an entry of this
// cache, computed once when it is stored and kept until the next collection.
//
// Entries hold plain GSDDs without counted references, so the collector empties
// the cache before it sweeps the SDD nodes.

#include <cstddef>
#include <cstdint>

#include "ddd/SDD.h"

// Abstract cache entry; the concrete kinds live with the operators.
class _SDED {
 public:
  virtual ~_SDED() = default;
  virtual std::size_t hash() const = 0;
  // Only called with an entry of the same dynamic type.
  virtual bool operator==(const _SDED& other) const = 0;
  // A heap copy of the entry carrying the computed result.
  virtual _SDED* clone() const = 0;
  virtual GSDD eval() const = 0;

  GSDD result;

  // Number of entries held now.
  static std::size_t cache_size();
  // Raises the recorded peak to the current size and returns it.
  static std::size_t peak_cache_size();
  // Writes the size, peak and hit ratio on standard output; with reset, the
  // hit and miss counters restart from 0 afterwards.
  static void print_statistics(bool reset = true);
  // The cache step of the global collection: deletes every entry.
  static void collect_garbage();

  // Lookups since the start or the last reset (wrapping 32-bit counters).
  static std::uint32_t hits;
  static std::uint32_t misses;
};
