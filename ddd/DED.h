#pragma once
// The DDD operation cache: the results of unions, intersections, differences,
// concatenations and homomorphism applications that the shortcut rules of the
// operators (ddd/DDD.h) leave to compute, so each distinct operation is
// computed once while its entry stays (a set operation may decline to keep a
// result it expects no one to ask for again). Entries are stored by value,
// keyed by the operation and its operands; the cache is bounded
// (ddd/CacheSettings.h) and holds plain handles, so a collection empties it
// first.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ddd/DDD.h"

class GHom;

class _DED {
 public:
  enum class operation : std::uint32_t { add = 1, mult, minus, concat };

  // A computed result, and whether the cache keeps it.
  struct computed_t {
    GDDD result;
    bool keep;
  };
  using binary_fn = computed_t (*)(const GDDD&, const GDDD&);
  using nary_fn = GDDD (*)(const std::vector<GDDD>&);

  // The cached result of op on a and b, computed by compute(a, b) on a miss
  // and kept when compute says so.
  // Union and intersection are symmetric: the caller orders their operands.
  static GDDD lookup(operation op, const GDDD& a, const GDDD& b, binary_fn compute);
  // The cached union of three or more operands in increasing ids, computed by
  // compute(operands) on a miss.
  static GDDD lookup(const std::vector<GDDD>& operands, nary_fn compute);
  // hom applied to d (not GDDD::null) by the generic descent, cached.
  static GDDD apply(const GHom& hom, const GDDD& d);

  // Empties the cache; a step of the global collection. In a fixpoint the
  // tables keep their storage for the next iteration.
  static void collect_garbage(bool in_fixpoint);
  // "*\nCache Stats : size=...\n\nCache hit ratio : ...%" on standard output.
  static void print_statistics(bool reset = true);
  static std::size_t cache_size();
  // Raises the peak to the current size when larger, then returns it.
  static std::size_t cache_peak_size();
  static std::uint32_t hits();
  static std::uint32_t misses();
};
