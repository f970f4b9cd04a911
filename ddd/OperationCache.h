#pragma once
// Memo table of one function: a key's stored result, or a newly computed one.
// Its owner registers a GCHook that calls clear() before every collection, so
// plain diagram handles held in keys or results never outlive their nodes.

#include <cstddef>
#include <functional>
#include <utility>

#include "ddd/MemoTable.h"

// Compute is a default-constructible function object: Result operator()(const Key&).
template <typename Key, typename Result, typename Compute, typename Hash = std::hash<Key>,
          typename Equal = std::equal_to<Key>>
class OperationCache {
 public:
  using table_t = MemoTable<Key, Result, Hash, Equal>;

  // First member: true exactly when this call computed the result and stored it.
  // The computation may re-enter this cache for other keys; if it stored k
  // itself, that entry stays and this call still returns its own result.
  std::pair<bool, Result> lookup_or_compute(const Key& k) {
    const auto position = table.find(k);
    if (position.found) return {false, table.value(position)};
    Result r = Compute()(k);
    const bool stored = table.store(position, k, r);
    return {stored, r};
  }

  // Records the peak and empties the table.
  void clear() { table.clear(); }

  std::size_t size() const { return table.size(); }
  // The largest size seen when the cache was emptied (or now, when larger).
  std::size_t peak() { return table.peak(); }

  table_t table;
};
