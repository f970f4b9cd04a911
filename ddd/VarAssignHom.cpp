#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ddd/ArcFrame.h"
#include "ddd/Hash.h"
#include "ddd/StrongHom.h"
#include "ddd/ValueEffect.h"
#include "ddd/VarHom.h"

const char* const assignment_overflow_message =
    "Overflow error when processing assignment. Please recompile Brenmark with larger DDD::val_t definition.";

namespace {

bool fits_an_arc(int64_t value) {
  return value >= std::numeric_limits<DDD::val_t>::min() && value <= std::numeric_limits<DDD::val_t>::max();
}

// A value an arc can hold, refusing one it cannot rather than wrapping it
// into another state.
int checked_value(int64_t value) {
  if (!fits_an_arc(value)) throw std::overflow_error(assignment_overflow_message);
  return static_cast<int>(value);
}

// The arc var = value above the son.
GHom checked_arc(int var, int64_t value) { return GHom(var, checked_value(value), GHom::id); }

size_t assignment_hash(int var, int value, uint32_t factor) {
  return (wang32_hash(static_cast<uint32_t>(var)) ^ wang32_hash(static_cast<uint32_t>(value))) * factor;
}

// var := value.
class _setVarConst : public StrongHom, public ValueEffect {
 public:
  _setVarConst(int var, int value) : var(var), value(value) {}

  const ValueEffect* value_effect() const override { return this; }
  int effect_variable() const override { return var; }
  std::optional<int> effect_on(int) const override { return checked_value(value); }

  bool may_raise() const override { return !fits_an_arc(value); }
  bool may_drop() const override { return false; }
  bool skip_variable(int v) const override { return v != var; }
  std::set<int> touched_variables() const override { return {var}; }
  GDDD on_one() const override { return GDDD::one; }

  GHom on_arc(int v, int x) const override {
    if (v == var) return checked_arc(v, value);
    return GHom(v, x, GHom(this));
  }

  // At its variable every arc becomes the one arc value: its son is the
  // union of the sons, built at once rather than from an image per arc.
  GDDD eval(const GDDD& d) const override {
    if (d.is_terminal()) return StrongHom::eval(d);
    const auto x = static_cast<DDD::val_t>(checked_value(value));
    if (d.arc_count() == 1) return GDDD(var, x, d.arcs_begin()->second);
    std::vector<GDDD> sons;
    sons.reserve(d.arc_count());
    for (const DDD::edge_t* e = d.arcs_begin(); e != d.arcs_end(); ++e) sons.push_back(e->second);
    return GDDD(var, x, union_of_all(std::move(sons)));
  }

  bool equals(const StrongHom& other) const override {
    const auto& o = static_cast<const _setVarConst&>(other);
    return var == o.var && value == o.value;
  }

  size_t hash() const override { return assignment_hash(var, value, 6619u); }
  _GHom* clone() const override { return new _setVarConst(*this); }

  // Keep the states where var is value, then give var every value it takes
  // in the potential.
  GHom invert(const GDDD& potential) const override {
    const GDDD domain = extractDomain(var, potential);
    std::set<GHom> sources;
    for (const DDD::edge_t* e = domain.arcs_begin(); e != domain.arcs_end(); ++e)
      sources.insert(setVarConst(var, e->first));
    return GHom::add(sources) & varEqConst(var, value);
  }

  void print(std::ostream& os) const override { os << "[ " << GDDD::get_variable_name(var) << " = " << value << " ]"; }

  const int var;
  const int value;
};

// var := var + value.
class _incVar : public StrongHom, public ValueEffect {
 public:
  _incVar(int var, int value) : var(var), value(value) {}

  const ValueEffect* value_effect() const override { return this; }
  int effect_variable() const override { return var; }
  std::optional<int> effect_on(int x) const override { return checked_value(int64_t{x} + value); }

  bool may_raise() const override { return value != 0; }
  bool may_drop() const override { return false; }
  bool skip_variable(int v) const override { return v != var; }
  std::set<int> touched_variables() const override { return {var}; }
  GDDD on_one() const override { return GDDD::one; }

  GHom on_arc(int v, int x) const override {
    if (v == var) return checked_arc(v, int64_t{x} + value);
    return GHom(v, x, GHom(this));
  }

  // At its variable every arc moves by the same amount, so the arcs keep
  // their order and sons: the node is rebuilt at once.
  GDDD eval(const GDDD& d) const override {
    if (d.is_terminal()) return StrongHom::eval(d);
    // Adding a constant keeps the values in order.
    const ArcFrame arcs;
    for (const DDD::edge_t* e = d.arcs_begin(); e != d.arcs_end(); ++e)
      arcs.add(static_cast<DDD::val_t>(checked_value(int64_t{e->first} + value)), e->second);
    return arcs.node(var);
  }

  bool equals(const StrongHom& other) const override {
    const auto& o = static_cast<const _incVar&>(other);
    return var == o.var && value == o.value;
  }

  size_t hash() const override { return assignment_hash(var, value, 9049u); }
  _GHom* clone() const override { return new _incVar(*this); }

  // Subtract value, then keep the states whose old value lies within the
  // potential's range on that side. A potential that gives var no value has
  // no predecessor to offer.
  GHom invert(const GDDD& potential) const override {
    const GDDD domain = extractDomain(var, potential);
    if (domain.arc_count() == 0) return GHom(GDDD::null);
    const GHom guard =
        value > 0 ? varGeqConst(var, domain.arcs_begin()->first) : varLeqConst(var, (domain.arcs_end() - 1)->first);
    return guard & incVar(var, -value);
  }

  void print(std::ostream& os) const override { os << "[ " << GDDD::get_variable_name(var) << " += " << value << " ]"; }

  const int var;
  const int value;
};

}  // namespace

GHom setVarConst(int var, int value) { return GHom(_setVarConst(var, value)); }

GHom incVar(int var, int value) { return GHom(_incVar(var, value)); }
