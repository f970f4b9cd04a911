#pragma once
// Explicit states of a small GAL state space and their DDD encoding, so that
// the expression homomorphisms can be compared with brute force.

#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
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

  // The value of e in s, by explicit evaluation; nothing when it is undefined.
  std::optional<int> value(const its::IntExpression& e, const State& s) const {
    return ExplicitEvaluation::value(e, valueOf(s));
  }

  // The truth of b in s; a comparison with an undefined operand is false.
  bool holds(const its::BoolExpression& b, const State& s) const { return ExplicitEvaluation::holds(b, valueOf(s)); }

  // The DDD index of the location target designates in s, if any (a cell
  // index outside the order's cells designates nothing).
  std::optional<int> location(const its::IntExpression& target, const State& s) const {
    if (target.getType() == its::VAR || target.getType() == its::CONSTARRAY) return indexOf(target.getName());
    if (target.getType() != its::ARRAY) return std::nullopt;
    const std::optional<int> cell = value(target.getFirstArrayIndex(), s);
    if (!cell) return std::nullopt;
    std::ostringstream text;
    text << target;
    const int index = indexOf(text.str().substr(0, text.str().find('[')) + "[" + std::to_string(*cell) + "]");
    if (index < 0) return std::nullopt;
    return index;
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
  std::vector<std::string> names_;
  const its::GALOrder* order_;
};

}  // namespace galtest
