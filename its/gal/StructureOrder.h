#pragma once
// An order of parse-level expressions that follows their structure alone.
// The nodes of n-ary expressions keep their operands in the order of their
// addresses, which changes from run to run; what is built from the operands
// one after the other (homomorphisms, which sums and conjunctions order by
// creation) is built in this order instead, the same in every run.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "its/gal/PBoolExpression.h"

namespace its {

// The structure of an expression as a word list: each node's kind, then its
// variable position, constant or operands, the operands of an n-ary node in
// the order of their own keys. No key is a prefix of another, and two
// expressions have the same key exactly when they are the same canonical
// node. Expressions are ordered by a hash of their structure first, and by
// their keys where two hashes are equal.
using StructureKey = std::vector<std::int64_t>;

StructureKey structureKey(const PBoolExpression& e);

// The operands of an n-ary node in structure order, iterated in place: the
// object keeps their positions alone, without a list of its own for a node of
// a few operands. It refers to the operands and cannot be copied.
class InStructureOrder {
 public:
  explicit InStructureOrder(const std::vector<PBoolExpression>& operands);
  InStructureOrder(const InStructureOrder&) = delete;
  InStructureOrder& operator=(const InStructureOrder&) = delete;

  class iterator {
   public:
    iterator(const std::vector<PBoolExpression>& operands, const std::uint32_t* at) : operands_(&operands), at_(at) {}
    const PBoolExpression& operator*() const { return (*operands_)[*at_]; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const iterator& other) const { return at_ != other.at_; }

   private:
    const std::vector<PBoolExpression>* operands_;
    const std::uint32_t* at_;
  };

  iterator begin() const { return {operands_, positions()}; }
  iterator end() const { return {operands_, positions() + operands_.size()}; }

 private:
  static constexpr std::size_t few = 16;

  const std::uint32_t* positions() const { return many_.empty() ? few_.data() : many_.data(); }

  const std::vector<PBoolExpression>& operands_;
  std::array<std::uint32_t, few> few_;
  std::vector<std::uint32_t> many_;
};

}  // namespace its
