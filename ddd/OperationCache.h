#pragma once
// Memo table of one function: a key's stored result, or a newly computed one.
// Its owner registers a GCHook that calls clear() before every collection, so
// plain diagram handles held in keys or results never outlive their nodes.

#include <cstddef>
#include <functional>
#include <utility>

#include "ddd/AccessorHashMap.h"

// Compute is a default-constructible function object: Result operator()(const Key&).
// The default-constructed Result is what an entry holds between its insertion
// and the writing of the computed result.
template <typename Key, typename Result, typename Compute, typename Hash = std::hash<Key>,
          typename Equal = std::equal_to<Key>>
class OperationCache {
 public:
  using map_t = AccessorHashMap<Key, Result, Hash, Equal>;

  // First member: true exactly when this call computed the result and stored it.
  // The computation may re-enter this cache for other keys; if it stored k
  // itself, that entry stays and this call still returns its own result.
  std::pair<bool, Result> lookup_or_compute(const Key& k) {
    {
      typename map_t::accessor a;
      if (map.find(a, k)) return {false, a->second};
    }
    Result r = Compute()(k);
    typename map_t::accessor a;
    if (map.insert(a, k)) {
      a->second = r;
      return {true, r};
    }
    return {false, r};
  }

  // Records the peak and empties the map.
  void clear() {
    if (map.size() > peak) peak = map.size();
    map.clear();
  }

  std::size_t size() const { return map.size(); }

  std::size_t peak = 0;
  map_t map;
};
