// The steps that raise a pending overflow once it decides what a statement
// does.

#include <ostream>

#include "its/gal/ExprHom.h"
#include "its/gal/PartialEvaluation.h"
#include "its/gal/PendingOverflow.h"

namespace its {
namespace {

// Raises on the paths of its argument where `defined` has a value (an
// overflowing one included) and keeps none of them.
class _OverflowWhereDefined : public _GHom {
 public:
  _OverflowWhereDefined(const IntExpression& defined, const GALOrder* order) : defined_(defined), order_(order) {}

  bool is_selector() const override { return true; }
  bool may_raise() const override { return true; }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _OverflowWhereDefined&>(other);
    return order_ == o.order_ && defined_ == o.defined_;
  }
  size_t hash() const override { return defined_.hash() * 48271; }
  _GHom* clone() const override { return new _OverflowWhereDefined(*this); }

  GDDD eval(const GDDD& d) const override {
    if (d == GDDD::null) return d;
    for (const auto& [value, paths] : partialEvaluateCached(defined_, order_, d)) {
      if (paths != GDDD::null) raiseAdditionOverflow();
    }
    return GDDD::null;
  }

  void print(std::ostream& os) const override {
    os << "Overflow(";
    defined_.print(os);
    os << ")";
  }

 private:
  IntExpression defined_;
  const GALOrder* order_;
};

}  // namespace

GHom overflowWhereDefined(const IntExpression& defined, const GALOrder* order) {
  return GHom(_OverflowWhereDefined(defined, order));
}

}  // namespace its
