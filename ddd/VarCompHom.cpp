#include <algorithm>
#include <iostream>
#include <optional>
#include <ostream>
#include <vector>

#include "ddd/ArcFrame.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/Hash.h"
#include "ddd/StrongHom.h"
#include "ddd/ValueEffect.h"
#include "ddd/VarHom.h"

namespace {

enum comparator_code { EQ = 0, NE = 1, LT = 2, GT = 3, LE = 4, GE = 5 };

bool compare(int left, int comparator, int right) {
  switch (comparator) {
    case EQ: return left == right;
    case NE: return left != right;
    case LT: return left < right;
    case GT: return left > right;
    case LE: return left <= right;
    case GE: return left >= right;
    default: return false;
  }
}

// The comparator that holds for (right, left) when the original holds for (left, right).
int mirrored(int comparator) {
  static const int table[] = {EQ, NE, GT, LT, GE, LE};
  return comparator >= 0 && comparator <= 5 ? table[comparator] : EQ;
}

// The comparator that holds exactly when the original does not.
int negated(int comparator) {
  static const int table[] = {NE, EQ, GE, LE, GT, LT};
  return comparator >= 0 && comparator <= 5 ? table[comparator] : EQ;
}

// var <comparator> value.
class _VarCompState : public StrongHom, public ValueEffect {
 public:
  _VarCompState(int var, int value, int comparator) : var(var), value(value), comparator(comparator) {}

  const ValueEffect* value_effect() const override { return this; }
  int effect_variable() const override { return var; }
  std::optional<int> effect_on(int x) const override {
    if (compare(x, comparator, value)) return x;
    return std::nullopt;
  }

  bool skip_variable(int v) const override { return v != var; }
  bool is_selector() const override { return true; }
  std::set<int> touched_variables() const override { return {var}; }
  GDDD on_one() const override { return GDDD::one; }

  GHom on_arc(int v, int x) const override {
    if (compare(x, comparator, value)) return GHom(v, x, GHom::id);
    return GHom(GDDD::null);
  }

  // At its variable the selector keeps the arcs that pass, sons and all: no
  // homomorphism per arc, and the argument itself when every arc passes.
  GDDD eval(const GDDD& d) const override {
    if (d.is_terminal()) return StrongHom::eval(d);
    // The node is read once. The arcs before the first that fails are kept
    // as they are, without a test each; when none fails, d is its image.
    const _GDDD& node = DDDNodeTable::instance().node(d.node_id());
    const GDDD::edge_t* const first = node.arcs_begin();
    const GDDD::edge_t* const end = node.arcs_end();
    const GDDD::edge_t* e = first;
    while (e != end && compare(e->first, comparator, value)) ++e;
    if (e == end) return d;
    const ArcFrame kept;
    kept.add(first, e);
    for (++e; e != end; ++e) {
      if (compare(e->first, comparator, value)) kept.add(e, e + 1);
    }
    return kept.node(node.variable());
  }

  bool equals(const StrongHom& other) const override {
    const auto& o = static_cast<const _VarCompState&>(other);
    return var == o.var && value == o.value && comparator == o.comparator;
  }

  size_t hash() const override {
    // The fields are joined by XOR: OR would let a negative value's sign bits
    // cover the variable, and give every variable compared with it one hash.
    uint32_t k = ((static_cast<uint32_t>(var) << 16) ^ (static_cast<uint32_t>(value) << 8)) * 8097u;
    k ^= static_cast<uint32_t>(comparator);
    return shift_mix64(static_cast<int32_t>(k));
  }

  _GHom* clone() const override { return new _VarCompState(*this); }

  GHom negate() const override { return GHom(_VarCompState(var, value, negated(comparator))); }

  std::optional<GHom> simplified_compose(const GHom& g) const override {
    const _GHom& node = *g.node();
    if (typeid(node) != typeid(_VarCompState)) return std::nullopt;
    const auto* o = static_cast<const _VarCompState*>(g.node());
    if (o->var != var) return std::nullopt;
    const GHom self(this);
    if (comparator == EQ && o->comparator == EQ) return value == o->value ? self : GHom(GDDD::null);
    if (comparator == EQ && o->comparator == LT) return value < o->value ? self : GHom(GDDD::null);
    if (comparator == LT && o->comparator == EQ) return o->value < value ? g : GHom(GDDD::null);
    if (comparator == LT && o->comparator == LT) return o->value < value ? g : self;
    return std::nullopt;
  }

  void print(std::ostream& os) const override {
    os << "[ " << GDDD::get_variable_name(var) << " " << comparator_text(comparator) << " " << value << " ]";
  }

  const int var;
  const int value;
  const int comparator;
};

// left <comparator> right, whichever of the two comes first on a path.
class _VarCompVar : public StrongHom {
 public:
  _VarCompVar(int left, int right, int comparator) : left(left), right(right), comparator(comparator) {}

  bool skip_variable(int v) const override { return v != left && v != right; }
  bool is_selector() const override { return true; }
  std::set<int> touched_variables() const override { return {left, right}; }
  GDDD on_one() const override { return GDDD::one; }

  // The first variable met fixes the constant the other is compared with.
  GHom on_arc(int v, int x) const override { return GHom(v, x, second_side(v, x)); }

