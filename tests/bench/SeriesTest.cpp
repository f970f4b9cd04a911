// The series scripts of bench/ as a user runs them, on small models with the
// tools of this build: a model that fails shows in its row, the others still
// run, and the series then exits with 1.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ddd/AddressSanitizer.h"
#include "support/ProcessRunner.h"
#include "tests/app/TestFiles.h"

namespace {

using testing::ContainsRegex;
using testing::Not;

// Runs `env SETTINGS... bench/SCRIPT BUILD_DIR ARGS...` in folder.
support::ProcessResult runSeries(const std::filesystem::path& folder, const std::vector<std::string>& settings,
                                 const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> command = settings;
  command.push_back(BENCH_DIR "/" + script);
  command.push_back(BUILD_DIR);
  command.insert(command.end(), args.begin(), args.end());
  return support::runProcess("/usr/bin/env", command, folder, std::chrono::seconds(120));
}

TEST(Series, AModelTheGeneratorCannotMakeIsReportedInItsRowAndTheSeriesGoesOn) {
  const auto folder = apptest::freshFolder("gal_series");
  const auto r = runSeries(folder, {}, "gal-series", {"counter", "3", "nosuchmodel", "3", "counter", "4"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.out, ContainsRegex("\ncounter +3 +[0-9.]+ +[0-9.]+ +[0-9]+  4\n"
                                   "nosuchmodel +3  not generated \\(exit 1\\): usage: gal_model .*\n"
                                   "counter +4 +[0-9.]+ +[0-9.]+ +[0-9]+  5\n$"));
  EXPECT_EQ(r.err, "gal-series: 1 run(s) failed (see the rows above)\n");
}

// Counts compared with a file of published counts of our own, one of them
// wrong: the wrong one is flagged, and the series exits with 1 once every
// model has run.
TEST(Series, ACountOtherThanThePublishedOneMakesTheDveSeriesFail) {
#if QV_ADDRESS_SANITIZER
  GTEST_SKIP() << "the series caps the address space of each run below what AddressSanitizer reserves";
#endif
  const auto folder = apptest::freshFolder("dve_series");
  apptest::writeFile(folder / "wrong.tsv", "divine-assert.dve\t7\t6\nphils.1.dve\t80\t212\n");
  apptest::writeFile(folder / "right.tsv", "divine-assert.dve\t6\t6\nphils.1.dve\t80\t212\n");
  const auto wrong = runSeries(folder, {"COUNTS=wrong.tsv", "REPEAT=1"}, "dve-series", {});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_THAT(wrong.out, ContainsRegex("\ndivine-assert.dve +6 .*  \\(expected 7\\)\nphils.1.dve +80 .*[0-9-]\n$"));
  EXPECT_EQ(wrong.err, "dve-series: 1 run(s) failed (see the rows above)\n");
  const auto right = runSeries(folder, {"COUNTS=right.tsv", "REPEAT=1"}, "dve-series", {});
  EXPECT_EQ(right.exitCode, 0) << right.err;
  EXPECT_THAT(right.out, Not(ContainsRegex("expected")));
  EXPECT_EQ(right.err, "");
}

}  // namespace
