/*
 * Checks what a type answers by itself, with TestType as the concrete type: variable indices,
 * prefixed name lists, default state, variable order and printing. Each test builds its own types,
 * so nothing carries over between tests. Within the order test the sequence matters: the first
 * getVarOrder call yields the object that later setVarOrder calls edit, and the pointer kept from
 * it observes each edit.
 */
#include "its/TypeBasics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "its/Instance.h"
#include "tests/its/TestType.h"

namespace {

using its::Labels;
using its::test::TestType;

TEST(TypeBasics, VarPathHoldsTheIndexOrAllBitsForUnknownNames) {
  const TestType type;
  its::VarPath path;
  type.getVarPath(path, "c");
  // An unknown name still appends an entry, so the path keeps one position per name asked.
  type.getVarPath(path, "nope");
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0], 2u);
  EXPECT_EQ(path[1], std::numeric_limits<its::VarPath::value_type>::max());
}

TEST(TypeBasics, FlatVarSetListsPrefixedNamesFromHighestIndexDown) {
  const TestType type({"x", "y"});
  Labels out{"kept"};
  type.addFlatVarSet(out, "a.");
  EXPECT_EQ(out, (Labels{"kept", "a.y", "a.x"}));

  // The explicit empty list matters: a default-built TestType has variables.
  const TestType empty(Labels{});
  Labels none;
  empty.addFlatVarSet(none, "a.");
  EXPECT_TRUE(none.empty());
}

TEST(TypeBasics, DefaultStateAcceptsOnlyKnownLabels) {
  TestType type;
  EXPECT_EQ(type.getDefaultState(), "");
  EXPECT_TRUE(type.setDefaultState("init"));
  // A mere prefix of a known label is refused, and the refusal leaves "init" in place.
  EXPECT_FALSE(type.setDefaultState("ini"));
  EXPECT_EQ(type.getDefaultState(), "init");
}

TEST(TypeBasics, OrderIsBuiltOnceAndEditedInPlace) {
  TestType type;
  const its::VarOrder* order = type.getVarOrder();
  EXPECT_EQ(order, type.getVarOrder());
  EXPECT_EQ(order->getIndex("a"), 0);

  EXPECT_TRUE(type.setVarOrder({"c", "a", "b"}));
  EXPECT_EQ(type.getVarOrder(), order);
  EXPECT_EQ(order->getIndex("a"), 1);
  EXPECT_EQ(order->getIndex("c"), 0);

  std::ostringstream os;
  type.printVarOrder(os);
  EXPECT_EQ(os.str(), "c\na\nb\n");

  testing::internal::CaptureStderr();
  EXPECT_FALSE(type.setVarOrder({"c", "d"}));
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("Unknown variable :d"));
  EXPECT_EQ(order->getIndex("c"), 0);
}

TEST(TypeBasicsDeathTest, DuplicateVariableNamesStopBeforeTheOrderIsUsed) {
  const TestType type({"a", "b", "a"});
  // The call runs in a child process, so its exit does not end this test. StrEq matches the whole
  // error output.
  EXPECT_EXIT(type.getVarOrder(), testing::ExitedWithCode(1),
              testing::StrEq("Your collection of variable names is not a set !! Variables are not unique."
                             "Found duplicate variable a\n"));
}

TEST(TypeBasics, PrintsThroughTheStreamOperator) {
  const TestType type({"a"}, "T1");
  std::ostringstream os;
  os << static_cast<const its::Type&>(type);
  EXPECT_EQ(os.str(), "TestType T1");
}

TEST(Instance, NamesATypeWithoutOwningIt) {
  const TestType type;
  const its::Instance main("main", &type);
  const its::Instance copy = main;
  EXPECT_EQ(copy.getName(), "main");
  EXPECT_EQ(copy.getType(), &type);
}

}  // namespace
