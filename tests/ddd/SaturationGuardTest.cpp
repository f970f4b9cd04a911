// The guards a saturation term checks first: never a reason to skip a term
// that has an image, and a reason to skip it where no path passes them.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/Hom.h"
#include "ddd/SaturationGuard.h"
#include "ddd/VarHom.h"
#include "tests/ddd/RaisingGuard.h"

namespace {

// Variables 0, 1, 2 from the top; each arc of a level leads to the next.
GDDD three_levels(std::initializer_list<int> first, std::initializer_list<int> second,
                  std::initializer_list<int> third) {
  GDDD d = GDDD::one;
  const std::vector<std::initializer_list<int>> levels = {third, second, first};
  int var = 2;
  for (const auto& values : levels) {
    std::vector<DDD::edge_t> arcs;
    for (int v : values) arcs.emplace_back(static_cast<DDD::val_t>(v), d);
    d = GDDD(var--, arcs);
  }
  return d;
}

struct GuardCase {
  std::string name;
  GHom term;
  // Nodes on which no path passes the term's first guards.
  std::vector<GDDD> skipped;
};

TEST(SaturationGuard, SkipsOnlyWhereTheTermHasNoImage) {
  const GHom set_first = setVarConst(0, 4);
  const GHom second_is_2 = varEqConst(1, 2);
  const GHom third_below_3 = varLtConst(2, 3);
  const std::vector<GuardCase> cases = {
      {"a guard alone", second_is_2, {three_levels({0}, {1, 3}, {0})}},
      // a & b applies b first.
      {"an assignment after a guard", set_first & second_is_2, {three_levels({0, 1}, {0}, {0})}},
      {"a guard after a guard",
       set_first & third_below_3 & second_is_2,
       {three_levels({0}, {2}, {5}), three_levels({0}, {1}, {1})}},
      {"a conjunction of factors",
       (setVarConst(1, 0) & varEqConst(0, 1)) & (setVarConst(2, 0) & varEqConst(1, 3)),
       {three_levels({1}, {2}, {0}), three_levels({0}, {3}, {0})}},
      // The guard sees the value the assignment wrote, not the node's.
      {"a guard after an assignment to its variable", varEqConst(1, 2) & setVarConst(1, 2), {}},
      {"a guard after an increment of another variable", varEqConst(1, 2) & incVar(0, 1), {}},
      {"a sum", second_is_2 + third_below_3, {}},
  };
  const std::vector<GDDD> nodes = {
      three_levels({0}, {1, 3}, {0}), three_levels({0, 1}, {0}, {0}),       three_levels({0}, {2}, {5}),
      three_levels({0}, {1}, {1}),    three_levels({1}, {2}, {0}),          three_levels({0}, {3}, {0}),
      three_levels({1}, {3}, {2}),    three_levels({0, 1}, {0, 2}, {0, 4}),
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<term_guard> guards = first_guards(c.term);
    for (const GDDD& d : nodes) {
      if (c.term(d) != GDDD::null) {
        EXPECT_TRUE(may_pass(guards, d)) << d;
      }
    }
    for (const GDDD& d : c.skipped) {
      EXPECT_EQ(c.term(d), GDDD::null) << d;
      EXPECT_FALSE(may_pass(guards, d)) << d;
    }
  }
}

// A guard after a selector that may raise: skipping the term where no path
// passes the guard would hide the error the selector raises first.
TEST(SaturationGuard, DoesNotSkipWhatASelectorThatMayRaiseComesFirstIn) {
  const GHom term = varEqConst(1, 2) & GHom(RaisingGuard(0, 0));
  const GDDD d = three_levels({0}, {1}, {0});
  EXPECT_THROW(term(d), std::overflow_error);
  EXPECT_TRUE(may_pass(first_guards(term), d));
}

TEST(SaturationGuard, PassesWhereAPathHasValuesItCannotSummarise) {
  const std::vector<term_guard> guards = first_guards(varEqConst(1, 2));
  EXPECT_TRUE(may_pass(guards, three_levels({0}, {100}, {0})));
  EXPECT_TRUE(may_pass(guards, GDDD(0, 0, GDDD::one)));
  EXPECT_FALSE(may_pass(guards, GDDD::null));
}

}  // namespace
