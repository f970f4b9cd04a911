/*
 * Checks how an error_vector_t collects messages and what each way of raising does to the stack.
 * Text streamed with << builds the current message, a warning prints that text alone, and a fatal
 * raise prints the whole stack, empties it and throws, unless a callback takes over and returns.
 * Every test works on a vector of its own, and those that compare output create the StderrCapture
 * before the raise.
 */
#include <gtest/gtest.h>

#include "its/divine/legacy/common/error.h"
#include "tests/its/divine/StderrCapture.h"

using divine::err_code_default;
using divine::ERR_throw_t;
using divine::error_vector_t;
using dvetest::StderrCapture;

namespace {

// A stack holding the messages "m0", "m1", ... with ids 0, 1, ...
void fill(error_vector_t& ev, int n) {
  for (int i = 0; i < n; ++i) {
    std::string holder = "m" + std::to_string(i);
    ev.push(holder, i);
  }
}

TEST(DveErrorVector, WarningPrintsOnlyTheNewMessageAndKeepsOlderEntries) {
  error_vector_t ev;
  fill(ev, 2);
  StderrCapture capture;
  ev << "careful " << 42;
  ev.raise_warning(err_code_default);
  EXPECT_EQ(capture.str(), "careful 42\n");
  // The two entries are m0 and m1: the warning text was printed but not left on the stack.
  EXPECT_EQ(ev.count(), 2u);
  EXPECT_EQ(ev.current_message(), "");
}

TEST(DveErrorVector, FatalPrintsEveryStackedMessageOldestFirstAndThrowsTheLastId) {
  error_vector_t ev;
  fill(ev, 2);
  StderrCapture capture;
  ev << "fatal";
  try {
    ev.raise_fatal(divine::error_code_t{7, 3});
    FAIL() << "no throw";
  } catch (const ERR_throw_t& e) {
    // The thrown id and type are those given to raise_fatal, not the ids 0 and 1 of the messages
    // stacked before it.
    EXPECT_EQ(e.id, 7);
    EXPECT_EQ(e.type, 3);
  }
  EXPECT_EQ(capture.str(), "m0\nm1\nfatal\n");
  EXPECT_EQ(ev.count(), 0u);
}

TEST(DveErrorVector, SilentVectorPrintsNothingButStillEmptiesAndThrows) {
  error_vector_t ev;
  ev.set_silent(true);
  fill(ev, 2);
  StderrCapture capture;
  ev << "quiet";
  EXPECT_THROW(ev.raise_fatal(err_code_default), ERR_throw_t);
  EXPECT_EQ(capture.str(), "");
  EXPECT_EQ(ev.count(), 0u);
}

TEST(DveErrorVector, RecordRaiseLeavesTheCurrentMessageForTheNextRaise) {
  error_vector_t ev;
  ev.set_silent(true);
  ev << "pending";
  EXPECT_THROW(ev.raise_fatal(divine::error_message_t{"record", 34000, 351}), ERR_throw_t);
  EXPECT_EQ(ev.current_message(), "pending");
}

TEST(DveErrorVector, PoppingAndErasingByCount) {
  struct Case {
    const char* what;
    void (*op)(error_vector_t&);
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"front 0 removes all", [](error_vector_t& ev) { ev.pop_front(0); }, {}},
      {"back 5 of 3 removes all", [](error_vector_t& ev) { ev.pop_back(5); }, {}},
      {"back 2", [](error_vector_t& ev) { ev.pop_back(2); }, {"m0"}},
      {"front 1", [](error_vector_t& ev) { ev.pop_front(1); }, {"m1", "m2"}},
      {"erase 1", [](error_vector_t& ev) { ev.erase(1); }, {"m0", "m2"}},
      {"erase 0 to 2 removes entry 0 only", [](error_vector_t& ev) { ev.erase(0, 2); }, {"m1", "m2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    error_vector_t ev;
    // Each operation changes the vector, so every case starts again from m0, m1 and m2.
    fill(ev, 3);
    c.op(ev);
    std::vector<std::string> left;
    for (std::size_t i = 0; i < ev.count(); ++i) left.push_back(ev.message(i));
    EXPECT_EQ(left, c.left);
  }
}

TEST(DveErrorVector, ReturningFatalCallbackKeepsTheMessages) {
  error_vector_t ev;
  // This callback returns instead of throwing, so raise_fatal comes back here and the stack can
  // still be inspected.
  ev.set_fatal_callback([](error_vector_t&, const ERR_throw_t) {});
  ev << "kept";
  ev.raise_fatal(err_code_default);
  ASSERT_EQ(ev.count(), 1u);
  EXPECT_EQ(ev.message_back(), "kept");
  EXPECT_EQ(ev.id_back(), 1);
}

}  // namespace
