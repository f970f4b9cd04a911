/*
 * Compares apply2k_closure, which closes a set under a relation, with the general fixpoint of
 * identity plus one step. Each case lists a relation and an argument as pairs, which are turned
 * into diagrams before both results are compared. Terminals and the empty relation are tested
 * apart.
 */
#include "ddd/Apply2kClosure.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/Fixpoint.h"
#include "ddd/Hom.h"

namespace {

constexpr int X = 0;
constexpr int Y = 1;

using Pairs = std::vector<std::pair<int, int>>;

struct ClosureCase {
  const char* name;
  Pairs relation;
  // Paths (value of X, value of Y below it).
  Pairs argument;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ClosureCase& c, std::ostream* os) { *os << c.name; }

// Each pair becomes a path of two levels, source above target, both on variable 9. No pairs give
// GDDD::null.
GDDD relationOf(const Pairs& pairs) {
  GDDD relation = GDDD::null;
  for (const auto& [s, t] : pairs)
    relation = relation + GDDD(9, static_cast<DDD::val_t>(s), GDDD(9, static_cast<DDD::val_t>(t)));
  return relation;
}

GDDD pathsOf(const Pairs& paths) {
  GDDD d = GDDD::null;
  for (const auto& [x, y] : paths) d = d + GDDD(X, static_cast<DDD::val_t>(x), GDDD(Y, static_cast<DDD::val_t>(y)));
  return d;
}

// In the case where paths meet, 0 leads through 1 and 3 to 4, and 2 leads through 3 to 4, so value
// 4 must end with the sons 7, 8 and 9.
const ClosureCase cases[] = {
    {"a chain from its start", {{0, 1}, {1, 2}, {2, 3}}, {{0, 7}}},
    {"a chain from its middle", {{0, 1}, {1, 2}, {2, 3}}, {{2, 7}}},
    {"no source in the set", {{0, 1}}, {{5, 7}}},
    {"a cycle with a branch", {{0, 1}, {1, 2}, {2, 0}, {1, 5}}, {{1, 7}}},
    {"several targets of one source", {{0, 1}, {0, 2}, {2, 4}, {1, 4}}, {{0, 7}}},
    {"paths with different sons meet", {{0, 1}, {1, 3}, {3, 4}, {2, 3}}, {{0, 7}, {2, 8}, {4, 9}}},
    {"negative values and their 16-bit neighbours", {{-1, 5}, {5, -32768}, {-32768, 32767}}, {{-1, 7}, {0, 8}}},
};

class Apply2kClosureCase : public testing::TestWithParam<ClosureCase> {};

// The closure is the least fixpoint of the identity plus the relation.
TEST_P(Apply2kClosureCase, EqualsTheFixpointOfTheRelation) {
  const GDDD relation = relationOf(GetParam().relation);
  const GDDD argument = pathsOf(GetParam().argument);
  EXPECT_EQ(apply2k_closure(relation)(argument), fixpoint(GHom::id + apply2k(relation))(argument));
}

INSTANTIATE_TEST_SUITE_P(Relations, Apply2kClosureCase, testing::ValuesIn(cases));

TEST(Apply2kClosure, TerminalsAndEmptyRelations) {
  const GDDD relation = relationOf({{0, 1}});
  for (const GDDD& terminal : {GDDD::one, GDDD::null, GDDD::top})
    EXPECT_EQ(apply2k_closure(relation)(terminal), terminal);
  // Compares the homomorphisms themselves, not their results: without pairs the closure is the
  // identity.
  EXPECT_EQ(apply2k_closure(GDDD::null), GHom::id);
}

}  // namespace
