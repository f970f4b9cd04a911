#pragma once
// Composition of SDD homomorphisms. A composition that would be a plain
// `Compose` is refactored into a conjunction `And` of pairwise commuting
// factors, and local applications on one variable are merged into one, so
// that a chain of per-variable steps runs as one homomorphism per variable.
//
// Factors commute but for errors: a step applied before a step written
// earlier may raise an error (a value that does not fit an arc, a loop that
// never settles) on a state the other would have dropped. So a step that may
// raise never commutes with a later one that may drop: no order of the
// factors hides its error. Nor may a step raise its error where one written
// before it raises first. So the root of a composition where a step that may
// drop comes before one that may raise, or where two steps may raise, keeps
// the steps as written (`Written`); where its own evaluation raises, the
// written steps are applied
// one after the other to the same argument, and only an error they raise
// stands: the reordered evaluation raises too often, never too seldom.

#include <typeinfo>
#include <utility>
#include <vector>

#include "ddd/Hom.h"
#include "ddd/SHom.h"

namespace sns {

// left applied after right.
class Compose : public _GShom {
 public:
  Compose(const GShom& left, const GShom& right) : left(left), right(right) {}

  bool skip_variable(int var) const override;
  bool is_selector() const override;
  std::set<int> touched_variables() const override;
  bool may_raise() const override { return left.raises() || right.raises(); }
  bool may_drop() const override { return left.drops() || right.drops(); }
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new Compose(*this); }
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  GShom invert(const GSDD& potential) const override;

  const GShom left;
  const GShom right;
};

// Two or more factors that commute pairwise, in the order in which
// GShom::push_factor produced them. At a node, the factors that touch its
// variable are applied first and the others afterwards as one homomorphism.
class And : public _GShom {
 public:
  explicit And(const std::vector<GShom>& terms) : terms(terms) {}

  bool skip_variable(int var) const override;
  bool is_selector() const override;
  std::set<int> touched_variables() const override;
  bool may_raise() const override;
  bool may_drop() const override;
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new And(*this); }
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void mark() const override;
  void print(std::ostream& os) const override;
  GShom invert(const GSDD& potential) const override;

  const std::vector<GShom> terms;
};

// One step of a composition as written. A local application is kept as its
// homomorphism and variable: its own node need not live on beside the merged
// local application it went into, and is made again only when needed.
class WrittenStep {
 public:
  explicit WrittenStep(const GShom& step);

  GShom hom() const;
  void mark() const;
  size_t hash() const;
  bool operator==(const WrittenStep& other) const {
    return node_ == other.node_ && var_ == other.var_ && kind_ == other.kind_;
  }

 private:
  enum class Kind : unsigned char { whole, ddd_local, sdd_local };
  // The step (whole), or the DDD (ddd_local) or SDD (sdd_local) homomorphism
  // it applies at var_.
  const void* node_;
  int var_ = 0;
  Kind kind_ = Kind::whole;
};

// A Compose or an And that falls back on an evaluation of its own where the
// node's raises an error: classes apart, so that the compositions that keep
// nothing pay no room for it. It prints as the node it extends. Fallback
// holds what it falls back on: apply(d), mark(), hash() and ==.
template <typename Node, typename Fallback>
class FallingBack final : public Node {
 public:
  template <typename... Args>
  explicit FallingBack(Fallback kept, Args&&... node) : Node(std::forward<Args>(node)...), fallback(std::move(kept)) {}

  bool operator==(const _GShom& other) const override {
    return Node::operator==(other) && fallback == static_cast<const FallingBack&>(other).fallback;
  }
  size_t hash() const override { return Node::hash() * 1000003 ^ fallback.hash(); }
  _GShom* clone() const override { return new FallingBack(*this); }
  GSDD eval(const GSDD& d) const override;
  GSDD image_witness(const GSDD& d) const override;
  void mark() const override {
    Node::mark();
    fallback.mark();
  }

  const Fallback fallback;
};

// The steps a composition was refactored from, applied-first first, applied
// one after the other.
struct WrittenSteps {
  std::vector<WrittenStep> steps;

  GSDD apply(const GSDD& d) const;
  void mark() const;
  size_t hash() const;
  bool operator==(const WrittenSteps& other) const = default;
};

// The terms of a sum (ddd/SHomAdd.h) that a regrouped term stands for: their
// steps as written no longer show in it, so their images are united instead.
struct SummedTerms {
  std::vector<GShom> terms;

  GSDD apply(const GSDD& d) const;
  void mark() const;
  size_t hash() const;
  bool operator==(const SummedTerms& other) const = default;
};

// The root of a composition where a step that may drop comes before one that
// may raise, with its steps as written.
template <typename Node>
using Written = FallingBack<Node, WrittenSteps>;
// A term regrouped from terms of a sum that may raise. Its evaluation is
// thus the terms' own, and it composes as the node it extends.
template <typename Node>
using Regrouped = FallingBack<Node, SummedTerms>;

}  // namespace sns

// The steps as written that h keeps, or null.
const std::vector<sns::WrittenStep>* written_steps(const GShom& h);

// Whether h's node is exactly a T, not a class derived from it.
template <typename T>
bool is_exactly(const GShom& h) {
  const _GShom& node = *h.node();
  return typeid(node) == typeid(T);
}
