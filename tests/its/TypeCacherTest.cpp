/*
 * Checks the memoising wrapper against a TestType that counts how often it is asked. Tests call
 * through the cacher and then read the counters on inner: an unchanged counter means a memo
 * answered, a higher one that the wrapped type computed again. Locals, successor relations and
 * states are remembered, while named locals are forwarded each time. Setting a variable order
 * drops the memos; a garbage collection must not.
 */
#include "its/TypeCacher.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ddd/GarbageCollector.h"
#include "tests/its/TestType.h"

namespace {

using its::Labels;
using its::State;
using its::TypeCacher;
using its::test::TestType;

class TypeCacherTest : public testing::Test {
 protected:
  // Members are initialised in declaration order, so inner must stay declared before cacher, which
  // takes its pointer.
  TypeCacherTest() : inner(new TestType()), cacher(inner) {}

  TestType* inner;  // owned by the cacher
  TypeCacher cacher;
};

TEST_F(TypeCacherTest, ForwardsWhatItDoesNotRemember) {
  EXPECT_EQ(cacher.getName(), "Test");
  EXPECT_EQ(&cacher.getConcrete(), inner);
  EXPECT_EQ(cacher.getStateLabels(), inner->getStateLabels());
  EXPECT_EQ(cacher.getTransLabels(), inner->getTransLabels());
  EXPECT_EQ(cacher.getVarOrder(), inner->getVarOrder());
  EXPECT_TRUE(cacher.setDefaultState("one"));
  EXPECT_EQ(inner->getDefaultState(), "one");

  its::VarPath path;
  cacher.getVarPath(path, "b");
  EXPECT_EQ(path, its::VarPath{1});

  std::ostringstream os;
  cacher.print(os);
  EXPECT_EQ(os.str(), "TestType Test");

  char text[] = "a=0&&b=0";
  const State init = cacher.getState("init");
  EXPECT_EQ(GSDD(cacher.getPredicate(text)(init)), init);

  // The list starts with one entry to show that the call appends: "kept" stays and "inc" becomes
  // the second.
  its::NamedTransitions named{{"kept", Shom::null}};
  cacher.getNamedLocals(named);
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named.back().first, "inc");
  // Not memoised: every call reaches the wrapped type.
  const int before = inner->localsCalls;
  cacher.getNamedLocals(named);
  EXPECT_EQ(inner->localsCalls, before + 1);
}

TEST_F(TypeCacherTest, LocalsAreComputedOnce) {
  const Shom first = cacher.getLocals();
  const Shom second = cacher.getLocals();
  EXPECT_EQ(inner->localsCalls, 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(GSDD(first(inner->state({}))), GSDD(inner->state({{"a", 1}})));
}

TEST_F(TypeCacherTest, PermutedLabelListsShareOneSortedEntry) {
  // The wrapped type receives the sorted list, so asking {"b", "a"} first records {"a", "b"}, and
  // the second call finds that entry.
  const Shom ba = cacher.getSuccs({"b", "a"});
  const Shom ab = cacher.getSuccs({"a", "b"});
  EXPECT_EQ(ba, ab);
  ASSERT_EQ(inner->succsCalls.size(), 1u);
  EXPECT_EQ(inner->succsCalls[0], (Labels{"a", "b"}));

  const Shom b = cacher.getSuccs({"b"});
  EXPECT_NE(b, ab);
  ASSERT_EQ(inner->succsCalls.size(), 2u);
  EXPECT_EQ(inner->succsCalls[1], Labels{"b"});

  // A list with a repeated label is another entry than the set of its labels.
  cacher.getSuccs({"b", "a", "b"});
  ASSERT_EQ(inner->succsCalls.size(), 3u);
  EXPECT_EQ(inner->succsCalls[2], (Labels{"a", "b", "b"}));
}

TEST_F(TypeCacherTest, StatesAreRememberedPerLabel) {
  const State a = cacher.getState("init");
  const State b = cacher.getState("init");
  EXPECT_EQ(inner->stateCalls, 1);
  EXPECT_EQ(a, b);
  cacher.getState("one");
  EXPECT_EQ(inner->stateCalls, 2);
}

TEST_F(TypeCacherTest, AnyNewOrderForgetsEveryMemo) {
  // A refused order drops the memos just as an accepted one does.
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted);
    cacher.getLocals();
    cacher.getSuccs({"a"});
    cacher.getState("init");
    // Baselines are read after the memos are filled, so each later increase of one is a
    // recomputation caused by setVarOrder.
    const int locals = inner->localsCalls;
    const std::size_t succs = inner->succsCalls.size();
    const int states = inner->stateCalls;

    testing::internal::CaptureStderr();
    EXPECT_EQ(cacher.setVarOrder(accepted ? Labels{"c", "b", "a"} : Labels{"nope"}), accepted);
    testing::internal::GetCapturedStderr();

    cacher.getLocals();
    cacher.getSuccs({"a"});
    cacher.getState("init");
    EXPECT_EQ(inner->localsCalls, locals + 1);
    EXPECT_EQ(inner->succsCalls.size(), succs + 1);
    EXPECT_EQ(inner->stateCalls, states + 1);
  }
  // The relation rebuilt under the new order acts on the new levels.
  const State init = cacher.getState("init");
  // The refused {"nope"} left the accepted order c, b, a standing, hence index 2 for a.
  EXPECT_EQ(inner->getVarOrder()->getIndex("a"), 2);
  EXPECT_EQ(GSDD(cacher.getLocals()(init)), GSDD(inner->state({{"a", 1}})));
}

TEST_F(TypeCacherTest, MemosSurviveCollections) {
  // GSDD and GShom handles do not count as references in libDDD, so the memos themselves must keep
  // these nodes alive through collect().
  const GSDD init = cacher.getState("init");
  const GShom locals = cacher.getLocals();
  GarbageCollector::collect();
  EXPECT_EQ(GSDD(cacher.getState("init")), init);
  EXPECT_EQ(GShom(cacher.getLocals()), locals);
  EXPECT_EQ(inner->stateCalls, 1);
  EXPECT_EQ(inner->localsCalls, 1);
  // Applying the old handle shows that the relation still works after the collection, beyond
  // comparing equal.
  EXPECT_EQ(GSDD(locals(init)), GSDD(inner->state({{"a", 1}})));
}

}  // namespace
