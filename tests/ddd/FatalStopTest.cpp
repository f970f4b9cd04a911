#include "ddd/FatalStop.h"

#include <gtest/gtest.h>

#include <stdexcept>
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

// A caller adds what the code that stops does not know: the innermost note
// alone, after the stop's lines, and only while it lives. A handler sees the
// stop's own lines.
TEST(FatalStopTest, TheInnermostNoteClosesTheStop) {
  EXPECT_EXIT(
      {
        FatalStopNote outer("outer");
        fatal_stop(2, {"first"});
      },
      testing::ExitedWithCode(2), "^first\nouter\n$");
  EXPECT_EXIT(
      {
        FatalStopNote outer("outer");
        { FatalStopNote gone("gone"); }
        FatalStopNote inner("inner");
        fatal_stop("first");
      },
      testing::ExitedWithCode(1), "^first\ninner\n$");
  EXPECT_EXIT(
      {
        { FatalStopNote gone("gone"); }
        fatal_stop("first");
      },
      testing::ExitedWithCode(1), "^first\n$");
  FatalStopNote note("note");
  set_fatal_stop_handler(throwStop);
  try {
    fatal_stop(3, {"a"});
  } catch (const Stopped& s) {
    EXPECT_EQ(s.lines, std::vector<std::string>{"a"});
  }
  set_fatal_stop_handler(nullptr);
}

// A reader that throws rather than stops: an input error (a runtime error,
// an overflow, an invalid argument) ends the process as a stop with its
// message, the note after it; anything else passes.
TEST(FatalStopTest, AReadingErrorThrownEndsTheProcessAsAStop) {
  const auto throwing = [](auto error) { return [error] { throw error; }; };
  EXPECT_EXIT(
      {
        FatalStopNote note("which file");
        stop_on_reading_error(throwing(std::runtime_error("parse error")));
      },
      testing::ExitedWithCode(1), "^parse error\nwhich file\n$");
  EXPECT_EXIT(stop_on_reading_error(throwing(std::overflow_error("too large"))), testing::ExitedWithCode(1),
              "^too large\n$");
  EXPECT_EXIT(stop_on_reading_error(throwing(std::invalid_argument("bad"))), testing::ExitedWithCode(1), "^bad\n$");
  EXPECT_THROW(stop_on_reading_error(throwing(std::logic_error("broken"))), std::logic_error);
  bool ran = false;
  stop_on_reading_error([&ran] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
