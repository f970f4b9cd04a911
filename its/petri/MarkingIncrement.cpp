#include "its/petri/MarkingIncrement.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "ddd/Hash.h"
#include "ddd/StrongHom.h"
#include "ddd/VarHom.h"

namespace its {

const char* const markingOverflowMessage =
    "Overflow error when converting initial marking. Please recompile Brenmark with larger DDD::val_t definition.";

namespace {

class _IncMarking : public StrongHom {
 public:
  _IncMarking(int var, int delta) : var(var), delta(delta) {}

  bool skip_variable(int v) const override { return v != var; }
  std::set<int> touched_variables() const override { return {var}; }
  // A marking near the end of the range has no successor that fits.
  bool may_raise() const override { return true; }
  bool may_drop() const override { return false; }
  GDDD on_one() const override { return GDDD::one; }

  GHom on_arc(int v, int x) const override {
    if (v != var) return GHom(v, x, GHom(this));
    const std::int64_t value = std::int64_t{x} + delta;
    if (value < std::numeric_limits<DDD::val_t>::min() || value > std::numeric_limits<DDD::val_t>::max())
      throw std::overflow_error(markingOverflowMessage);
    return GHom(v, static_cast<int>(value), GHom::id);
  }

  bool equals(const StrongHom& other) const override {
    const auto& o = static_cast<const _IncMarking&>(other);
    return var == o.var && delta == o.delta;
  }

  size_t hash() const override {
    return (wang32_hash(static_cast<uint32_t>(var)) ^ wang32_hash(static_cast<uint32_t>(delta))) * 7411u;
  }
  _GHom* clone() const override { return new _IncMarking(*this); }

  // Overflow is refused going forwards, so the inverse is the plain one.
  GHom invert(const GDDD& potential) const override { return incVar(var, delta).invert(potential); }

  void print(std::ostream& os) const override { os << "[ " << GDDD::get_variable_name(var) << " += " << delta << " ]"; }

  const int var;
  const int delta;
};

}  // namespace

GHom incMarking(int var, long long delta) {
  // Beyond 2^16 every value overflows anyway: clamping keeps the behaviour and
  // lets the delta fit an int.
  constexpr long long span = 1 << 16;
  return GHom(_IncMarking(var, static_cast<int>(std::clamp(delta, -span, span))));
}

}  // namespace its
