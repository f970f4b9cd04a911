#pragma once
// What a walk along a state DDD does below an arc depends, for one
// homomorphism, on the arc's level and value only: the expressions with that
// value substituted, and the homomorphism to apply to the son. A walk meets
// the same level and value at many nodes, and again after every collection,
// which empties the substitution caches: the homomorphism keeps what it found
// for each arc in this table. A homomorphism that keeps handles in it marks
// them in its mark().

#include <cstdint>
#include <unordered_map>

#include "ddd/DDD.h"

namespace its {

template <class Entry>
class ArcTable {
 public:
  // The entry of the arc, made by compute() on its first request.
  template <class Compute>
  const Entry& get(int level, GDDD::val_t value, Compute compute) const {
    const std::uint64_t key =
        (std::uint64_t{static_cast<std::uint32_t>(level)} << 16) | static_cast<std::uint16_t>(value);
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(key, compute()).first;
    return it->second;
  }

  template <class Visit>
  void forEach(Visit visit) const {
    for (const auto& [key, entry] : entries_) visit(entry);
  }

 private:
  mutable std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace its
