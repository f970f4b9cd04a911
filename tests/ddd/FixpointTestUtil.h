#pragma once
// Random small transition systems for the fixpoint tests, with an explicit
// reachability oracle and their encodings as DDD and SDD homomorphisms.
//
// A state is a vector of `levels * width` small values. Level l holds the
// values l*width .. l*width+width-1: in the DDD encoding each value is one DDD
// variable (its index); in the SDD encoding each level is one SDD variable
// (its level index) whose value sets are DDDs over variables 0..width-1.
// A rule fires when every guarded value equals its guard, and then sets the
// assigned values.

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "ddd/VarHom.h"

namespace fixtest {

using State = std::vector<int>;
using StateSet = std::set<State>;

struct Rule {
  std::map<int, int> guard;   // position -> required value
  std::map<int, int> assign;  // position -> new value
};

struct System {
  int levels = 0;
  int width = 0;
  int domain = 0;
  StateSet initial;
  std::vector<Rule> rules;
};

// Rules touching one level only (local) or two levels (synchronised); the
// levels in `untouched` are read and written by no rule.
inline System random_system(uint32_t seed, int levels, int width, int domain, int rule_count, bool with_local,
                            bool with_sync, const std::set<int>& untouched = {}, int initial_count = 3) {
  std::mt19937 rng(seed);
  System sys{levels, width, domain, {}, {}};
  auto value = [&] { return static_cast<int>(rng() % domain); };
  std::vector<int> active;
  for (int l = 0; l < levels; ++l)
    if (untouched.count(l) == 0) active.push_back(l);
  auto position = [&](int level) { return level * width + static_cast<int>(rng() % width); };
  for (int r = 0; r < rule_count; ++r) {
    const bool sync = with_sync && (!with_local || rng() % 2 == 0) && active.size() > 1;
    Rule rule;
    const int l1 = active[rng() % active.size()];
    std::vector<int> touched{l1};
    if (sync) {
      int l2 = l1;
      while (l2 == l1) l2 = active[rng() % active.size()];
      touched.push_back(l2);
    }
    for (int l : touched) {
      rule.guard[position(l)] = value();
      rule.assign[position(l)] = value();
    }
    sys.rules.push_back(rule);
  }
  for (int i = 0; i < initial_count; ++i) {
    State s;
    for (int p = 0; p < levels * width; ++p) s.push_back(value());
    sys.initial.insert(s);
  }
  return sys;
}

inline StateSet explicit_reachable(const System& sys) {
  StateSet seen = sys.initial;
  std::vector<State> todo(seen.begin(), seen.end());
  while (!todo.empty()) {
    const State s = todo.back();
    todo.pop_back();
    for (const Rule& r : sys.rules) {
      bool enabled = true;
      for (const auto& [p, v] : r.guard) enabled = enabled && s[p] == v;
      if (!enabled) continue;
      State t = s;
      for (const auto& [p, v] : r.assign) t[p] = v;
      if (seen.insert(t).second) todo.push_back(t);
    }
  }
  return seen;
}

// Guards then assignments on DDD variables pos -> var_of(pos).
template <typename Keep, typename VarOf>
GHom rule_hom(const Rule& r, Keep keep, VarOf var_of) {
  GHom h = GHom::id;
  for (const auto& [p, v] : r.guard)
    if (keep(p)) h = varEqConst(var_of(p), v) & h;
  for (const auto& [p, v] : r.assign)
    if (keep(p)) h = setVarConst(var_of(p), v) & h;
  return h;
}

inline GHom ddd_relation(const System& sys) {
  std::set<GHom> terms;
  for (const Rule& r : sys.rules)
    terms.insert(rule_hom(
        r, [](int) { return true; }, [](int p) { return p; }));
  return GHom::add(terms);
}

inline GShom sdd_relation(const System& sys) {
  std::set<GShom> terms;
  for (const Rule& r : sys.rules) {
    std::set<int> levels;
    for (const auto& [p, v] : r.guard) levels.insert(p / sys.width);
    for (const auto& [p, v] : r.assign) levels.insert(p / sys.width);
    GShom h = GShom::id;
    for (int l : levels) {
      const GHom local = rule_hom(
          r, [&](int p) { return p / sys.width == l; }, [&](int p) { return p % sys.width; });
      h = localApply(local, l) & h;
    }
    terms.insert(h);
  }
  return GShom::add(terms);
}

inline GDDD ddd_of(const StateSet& states, int first, int count, int var_offset) {
  GDDD result = GDDD::null;
  for (const State& s : states) {
    GDDD path = GDDD::one;
    for (int p = first + count - 1; p >= first; --p) path = GDDD(p - var_offset, static_cast<DDD::val_t>(s[p]), path);
    result = result + path;
  }
  return result;
}

inline GDDD ddd_states(const System& sys, const StateSet& states) {
  return ddd_of(states, 0, sys.levels * sys.width, 0);
}

inline GSDD sdd_states(const System& sys, const StateSet& states) {
  GSDD result = GSDD::null;
  for (const State& s : states) {
    GSDD path = GSDD::one;
    for (int l = sys.levels - 1; l >= 0; --l)
      path = GSDD(l, DDD(ddd_of({s}, l * sys.width, sys.width, l * sys.width)), path);
    result = result + path;
  }
  return result;
}

inline StateSet decode(const GDDD& d) {
  StateSet out;
  if (d == GDDD::null) return out;
  d.for_each_path([&](std::vector<DDD::val_t>& path) { out.insert(State(path.begin(), path.end())); });
  return out;
}

inline StateSet decode(const GSDD& d) {
  StateSet out;
  if (d == GSDD::null) return out;
  d.for_each_path([&](std::vector<DDD::val_t>& path) { out.insert(State(path.begin(), path.end())); });
  return out;
}

// Plain iteration of h from d until nothing changes.
template <typename H, typename D>
D iterate(const H& h, D d) {
  while (true) {
    D next = h(d);
    if (next == d) return d;
    d = next;
  }
}

}  // namespace fixtest
