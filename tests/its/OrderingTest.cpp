/*
 * Checks the two-way map between variable names and their positions, and the ways it can change.
 * An order is built from a list, then renumbered as a whole by updateOrder or extended one name at
 * a time by addVariable. Refused changes are followed by a print, to show that the order stayed as
 * it was.
 */
#include "its/Ordering.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using its::Labels;
using its::VarOrder;

std::string printed(const VarOrder& order) {
  std::ostringstream os;
  order.print(os);
  return os.str();
}

TEST(VarOrder, MapsNamesToPositionsAndBack) {
  const VarOrder order({"x", "y", "z"});
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(order.getIndex("x"), 0);
  EXPECT_EQ(order.getIndex("y"), 1);
  EXPECT_EQ(order.getIndex("z"), 2);
  // Lookups that fail do not stop the program: an unknown name gives -1, and a position outside 0
  // to 2 gives the empty string.
  EXPECT_EQ(order.getIndex("w"), -1);
  EXPECT_EQ(order.getLabel(2), "z");
  EXPECT_EQ(order.getLabel(3), "");
  EXPECT_EQ(order.getLabel(-1), "");
  EXPECT_EQ(printed(order), "x\ny\nz\n");
  EXPECT_EQ(printed(VarOrder(Labels{})), "");
}

TEST(VarOrder, PrintsInIndexOrderNotNameOrder) {
  const VarOrder order({"z", "a", "m"});
  EXPECT_EQ(printed(order), "z\na\nm\n");
}

TEST(VarOrder, UpdateWithPermutationRenumbers) {
  VarOrder order({"x", "y", "z"});
  // Errors go to stderr, so a successful update must leave the captured text empty.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(order.updateOrder({"z", "x", "y"}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(order.getIndex("z"), 0);
  EXPECT_EQ(order.getIndex("x"), 1);
  EXPECT_EQ(order.getIndex("y"), 2);
  EXPECT_EQ(printed(order), "z\nx\ny\n");
}

TEST(VarOrder, UpdateWithUnknownNameIsRefusedWithMessage) {
  VarOrder order({"x", "y", "z"});
  testing::internal::CaptureStderr();
  // z is known and comes first, yet the one unknown name refuses the whole list; z must not have
  // moved to position 0.
  EXPECT_FALSE(order.updateOrder({"z", "w"}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unknown variable :w when attempting to set a new variable order.\n"
            "Expected variables are : x\ny\nz\n\n");
  EXPECT_EQ(printed(order), "x\ny\nz\n");
}

TEST(VarOrder, UpdateWithDuplicateNameIsRefusedWithMessage) {
  VarOrder order({"x", "y", "z"});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(order.updateOrder({"y", "x", "y"}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Your collection of variable names is not a set !! Variables are not unique."
            "Found duplicate variable y\n");
  EXPECT_EQ(printed(order), "x\ny\nz\n");
  EXPECT_EQ(order.size(), 3u);
}

TEST(VarOrder, UpdateWithSubsetKeepsOnlyTheListedNames) {
  VarOrder order({"x", "y", "z"});
  // A shorter list is accepted: y moves from 1 to 0, and the names left out are forgotten.
  EXPECT_TRUE(order.updateOrder({"y"}));
  EXPECT_EQ(order.size(), 1u);
  EXPECT_EQ(order.getIndex("y"), 0);
  EXPECT_EQ(order.getIndex("x"), -1);
  EXPECT_EQ(printed(order), "y\n");
}

TEST(VarOrderDeathTest, DuplicateNameInConstructionStops) {
  // A constructor has no result to return, so a duplicate ends the process with status 1, where
  // updateOrder returns false with the same message.
  EXPECT_EXIT(VarOrder({"a", "b", "a"}), testing::ExitedWithCode(1),
              testing::StrEq("Your collection of variable names is not a set !! Variables are not unique."
                             "Found duplicate variable a\n"));
}

TEST(VarOrder, AddVariableRefusesTakenIndexOrKnownName) {
  VarOrder order({"x", "y"});
  EXPECT_FALSE(order.addVariable("w", 1));
  // Index 2 is free here, so it is the known name x that causes the refusal; above, it was index
  // 1, held by y.
  EXPECT_FALSE(order.addVariable("x", 2));
  EXPECT_TRUE(order.addVariable("w", 2));
  EXPECT_EQ(order.getIndex("w"), 2);
  EXPECT_EQ(printed(order), "x\ny\nw\n");
}

}  // namespace
