// Both programs stopped by SIGINT or SIGTERM in the middle of a long run: a
// line on standard error says so, with what the run was doing, and the exit
// code is 128 + the signal. The signal is sent once the run has written to
// standard error (a progress line, an engine note), so it lands in the
// computation, or, for a run still reading its model, once the handlers are
// in place; nothing is timed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/KanbanGal.h"
#include "support/ProcessRunner.h"
#include "tests/app/TestFiles.h"

using apptest::freshFolder;
using apptest::readFile;
using apptest::writeFile;
using testing::HasSubstr;

namespace {

struct Interrupted {
  int status;
  std::string out;
  std::string err;
};

// When the signal is sent: once the run has written to standard error, or,
// for a run reading a standard input that never ends, once it has installed
// its handlers (bits 2 and 15 of the caught signals).
enum class Moment { afterOutput, whileReading };

// Runs program in folder until the moment, sends it the signal (a name for
// kill -s), and waits for it.
Interrupted runInterrupted(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& folder, const std::string& signal,
                           Moment moment = Moment::afterOutput) {
  const std::string start = moment == Moment::afterOutput
                                ? "\"$@\" >run.out 2>run.err &\n"
                                  "pid=$!\n"
                                  "while kill -0 $pid 2>/dev/null && ! [ -s run.err ]; do sleep 0.1; done\n"
                                : "rm -f in; mkfifo in\n"
                                  "\"$@\" <in >run.out 2>run.err &\n"
                                  "pid=$!\n"
                                  "exec 3>in\n"
                                  "while kill -0 $pid 2>/dev/null; do\n"
                                  "  caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' /proc/$pid/status)\n"
                                  "  [ -n \"$caught\" ] && [ $((0x$caught & 0x4002)) -eq $((0x4002)) ] && break\n"
                                  "  sleep 0.05\n"
                                  "done\n";
  const std::string script = "sig=$1; shift\n" + start +
                             "kill -s $sig $pid 2>/dev/null\n"
                             "wait $pid\n"
                             "echo $?\n";
  std::vector<std::string> shellArgs{"-c", script, "sh", signal, program};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  const auto shell = support::runProcess("/bin/sh", shellArgs, folder, std::chrono::seconds(300));
  return {shell.timedOut ? -1 : std::stoi(shell.out), readFile(folder / "run.out"), readFile(folder / "run.err")};
}

struct Case {
  const char* signal;
  int status;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.signal; }

class Interruption : public testing::TestWithParam<Case> {};

TEST_P(Interruption, ReachSaysWhatItWasDoingAndExitsWithTheSignalsCode) {
  const Case& c = GetParam();
  const auto folder = freshFolder(std::string("reach_interrupted_") + c.signal);
  // Far too large to finish: the signal always finds it counting.
  writeFile(folder / "kanban.gal", kanbanGal(1000));
  const Interrupted r = runInterrupted(REACH_PATH, {"--progress=0", "kanban.gal"}, folder, c.signal);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_THAT(r.err, HasSubstr(std::string("reach: interrupted by SIG") + c.signal + " after "));
  EXPECT_THAT(r.err, HasSubstr(" s while computing the reachable states, "));
  EXPECT_EQ(r.out, "");
}

// Reading a model consults no observer: the handler itself ends the run.
TEST_P(Interruption, ReachStoppedWhileReadingItsModelSaysSo) {
  const Case& c = GetParam();
  const auto folder = freshFolder(std::string("reach_interrupted_reading_") + c.signal);
  const Interrupted r = runInterrupted(REACH_PATH, {"-"}, folder, c.signal, Moment::whileReading);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_THAT(r.err, HasSubstr(std::string("reach: interrupted by SIG") + c.signal + " after "));
  EXPECT_THAT(r.err, HasSubstr(" s while loading the model"));
  EXPECT_EQ(r.out, "");
}

TEST_P(Interruption, QuorvaneSaysWhatItWasDoingAndExitsWithTheSignalsCode) {
  const Case& c = GetParam();
  const auto folder = freshFolder(std::string("quorvane_interrupted_") + c.signal);
  writeFile(folder / "kanban.gal", kanbanGal(20));
  // The engine's note on the predecessor relation comes once the reachable
  // states are known; the analysis then runs for many seconds.
  const Interrupted r =
      runInterrupted(QUORVANE_PATH, {"-i", "-f", "kanban.gal", "-g", "pool3 == 0", "-v", "pm0", "pout3", "-o", "out"},
                     folder, c.signal);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_THAT(r.err, HasSubstr(std::string("quorvane: interrupted by SIG") + c.signal + " after "));
  EXPECT_THAT(r.err, testing::ContainsRegex(" s while (computing the useful states|analysing pm0), "));
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Signals, Interruption, testing::Values(Case{"INT", 130}, Case{"TERM", 143}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.signal); });

}  // namespace
