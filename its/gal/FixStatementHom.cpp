#include "its/gal/FixStatementHom.h"

#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <typeinfo>

#include "ddd/Fixpoint.h"

namespace its {
namespace {

class _FixStatement : public _GHom {
 public:
  _FixStatement(const GHom& body, const std::string& transition) : body_(body), transition_(transition) {}

  bool skip_variable(int var) const override { return body_.skip_variable(var); }
  bool is_selector() const override { return body_.is_selector(); }
  // Besides what its body raises, a body that never settles raises.
  bool may_raise() const override { return true; }
  bool may_drop() const override { return body_.drops(); }
  std::set<int> touched_variables() const override { return body_.touched_variables(); }
  GHom invert(const GDDD& potential) const override { return fixpoint(body_.invert(potential) + GHom::id, false); }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _FixStatement&>(other);
    return body_ == o.body_ && transition_ == o.transition_;
  }
  size_t hash() const override { return body_.hash() * 5167 ^ std::hash<std::string>()(transition_); }
  _GHom* clone() const override { return new _FixStatement(*this); }
  void mark() const override { body_.mark(); }

  // Each set follows from the one before, so a set met again means a cycle.
  // One set is kept for comparison and replaced after 1, 2, 4, ... steps:
  // once the kept set lies on a cycle and the gap reaches its length, the
  // cycle leads back to it, at the cost of two sets in memory.
  GDDD eval(const GDDD& d) const override {
    if (d == GDDD::null) return d;
    DDD current(d);
    DDD kept(d);
    std::size_t steps = 0;
    std::size_t gap = 1;
    for (;;) {
      const DDD next(body_(current));
      if (next == current) return next;
      if (next == kept) {
        throw std::runtime_error("The fixpoint statement of transition " + transition_ +
                                 " never settles: its body leads back to a set of states it reached before.");
      }
      if (++steps == gap) {
        kept = next;
        gap *= 2;
        steps = 0;
      }
      current = next;
    }
  }

  // The text of the fixpoint of the body: the stop is no part of what the
  // statement computes.
  void print(std::ostream& os) const override { os << "(Fix:" << body_ << " *)"; }

 private:
  GHom body_;
  std::string transition_;
};

}  // namespace

GHom fixStatementHom(const GHom& body, const std::string& transition) {
  // What fixpoint() answers by itself settles at once, a fixpoint included.
  const auto& node = *body.node();
  if (body == GHom::id || body.is_selector() || body.is_null_constant() || typeid(node) == typeid(_FixStatement))
    return body;
  return GHom(_FixStatement(body, transition));
}

}  // namespace its
