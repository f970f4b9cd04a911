#include "ddd/FatalStop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Stopped {
  int code;
  std::vector<std::string> lines;
};

[[noreturn]] void throwStop(int code, const std::vector<std::string>& lines) { throw Stopped{code, lines}; }
void justLook(int, const std::vector<std::string>&) {}

TEST(FatalStopTest, EndsTheProcessWithItsLinesAndCode) {
  EXPECT_EXIT(fatal_stop(2, {"first", "second"}), testing::ExitedWithCode(2), "^first\nsecond\n$");
  EXPECT_EXIT(fatal_stop("alone"), testing::ExitedWithCode(1), "^alone\n$");
}

// A program that reads many inputs in one process turns each stop into an
// exception; a handler that returns leaves the stop as it was.
TEST(FatalStopTest, AHandlerSeesTheStopFirst) {
  EXPECT_EQ(set_fatal_stop_handler(throwStop), nullptr);
  try {
    fatal_stop(3, {"a", "b"});
  } catch (const Stopped& s) {
    EXPECT_EQ(s.code, 3);
    EXPECT_EQ(s.lines, (std::vector<std::string>{"a", "b"}));
  }
  EXPECT_EQ(set_fatal_stop_handler(justLook), throwStop);
  EXPECT_EXIT(fatal_stop("still"), testing::ExitedWithCode(1), "^still\n$");
  set_fatal_stop_handler(nullptr);
}

}  // namespace
