// Exact numbers of reachable states of generated models, beyond what a long
// double holds, against counts found without the diagrams.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ModelTestUtil.h"
#include "ddd/ExactCount.h"
#include "ddd/SHom.h"
#include "support/GalModels.h"
#include "support/KanbanGal.h"

namespace galtest {
namespace {

mpz_class lucas(int n) {
  mpz_class a = 2;
  mpz_class b = 1;
  for (int i = 0; i < n; ++i) {
    a += b;
    std::swap(a, b);
  }
  return a;
}

// Placements of queens on the first rows of an n x n board, none attacking
// another, the empty one included: the states of queensGal(n).
long queenPlacements(int n, std::vector<int>& columns) {
  long count = 1;
  const int row = static_cast<int>(columns.size());
  if (row == n) return count;
  for (int c = 0; c < n; ++c) {
    bool free = true;
    for (int k = 0; k < row; ++k) free = free && columns[k] != c && std::abs(columns[k] - c) != row - k;
    if (!free) continue;
    columns.push_back(c);
    count += queenPlacements(n, columns);
    columns.pop_back();
  }
  return count;
}

long queenPlacements(int n) {
  std::vector<int> columns;
  return queenPlacements(n, columns);
}

// n independent counters from 0 to 9: 10^n states.
std::string counters(int n) {
  std::string gal = "gal counters {\n";
  for (int i = 0; i < n; ++i) gal += "  int x" + std::to_string(i) + " = 0 ;\n";
  for (int i = 0; i < n; ++i) {
    const std::string x = "x" + std::to_string(i);
    gal += "  transition t" + std::to_string(i) + " [ " + x + " < 9 ] { " + x + " += 1 ; }\n";
  }
  return gal + "}\n";
}

struct Case {
  const char* name;
  std::function<std::string()> text;
  std::function<mpz_class()> count;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

class ExactCounts : public ::testing::TestWithParam<Case> {};

TEST_P(ExactCounts, OfReachableStates) {
  LoadedModel m(GetParam().text());
  EXPECT_EQ(exact_state_count(m.model.computeReachable(true)), GetParam().count());
}

INSTANTIATE_TEST_SUITE_P(
    Models, ExactCounts,
    ::testing::Values(Case{"philosophers_100_with_63_digits", [] { return philosophersGal(100); },
                           [] { return lucas(300); }},
                      Case{"queens_8", [] { return queensGal(8); }, [] { return mpz_class(queenPlacements(8)); }},
                      // 100526 states by explicit search for 5 nodes.
                      Case{"slotted_ring_5", [] { return slottedRingGal(5); }, [] { return mpz_class(100526); }},
                      Case{"slotted_ring_7", [] { return slottedRingGal(7); }, [] { return mpz_class(16740576); }},
                      Case{"classic_slotted_ring_20_with_21_digits", [] { return classicSlottedRingGal(20); },
                           [] { return mpz_class("273199990096465494016"); }}),
    caseName);

// The published counts of the classic ring, reached alike by saturation and
// by plain breadth-first iteration of the next-state relation.
TEST(ClassicSlottedRing, SaturationAndPlainIterationReachThePublishedCounts) {
  const int published[] = {52, 504, 5136, 53856};
  for (int n = 2; n <= 5; ++n) {
    SCOPED_TRACE("classic slotted ring " + std::to_string(n));
    LoadedModel m(classicSlottedRingGal(n));
    const its::State reach = m.model.computeReachable(true);
    EXPECT_EQ(exact_state_count(reach), published[n - 2]);
    const Shom next = m.model.getNextRel();
    its::State plain = m.model.getInitialState();
    for (its::State last = its::State(GSDD::null); plain != last;) {
      last = plain;
      plain = plain + next(plain);
    }
    EXPECT_EQ(plain, reach);
  }
}

// Too slow for every run of the suite in a sanitizer build today (tens of
// seconds each in a release build): run with --gtest_also_run_disabled_tests.
INSTANTIATE_TEST_SUITE_P(DISABLED_LargeModels, ExactCounts,
                         ::testing::Values(Case{"kanban_200_with_23_digits", [] { return kanbanGal(200); },
                                                [] { return mpz_class("31731714717364931267341"); }},
                                           Case{"queens_11", [] { return queensGal(11); },
                                                [] { return mpz_class(queenPlacements(11)); }},
                                           Case{"counters_5000_past_long_double", [] { return counters(5000); },
                                                [] { return mpz_class("1" + std::string(5000, '0')); }}),
                         caseName);

}  // namespace
}  // namespace galtest
