/*
 * Compares the text that diagrams, their variable names and the node statistics print as. A
 * diagram prints one line per path, each variable followed by its value in parentheses, and names
 * come from a registry shared by the whole process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ddd/DDD.h"
#include "tests/ddd/DefaultNames.h"

namespace {

std::string printed(const GDDD& d) {
  std::ostringstream os;
  os << d;
  return os.str();
}

TEST(DDDPrintTest, VariableNames) {
  EXPECT_EQ(GDDD::get_variable_name(-1), "var-1");
  // No model names a negative variable: its default name holds in any run order.
  EXPECT_EQ(GDDD::get_variable_name(-12), "var-12");
  GDDD::set_variable_name(-1, "minus");
  EXPECT_EQ(GDDD::get_variable_name(-1), "minus");
  GDDD::set_variable_name(-1, "again");
  EXPECT_EQ(GDDD::get_variable_name(-1), "again");
}

TEST(DDDPrintTest, PathLines) {
  use_default_names({102});
  GDDD::set_variable_name(100, "x");
  GDDD::set_variable_name(101, "y");
  EXPECT_EQ(printed(GDDD(100, 1, GDDD(101, 2, GDDD::one))), "[ x(1) y(2) ]\n");
  EXPECT_EQ(printed(GDDD::one), "[ ]\n");
  EXPECT_EQ(printed(GDDD::null), "[ 0 ]\n");
  EXPECT_EQ(printed(GDDD::top), "[ T ]\n");
  // A path to one just closes the bracket, while a path to top ends in T.
  EXPECT_EQ(printed(GDDD(100, {{-4, GDDD::top}, {5, GDDD(102, 0, GDDD::one)}})), "[ x(-4) T ]\n[ x(5) var102(0) ]\n");

  std::ostringstream os;
  GDDD(101, 3, GDDD::one).print_paths(os, "pre ");
  EXPECT_EQ(os.str(), "[ pre y(3) ]\n");
  os.str("");
  static_cast<const DataSet&>(DDD(GDDD(101, 0, 1, GDDD::one))).print(os);
  EXPECT_EQ(os.str(), "[ y(0) ]\n[ y(1) ]\n");
}

TEST(DDDPrintTest, Statistics) {
  const GDDD keep(103, 0, GDDD::one);
  ::testing::internal::CaptureStdout();
  GDDD::print_statistics();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, ::testing::StartsWith("Peak number of DDD nodes in unicity table :"));
  // These sizes pin the memory layout: a change to the width of the value type or to the size of a
  // node or an arc fails here.
  EXPECT_THAT(out, ::testing::EndsWith("\nsizeof(_GDDD):8\nsizeof(DDD::edge_t):8\nsizeof(DDD::val_t):2\n"));
  std::istringstream lines(out.substr(out.find(':') + 1));
  std::size_t peak = 0;
  lines >> peak;
  // The three terminals and the node of keep make four; other tests may have raised the peak
  // further.
  EXPECT_GE(peak, 4u);
}

}  // namespace
