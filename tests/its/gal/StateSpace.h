#pragma once
// Explicit states of a small GAL state space and their DDD encoding, so that
// the expression homomorphisms can be compared with brute force.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ExplicitEvaluation.h"
#include "ddd/DDD.h"
#include "its/Naming.h"
#include "its/gal/Binding.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/GALOrder.h"
#include "its/gal/IntArithmetic.h"
#include "its/gal/IntExpression.h"

namespace galtest {

inline const char* const assignmentOverflow =
    "Overflow error when processing assignment. Please recompile Brenmark with larger DDD::val_t definition.";

// Values of the names, by DDD variable index.
using State = std::vector<int>;
using StateSet = std::set<State>;

// A variable order over `names` (DDD variable i holds names[i]). The GALOrder
// is kept for the whole run: homomorphisms keep pointers to it.
class StateSpace {
 public:
  explicit StateSpace(std::vector<std::string> names) : names_(std::move(names)) {
    static std::deque<its::GALOrder> orders;
    orders.emplace_back(names_);
    order_ = &orders.back();
  }

  const its::GALOrder* order() const { return order_; }
  const std::vector<std::string>& names() const { return names_; }
  int size() const { return static_cast<int>(names_.size()); }
  int indexOf(const std::string& name) const {
    for (int i = 0; i < size(); ++i) {
      if (names_[i] == name) return i;
    }
    return -1;
  }

  GDDD encode(const State& s) const {
    GDDD d = GDDD::one;
    for (int i = 0; i < size(); ++i) d = GDDD(i, static_cast<GDDD::val_t>(s[i]), d);
    return d;
  }

  DDD encode(const StateSet& states) const {
    std::set<GDDD> paths;
    for (const State& s : states) paths.insert(encode(s));
    return DDD(paths.empty() ? GDDD::null : union_of(paths));
  }

  StateSet decode(const GDDD& d) const {
    StateSet states;
    if (d == GDDD::null) return states;
    d.for_each_path([&](std::vector<GDDD::val_t>& path) {
      State s(size());
      for (int k = 0; k < size(); ++k) s[size() - 1 - k] = path[k];
      states.insert(s);
    });
    return states;
  }

  // Every state with values in [0, bound).
  StateSet all(int bound) const {
    StateSet states;
    State s(size(), 0);
    while (true) {
      states.insert(s);
      int i = 0;
      while (i < size() && ++s[i] == bound) s[i++] = 0;
      if (i == size()) return states;
    }
  }

  ExplicitInt evaluate(const its::IntExpression& e, const State& s) const {
    return ExplicitEvaluation::evaluate(e, valueOf(s));
  }

  // Whether a selector keeps s: the truth of b, with a comparison with an
  // undefined operand false. Raises where b is a pending overflow.
  bool holds(const its::BoolExpression& b, const State& s) const { return ExplicitEvaluation::holds(b, valueOf(s)); }

  // The state that simultaneous assignments (target, value) lead s to, each
  // side read on s, an increment adding the value to the target's on s.
  // Nothing when a target or a value is NDEF or stuck: the statement does
  // not run, whatever a pending overflow of the same statement would be.
  // Else a pending overflow raises the addition error, and a value stored
  // outside 16 bits, the undefined value included, the assignment overflow.
  std::optional<State> assign(const std::vector<std::pair<its::IntExpression, its::IntExpression>>& pairs,
                              bool incremental, const State& s) const {
    std::vector<std::pair<ExplicitInt, ExplicitInt>> sides;
    bool overflow = false;
    for (const auto& [target, value] : pairs) {
      sides.emplace_back(location(target, s), evaluate(value, s));
      for (const ExplicitInt& side : {sides.back().first, sides.back().second}) {
        if (side.kind == ExplicitInt::Ndef || side.kind == ExplicitInt::Stuck) return std::nullopt;
        overflow = overflow || side.kind == ExplicitInt::Ovf;
      }
    }
    if (overflow) raiseAdditionOverflow();
    State next = s;
    for (const auto& [at, value] : sides) {
      const std::int64_t stored = incremental ? std::int64_t{s[at.value]} + value.value : value.value;
      if (stored < -32768 || stored > 32767) throw std::overflow_error(assignmentOverflow);
      next[at.value] = static_cast<int>(stored);
    }
    return next;
  }

  its::IntExpression var(int i) const { return its::IntExpression::createVariable(its::VarName(names_[i])); }

  // The value of each name in s; nothing for a name the space does not hold.
  // The function reads s: it must not outlive it.
  ValueOf valueOf(const State& s) const {
    return [this, &s](const std::string& name) -> std::optional<int> {
      const int i = indexOf(name);
      if (i < 0) return std::nullopt;
      return s[i];
    };
  }

  // States of `from` kept with probability p.
  static StateSet sample(const StateSet& from, double p, std::mt19937& rng) {
    std::bernoulli_distribution keep(p);
    StateSet kept;
    for (const State& s : from) {
      if (keep(rng)) kept.insert(s);
    }
    return kept;
  }

 private:
  // The DDD index of the location target designates in s, as a value; NDEF
  // for a cell outside the order's cells, stuck or a pending overflow for
  // an index that is not a value.
  ExplicitInt location(const its::IntExpression& target, const State& s) const {
    int index = -1;
    if (target.getType() == its::VAR || target.getType() == its::CONSTARRAY) {
      index = indexOf(target.getName());
    } else if (target.getType() == its::ARRAY) {
      const ExplicitInt cell = evaluate(target.getFirstArrayIndex(), s);
      if (cell.kind != ExplicitInt::Value) return accessWithoutAValue(cell);
      std::ostringstream text;
      text << target;
      index = indexOf(text.str().substr(0, text.str().find('[')) + "[" + std::to_string(cell.value) + "]");
    }
    return index < 0 ? ExplicitInt{ExplicitInt::Ndef, 0} : ExplicitInt{ExplicitInt::Value, index};
  }

  std::vector<std::string> names_;
  const its::GALOrder* order_;
};

}  // namespace galtest
