/*
 * Checks how a variable name such as "tab[12]" splits into an array name and a cell index, and how
 * names compare and clock names are built.
 */
#include "its/Naming.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* name;
  const char* arrayName;
  int index;
};

TEST(VarName, SplitsArrayNameAndCellIndex) {
  // Index -1 stands for no usable index: no brackets, text inside them, or a number outside int,
  // as 2147483648 is by one.
  const NameCase cases[] = {
      {"tab[12]", "tab", 12},
      {"x", "x", -1},
      {"3x", "3x", -1},
      {"a[1][2]", "a", 1},
      {"tab[x]", "tab", -1},
      {"t[ -3]", "t", -3},
      {"t[2147483647]", "t", 2147483647},
      {"t[2147483648]", "t", -1},
      {"t[-99999999999]", "t", -1},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const its::VarName v(c.name);
    EXPECT_EQ(v.getName(), c.name);
    EXPECT_EQ(v.getArrayName(), c.arrayName);
    EXPECT_EQ(v.getIndex(), c.index);
  }
}

TEST(VarName, OrdersByFullName) {
  EXPECT_TRUE(its::VarName("tab[1]") < its::VarName("tab[2]"));
  EXPECT_FALSE(its::VarName("x") < its::VarName("x"));
}

TEST(ClockName, PrefixesTheTransitionName) { EXPECT_EQ(its::clockName("t1"), "__clock_t1"); }

}  // namespace
