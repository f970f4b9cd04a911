#pragma once
// Composition of homomorphisms. A composition that would be a plain
// `Compose` is refactored into a conjunction `And` of pairwise commuting
// factors, so that factors on different variables are applied in one descent.
//
// Factors commute but for errors: a step applied before a step that the
// program ran first may raise an error (a value that does not fit an arc) on
// a path the other would have dropped, or raise its own error where the
// other raises first. So the root of a refactored sequence where a step that
// may drop comes before one that may raise, or where two steps may raise,
// keeps the steps as written (`Written`); where its own evaluation raises, the
// written steps
// are applied one after the other to the same argument, and only an error
// they raise stands. The refactoring never lets a step that may raise commute
// with a later one that may drop (ddd/HomSequence.h), so the reordered
// evaluation raises wherever the written steps do: it raises too often, never
// too seldom.

#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ddd/Hom.h"

// left applied after right; immediate: only its sides are memoised.
class Compose : public _GHom {
 public:
  Compose(const GHom& left, const GHom& right) : _GHom(0, true), left(left), right(right) {}

  bool skip_variable(int var) const override;
  bool is_selector() const override;
  bool may_raise() const override { return left.raises() || right.raises(); }
  bool may_drop() const override { return left.drops() || right.drops(); }
  std::set<int> touched_variables() const override;
  GHom invert(const GDDD& potential) const override;
  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  _GHom* clone() const override { return new Compose(*this); }
  GDDD eval(const GDDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;

  const GHom left;
  const GHom right;
};

// Two or more factors that commute pairwise: applying them one after the
// other in any order gives the same result, or raises an error.
class And : public _GHom {
 public:
  explicit And(std::vector<GHom> factors) : terms(std::move(factors)), hash_(hash_of(terms)) {}

  bool skip_variable(int var) const override;
  bool is_selector() const override;
  bool may_raise() const override;
  bool may_drop() const override;
  std::set<int> touched_variables() const override;
  GHom invert(const GDDD& potential) const override;
  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  _GHom* clone() const override { return new And(*this); }
  // The factors applied together, each at the nodes it does not skip.
  GDDD eval(const GDDD& d) const override;
  void mark() const override;
  GDDD image_witness(const GDDD& d) const override;
  GHom negate() const override;
  void print(std::ostream& os) const override;

  const std::vector<GHom> terms;

 private:
  static size_t hash_of(const std::vector<GHom>& factors);
  bool selects_first(std::size_t i) const;

  // Kept, since the factors lie apart from the node: the unique table
  // hashes every element again when it grows, and a large relation makes
  // hundreds of thousands of conjunctions.
  const size_t hash_;

  // The conjunction of the terms that skip a variable, kept for the variable
  // met last: evaluations come in runs on the nodes of one variable, and
  // joining those terms anew costs a unique-table lookup every time. Marked
  // with this conjunction, so it survives collections with its memoised
  // applications, which later saturation rounds find again.
  mutable int skipping_var = 0;
  mutable GHom skipping_all;
  // Which terms, applied to a node whose variable they touch, go before the
  // others: selectors that read one or two variables (1), or not (0). Worked
  // out for a term when it first applies, since it asks for its variables:
  // many conjunctions skip most of their terms at every node they meet.
  static constexpr unsigned char unknown_selector = 2;
  mutable std::vector<unsigned char> first_selectors;
};

// A Compose or an And at the root of a sequence, with the steps it was
// refactored from, applied-first first. A class apart, so that the many
// compositions that keep no steps pay no room for them; it prints as the
// node it extends.
template <typename Node>
class Written final : public Node {
 public:
  template <typename... Args>
  explicit Written(std::vector<GHom> written, Args&&... node)
      : Node(std::forward<Args>(node)...), steps(std::move(written)) {}

  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  _GHom* clone() const override { return new Written(*this); }
  // The node's own evaluation; where it raises, the steps as written.
  GDDD eval(const GDDD& d) const override;
  void mark() const override;

  const std::vector<GHom> steps;
};

// h's node as an N when it is one, a Written N included. Comparing dynamic
// types is cheaper than a dynamic_cast, which walks the class hierarchy, on
// paths that ask it of every homomorphism built.
template <typename N>
const N* node_as(const GHom& h) {
  static_assert(std::is_same_v<N, Compose> || std::is_same_v<N, And>);
  const _GHom& node = *h.node();
  if (typeid(node) == typeid(N) || typeid(node) == typeid(Written<N>)) return static_cast<const N*>(&node);
  return nullptr;
}

// The steps as written that h keeps, or null.
inline const std::vector<GHom>* written_steps(const GHom& h) {
  const _GHom& node = *h.node();
  if (typeid(node) == typeid(Written<And>)) return &static_cast<const Written<And>&>(node).steps;
  if (typeid(node) == typeid(Written<Compose>)) return &static_cast<const Written<Compose>&>(node).steps;
  return nullptr;
}
