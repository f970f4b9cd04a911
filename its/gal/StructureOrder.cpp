#include "its/gal/StructureOrder.h"

#include <algorithm>
#include <bit>
#include <span>
#include <utility>

#include "ddd/Hash.h"
#include "its/gal/ExprVisitors.h"

namespace its {
namespace {

// Boolean kinds are written above every integer kind.
constexpr std::int64_t boolKind = 100;

template <typename Expression>
StructureKey keyOf(const Expression& e);

// Appends the key of each node it visits to one list.
class KeyWriter : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  explicit KeyWriter(StructureKey& key) : key_(key) {}

  void visitVar(int position) override { put(VAR, position); }
  void visitConst(int value) override { put(CONST, value); }
  void visitNDef() override { key_.push_back(NDEF); }
  void visitWrapBool(const PBoolExpression& operand) override {
    key_.push_back(WRAPBOOL);
    operand.accept(*this);
  }
  void visitArrayVar(int arrayPosition, const PIntExpression& index) override {
    put(ARRAY, arrayPosition);
    index.accept(*this);
  }
  void visitArrayConst(int arrayPosition, const PIntExpression& cell) override {
    put(CONSTARRAY, arrayPosition);
    cell.accept(*this);
  }
  void visitNary(IntExprType kind, const PIntExprSet& operands) override { putSorted(kind, operands); }
  void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    key_.push_back(kind);
    left.accept(*this);
    right.accept(*this);
  }
  void visitUnary(IntExprType kind, const PIntExpression& operand) override {
    key_.push_back(kind);
    operand.accept(*this);
  }

  void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override {
    putSorted(boolKind + kind, operands);
  }
  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    key_.push_back(boolKind + kind);
    left.accept(*this);
    right.accept(*this);
  }
  void visitNot(const PBoolExpression& operand) override {
    key_.push_back(boolKind + NOT);
    operand.accept(*this);
  }
  void visitConst(bool value) override { put(boolKind + BOOLCONST, value ? 1 : 0); }
  void visitBoolNDef() override { key_.push_back(boolKind + BOOLNDEF); }

 private:
  void put(std::int64_t kind, std::int64_t value) {
    key_.push_back(kind);
    key_.push_back(value);
  }

  // The kind, the number of operands, then each operand's key after its
  // length, in the order of the keys.
  template <typename Operands>
  void putSorted(std::int64_t kind, const Operands& operands) {
    std::vector<StructureKey> keys;
    keys.reserve(operands.size());
    for (const auto& o : operands) keys.push_back(keyOf(o));
    std::sort(keys.begin(), keys.end());
    put(kind, static_cast<std::int64_t>(keys.size()));
    for (const StructureKey& k : keys) {
      key_.push_back(static_cast<std::int64_t>(k.size()));
      key_.insert(key_.end(), k.begin(), k.end());
    }
  }

  StructureKey& key_;
};

template <typename Expression>
StructureKey keyOf(const Expression& e) {
  StructureKey key;
  KeyWriter writer(key);
  e.accept(writer);
  return key;
}

// h followed by v: a rotation and a product per word, enough to tell apart
// the small numbers of kinds, positions and constants.
std::uint64_t step(std::uint64_t h, std::uint64_t v) { return (std::rotl(h, 23) ^ v) * 0x9e3779b97f4a7c15ull; }

// The hash of an expression's structure: the words of its key mixed in
// turn, the operands of an n-ary node summed, in no order. It costs no
// list, where most operands are a comparison or two of a variable.
class StructureHash : public PIntExprVisitor, public PBoolExprVisitor {
 public:
  template <typename Expression>
  std::uint64_t of(const Expression& e) {
    e.accept(*this);
    return hash_;
  }

  void visitVar(int position) override { hash_ = step(VAR, static_cast<std::uint32_t>(position)); }
  void visitConst(int value) override { hash_ = step(CONST, static_cast<std::uint32_t>(value)); }
  void visitNDef() override { hash_ = step(NDEF, 0); }
  void visitWrapBool(const PBoolExpression& operand) override { hash_ = step(WRAPBOOL, of(operand)); }
  void visitArrayVar(int arrayPosition, const PIntExpression& index) override {
    hash_ = step(step(ARRAY, static_cast<std::uint32_t>(arrayPosition)), of(index));
  }
  void visitArrayConst(int arrayPosition, const PIntExpression& cell) override {
    hash_ = step(step(CONSTARRAY, static_cast<std::uint32_t>(arrayPosition)), of(cell));
  }
  void visitNary(IntExprType kind, const PIntExprSet& operands) override { hash_ = sum(kind, operands); }
  void visitBinary(IntExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    const std::uint64_t l = of(left);
    hash_ = step(step(kind, l), of(right));
  }
  void visitUnary(IntExprType kind, const PIntExpression& operand) override { hash_ = step(kind, of(operand)); }

  void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override {
    hash_ = sum(boolKind + kind, operands);
  }
  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    const std::uint64_t l = of(left);
    hash_ = step(step(boolKind + kind, l), of(right));
  }
  void visitNot(const PBoolExpression& operand) override { hash_ = step(boolKind + NOT, of(operand)); }
  void visitConst(bool value) override { hash_ = step(boolKind + BOOLCONST, value ? 1 : 0); }
  void visitBoolNDef() override { hash_ = step(boolKind + BOOLNDEF, 0); }

 private:
  template <typename Operands>
  std::uint64_t sum(std::int64_t kind, const Operands& operands) {
    std::uint64_t total = 0;
    // Each operand mixed in full first: a plain sum of products would let
    // operands trade values.
    for (const auto& o : operands) total += avalanche64(of(o));
    return step(step(kind, operands.size()), total);
  }

  std::uint64_t hash_ = 0;
};

using Hashed = std::pair<std::uint64_t, std::uint32_t>;

// Sorts the operands' positions in `hashed`, one per operand, and writes them
// to `positions` in structure order.
void sortPositions(const std::vector<PBoolExpression>& operands, std::span<Hashed> hashed,
                   std::span<std::uint32_t> positions) {
  StructureHash hash;
  for (std::uint32_t i = 0; i < operands.size(); ++i) hashed[i] = {hash.of(operands[i]), i};
  std::sort(hashed.begin(), hashed.end(), [&](const Hashed& a, const Hashed& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second != b.second && keyOf(operands[a.second]) < keyOf(operands[b.second]);
  });
  for (std::size_t i = 0; i < hashed.size(); ++i) positions[i] = hashed[i].second;
}

}  // namespace

StructureKey structureKey(const PBoolExpression& e) { return keyOf(e); }

InStructureOrder::InStructureOrder(const std::vector<PBoolExpression>& operands) : operands_(operands) {
  const std::size_t n = operands.size();
  if (n <= few) {
    std::array<Hashed, few> hashed;
    sortPositions(operands, std::span<Hashed>(hashed.data(), n), std::span<std::uint32_t>(few_.data(), n));
  } else {
    std::vector<Hashed> hashed(n);
    many_.resize(n);
    sortPositions(operands, hashed, many_);
  }
}

}  // namespace its
