#include "ddd/LargeStack.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ddd/DDD.h"
#include "ddd/Fixpoint.h"
#include "ddd/Hom.h"
#include "ddd/VarHom.h"

namespace {

// Every operation on a DDD recurses once per level: 50,000 levels take
// several times the 8 MB of a usual main thread's stack.
TEST(LargeStackTest, EngineOperationsOnADiagram50000LevelsDeep) {
  constexpr int levels = 50000;
  run_on_large_stack([] {
    // One path of zeros; built bottom up, which does not recurse.
    GDDD zeros = GDDD::one;
    for (int var = 0; var < levels; ++var) zeros = GDDD(var, 0, zeros);
    const GHom bottomUp = incVar(0, 1);
    const GDDD one = bottomUp(zeros);
    const GDDD both = zeros + one;

    EXPECT_EQ(both.count_states(), 2);
    // The two paths part at the bottom level only.
    EXPECT_EQ(both.node_count(), levels + 1);
    // The bottom variable counts up to 3 through a saturated fixpoint.
    const GHom upTo3 = fixpoint(GHom::id + (bottomUp & varLtConst(0, 3)));
    EXPECT_EQ(upTo3(zeros).count_states(), 4);
  });
}

TEST(LargeStackTest, AnExceptionOfTheWorkReachesTheCaller) {
  EXPECT_THROW(run_on_large_stack([] { throw std::invalid_argument("bad"); }), std::invalid_argument);
  int done = 0;
  run_on_large_stack([&] { done = 1; }, 1 << 20);
  EXPECT_EQ(done, 1);
}

}  // namespace
