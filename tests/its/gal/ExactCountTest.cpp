// Exact numbers of reachable states of generated models, beyond what a long
// double holds, against counts found without the diagrams.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelTestUtil.h"
#include "ddd/ExactCount.h"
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

void expectCounts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedModel m(c.text());
    EXPECT_EQ(exact_state_count(m.model.computeReachable(true)), c.count());
  }
}

TEST(ExactCounts, OfGeneratedModels) {
  expectCounts({
      {"philosophers 100 (63 digits)", [] { return philosophersGal(100); }, [] { return lucas(300); }},
      {"queens 9", [] { return queensGal(9); }, [] { return mpz_class(queenPlacements(9)); }},
      // A slotted ring of 5 nodes has 100526 states by explicit search.
      {"slotted ring 5", [] { return slottedRingGal(5); }, [] { return mpz_class(100526); }},
      {"slotted ring 7", [] { return slottedRingGal(7); }, [] { return mpz_class(16740576); }},
  });
}

// Too slow for every run of the suite in a sanitizer build today (tens of
// seconds each in a release build): run with --gtest_also_run_disabled_tests.
TEST(ExactCounts, DISABLED_OfLargeModels) {
  expectCounts({
      {"kanban 200 (23 digits)", [] { return kanbanGal(200); }, [] { return mpz_class("31731714717364931267341"); }},
      {"queens 11", [] { return queensGal(11); }, [] { return mpz_class(queenPlacements(11)); }},
      {"5000 counters, past 1.19e4932", [] { return counters(5000); },
       [] { return mpz_class("1" + std::string(5000, '0')); }},
  });
}

}  // namespace
}  // namespace galtest
