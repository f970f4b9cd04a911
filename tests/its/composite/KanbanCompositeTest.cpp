// Kanban written as a composite of four GAL cells has the state counts of the
// flat Kanban model.

#include <gtest/gtest.h>

#include "SpecModel.h"
#include "support/KanbanGal.h"

namespace comptest {
namespace {

TEST(KanbanComposite, StateCountsOfTheFlatModel) {
  const long double counts[] = {160, 4600, 58400, 454475, 2546432};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    SpecModel m(kanbanComposite(n));
    EXPECT_EQ(m.model.computeReachable(true).count_states(), counts[n - 1]);
  }
}

}  // namespace
}  // namespace comptest