  // Each arc keeps its value; its son goes through the selector of the other
  // side, without a homomorphism to rebuild the arc.
  GDDD eval(const GDDD& d) const override {
    if (d.is_terminal()) return StrongHom::eval(d);
    const int v = d.get_variable();
    const ArcFrame kept;
    for (const GDDD::edge_t *e = d.arcs_begin(), *end = d.arcs_end(); e != end; ++e) {
      const GDDD son = second_side(v, e->first)(e->second);
      if (son != GDDD::null) kept.add(e->first, son);
    }
    return kept.node(v);
  }

  bool equals(const StrongHom& other) const override {
    const auto& o = static_cast<const _VarCompVar&>(other);
    return left == o.left && right == o.right && comparator == o.comparator;
  }

  size_t hash() const override {
    const uint32_t h =
        (static_cast<uint32_t>(left + 2) * 6073u) ^ (static_cast<uint32_t>(right) * static_cast<uint32_t>(comparator));
    return static_cast<size_t>(static_cast<int64_t>(static_cast<int32_t>(h)));
  }

  _GHom* clone() const override { return new _VarCompVar(*this); }

  std::optional<GHom> simplified_compose(const GHom& g) const override {
    const _GHom& node = *g.node();
    if (typeid(node) != typeid(_VarCompVar)) return std::nullopt;
    const auto* o = static_cast<const _VarCompVar*>(g.node());
    const bool same_order = o->left == left && o->right == right;
    const bool swapped = o->left == right && o->right == left;
    if (!same_order && !swapped) return std::nullopt;
    if (comparator == EQ) {
      if (o->comparator == EQ) return GHom(this);
      if (o->comparator == NE || o->comparator == LT || o->comparator == GT) return GHom(GDDD::null);
    }
    if (comparator == LT && o->comparator == LT) return same_order ? GHom(this) : GHom(GDDD::null);
    std::cerr << "please improve composition of basic homs" << std::endl;
    return std::nullopt;
  }

  void print(std::ostream& os) const override {
    os << "[ " << GDDD::get_variable_name(left) << comparator_text(comparator) << GDDD::get_variable_name(right)
       << " ]";
  }

  void mark() const override {
    for (const auto* side : {&after_left_, &after_right_}) {
      for (const GHom& h : *side) h.mark();
    }
  }

  const int left;
  const int right;
  const int comparator;

 private:
  // Values below this bound keep their second side here: every arc of every
  // node at the first side asks for one, and building it is a unique-table
  // search.
  static constexpr int kept_values = 1024;

  GHom second_side(int v, int x) const {
    const bool from_left = v == left;
    if (x < 0 || x >= kept_values) return build_second_side(from_left, x);
    std::vector<GHom>& kept = from_left ? after_left_ : after_right_;
    if (static_cast<size_t>(x) >= kept.size()) kept.resize(static_cast<size_t>(x) + 1, GHom::id);
    // The identity marks a value not asked for yet: a second side never is one.
    if (kept[x] == GHom::id) kept[x] = build_second_side(from_left, x);
    return kept[x];
  }

  GHom build_second_side(bool from_left, int x) const {
    if (from_left) return GHom(_VarCompState(right, x, mirrored(comparator)));
    return GHom(_VarCompState(left, x, comparator));
  }

  // The second sides met so far, by value, after the left or the right side.
  mutable std::vector<GHom> after_left_;
  mutable std::vector<GHom> after_right_;
};

GHom var_comp_var(int left, int right, int comparator) { return GHom(_VarCompVar(left, right, comparator)); }

}  // namespace

std::string comparator_text(int comparator) {
  static const char* const texts[] = {"==", "!=", "<", ">", "<=", ">="};
  return comparator >= 0 && comparator <= 5 ? texts[comparator] : "??";
}

GHom varCompConst(int var, int comparator, int value) { return GHom(_VarCompState(var, value, comparator)); }
GHom varEqConst(int var, int value) { return varCompConst(var, EQ, value); }
GHom varNeqConst(int var, int value) { return varCompConst(var, NE, value); }
GHom varLtConst(int var, int value) { return varCompConst(var, LT, value); }
GHom varGtConst(int var, int value) { return varCompConst(var, GT, value); }
GHom varLeqConst(int var, int value) { return varCompConst(var, LE, value); }
GHom varGeqConst(int var, int value) { return varCompConst(var, GE, value); }

GHom varCompVar(int left, int comparator, int right) {
  // A variable compared with itself: on a path it occurs once, so the second
  // side would never be met and every path would pass.
  if (left == right) return compare(0, comparator, 0) ? GHom::id : GHom(GDDD::null);
  return var_comp_var(left, right, comparator);
}

GHom varEqVar(int left, int right) {
  if (left == right) return GHom::id;
  return var_comp_var(std::min(left, right), std::max(left, right), EQ);
}

GHom varNeqVar(int left, int right) {
  if (left == right) return GHom(GDDD::null);
  return var_comp_var(std::min(left, right), std::max(left, right), NE);
}

GHom varLtVar(int left, int right) { return left == right ? GHom(GDDD::null) : var_comp_var(left, right, LT); }
GHom varGtVar(int left, int right) { return left == right ? GHom(GDDD::null) : var_comp_var(left, right, GT); }
GHom varLeqVar(int left, int right) { return left == right ? GHom::id : var_comp_var(left, right, LE); }
GHom varGeqVar(int left, int right) { return left == right ? GHom::id : var_comp_var(left, right, GE); }
