#pragma once
// What a homomorphism that acts on the values of one level alone (a guard or
// an assignment that reads nothing else) makes of each value of that level,
// computed once per value and then read from a dense table over the values
// met: the walks ask for it at every arc of every node of the level, where a
// search in a hash table would cost more than the answer.

#include <cstddef>
#include <optional>
#include <vector>

namespace its {

template <class Result>
class LevelValues {
 public:
  // The result for the value, made by compute() on its first request; a
  // compute() that throws stores nothing.
  template <class Compute>
  const Result& get(int value, Compute compute) const {
    if (entries_.empty()) {
      base_ = value;
      entries_.resize(1);
    } else if (value < base_) {
      entries_.insert(entries_.begin(), static_cast<std::size_t>(base_ - value), std::nullopt);
      base_ = value;
    } else if (static_cast<std::size_t>(value - base_) >= entries_.size()) {
      entries_.resize(static_cast<std::size_t>(value - base_) + 1);
    }
    std::optional<Result>& entry = entries_[static_cast<std::size_t>(value - base_)];
    if (!entry) entry = compute();
    return *entry;
  }

 private:
  mutable int base_ = 0;
  mutable std::vector<std::optional<Result>> entries_;
};

}  // namespace its
