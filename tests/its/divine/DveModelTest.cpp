// DVE files declared through the model: refused declarations, names, errors
// of the translation, and predicates over process states.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "its/ITSModel.h"
#include "tests/app/TestFiles.h"
#include "tests/its/divine/StderrCapture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

const char* const cycles = R"(
  process A { state s0, s1, s2; init s0; trans s0 -> s1 { }, s1 -> s2 { }, s2 -> s0 { }; }
  process B { state u, v; init u; trans u -> v { }, v -> u { }; }
  process C { state only; init only; }
  system async;)";

class DveModel : public ::testing::Test {
 protected:
  std::filesystem::path write(const std::string& name, const std::string& source) {
    const std::filesystem::path file = folder / name;
    apptest::writeFile(file, source);
    return file;
  }

  const std::filesystem::path folder = apptest::freshFolder("dve_model");
  its::ITSModel model;
};

TEST_F(DveModel, AFileThatDoesNotReadIsNotDeclared) {
  const std::pair<std::string, std::string> cases[] = {
      {(folder / "missing.dve").string(), "for reading is not possible"},
      {write("broken.dve", "process P { state a; init a; trans a -> b { }; } system async;").string(),
       "Error in a syntax of DVE source"},
  };
  for (const auto& [path, message] : cases) {
    dvetest::StderrCapture capture;
    EXPECT_EQ(model.declareDveType(path), "") << path;
    EXPECT_THAT(capture.str(), HasSubstr(message));
  }
  EXPECT_TRUE(model.getTypes().empty());
}

TEST_F(DveModel, IsNamedAfterItsFileAndDeclaredOnce) {
  const std::filesystem::path plain = write("two-procs", cycles);
  EXPECT_EQ(model.declareDveType(plain), "two_procs");
  dvetest::StderrCapture capture;
  EXPECT_EQ(model.declareDveType(plain), "");
  EXPECT_EQ(capture.str(), " ITS type two_procs already exists in model.\n");
  EXPECT_EQ(model.getTypes().size(), 1u);
}

TEST_F(DveModel, UntranslatableConstantsAreParseErrors) {
  const char* const sources[] = {
      "const byte K; byte x; process P { state a; init a; trans a -> a { guard x < K; }; } system async;",
  };
  for (const char* source : sources) {
    const std::filesystem::path file = write("constants.dve", source);
    dvetest::StderrCapture capture;
    EXPECT_THAT([&] { model.declareDveType(file); },
                ThrowsMessage<std::runtime_error>(StrEq("Parse error in divine file.")))
        << source;
  }
  EXPECT_TRUE(model.getTypes().empty());
}

TEST_F(DveModel, PredicatesSelectProcessStates) {
  const std::string& name = model.declareDveType(write("cycles.dve", cycles));
  ASSERT_TRUE(model.setInstance(name, "main"));
  ASSERT_TRUE(model.setInstanceState("init"));
  const its::State reachable = model.computeReachable(true);
  ASSERT_EQ(reachable.count_states(), 6);
  const std::pair<const char*, int> cases[] = {
      {"A.s1", 2},         {"A.s1 && B.v", 1},   {"C.only", 6},       {"!A.s0 || B.u", 5},
      {"A.s0 && A.s1", 0}, {"B.v && C.only", 3}, {"A.state == 2", 2},
  };
  const its::Type& type = *model.getInstance()->getType();
  for (const auto& [predicate, states] : cases) {
    std::vector<char> text(predicate, predicate + std::string(predicate).size() + 1);
    EXPECT_EQ(type.getPredicate(text.data())(reachable).count_states(), states) << predicate;
  }
}

}  // namespace
