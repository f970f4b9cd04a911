// The composite model: additions and their refusals, state definitions and
// the text forms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestType.h"
#include "its/ITSModel.h"
#include "its/TypeCacher.h"
#include "its/composite/Composite.h"

namespace its {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A model declaring "T" (labels a, b, c) and a composite with the instance
// "i" of it and the synchronization "s" labelled "go".
struct Fixture {
  Fixture() {
    model.addType(new test::TestType({"a", "b", "c"}, "T"));
    composite.addInstance("i", "T", model);
    composite.addSynchronization("s", "go");
  }
  ITSModel model;
  Composite composite{"C"};
};

std::string text(const Composite& c) {
  std::ostringstream os;
  c.print(os);
  return os.str();
}

TEST(Composite, RefusedAdditionsReportAndChangeNothing) {
  struct Case {
    const char* what;
    bool (*add)(Composite&, const ITSModel&);
    const char* message;
  };
  const std::vector<Case> cases{
      {"an undeclared type is reported before a duplicate name",
       [](Composite& c, const ITSModel& m) { return c.addInstance("i", "U", m); },
       "Unknown net type U when handling sub component declaration : subnet U i\n"},
      {"a duplicate instance name", [](Composite& c, const ITSModel& m) { return c.addInstance("i", "T", m); },
       "Duplicate subnet instance name i when handling subnet declaration : subnet T i\n"},
      {"a duplicate synchronization prints the existing one",
       [](Composite& c, const ITSModel&) { return c.addSynchronization("s", ""); },
       "Trying to add a synchronization of name s to type C but this name already corresponds to \n"
       "     synchronization s label \"go\" {\n    }\n\n"},
      {"an unknown synchronization", [](Composite& c, const ITSModel&) { return c.addSyncPart("z", "i", "a"); },
       "Unknown synchronization z when handling addSyncPart(z,i,a)\n"},
      {"an unknown instance", [](Composite& c, const ITSModel&) { return c.addSyncPart("s", "j", "a"); },
       "Unknown subnet j when handling addSyncPart(s,j,a)\n"},
      {"a label the instance does not offer",
       [](Composite& c, const ITSModel&) { return c.addSyncPart("s", "i", "d"); },
       "Unknown event d when handling addSyncPart(s,i,d)\n"},
      {"a time step the instance does not offer is refused silently",
       [](Composite& c, const ITSModel&) { return c.addSyncPart("s", "i", "elapse"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    const std::string before = text(f.composite);
    CaptureStderr();
    EXPECT_FALSE(c.add(f.composite, f.model));
    EXPECT_EQ(GetCapturedStderr(), c.message);
    EXPECT_EQ(text(f.composite), before);
  }
}

TEST(Composite, PartsOfInstancesAndSelf) {
  Fixture f;
  EXPECT_TRUE(f.composite.addSyncPart("s", "i", "b"));
  // The composite's own labels are looked up only when relations are built.
  EXPECT_TRUE(f.composite.addSyncPart("s", "self", "no such label"));
  // The same part twice is kept twice.
  EXPECT_TRUE(f.composite.addSyncPart("s", "i", "b"));
  EXPECT_EQ(f.composite.getSynchronizations()[0].parts,
            (std::vector<Synchronization::Part>{{"i", "b"}, {"self", "no such label"}, {"i", "b"}}));
  // An instance may be named "self"; a part naming "self" still means the
  // composite.
  EXPECT_TRUE(f.composite.addInstance("self", "T", f.model));
  EXPECT_TRUE(f.composite.addSyncPart("s", "self", "d"));
}

// A reader adds every part by the name of its synchronization and names a
// label of the instance's type: among many synchronizations each part joins
// its own, in the order added, and the type lists its labels once, however
// many parts name them. A copy keeps its synchronizations apart from the
// original's.
TEST(Composite, PartsJoinTheSynchronizationOfTheirName) {
  Fixture f;
  const int syncs = 50;
  for (int k = 0; k < syncs; ++k) ASSERT_TRUE(f.composite.addSynchronization("t" + std::to_string(k), ""));
  for (int k = syncs - 1; k >= 0; --k) {
    EXPECT_TRUE(f.composite.addSyncPart("t" + std::to_string(k), "i", k % 2 == 0 ? "a" : "b"));
    EXPECT_TRUE(f.composite.addSyncPart("t" + std::to_string(k), "i", "c"));
  }
  EXPECT_TRUE(f.composite.addSyncPart("s", "i", "a"));
  const auto& type =
      dynamic_cast<const test::TestType&>(dynamic_cast<const TypeDecorator&>(*f.model.findType("T")).getConcrete());
  EXPECT_EQ(type.transLabelsCalls, 1);

  const std::vector<Synchronization>& all = f.composite.getSynchronizations();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(syncs + 1));
  EXPECT_EQ(all[0].getName(), "s");
  EXPECT_EQ(all[0].parts, (std::vector<Synchronization::Part>{{"i", "a"}}));
  for (int k = 0; k < syncs; ++k) {
    EXPECT_EQ(all[k + 1].getName(), "t" + std::to_string(k));
    EXPECT_EQ(all[k + 1].parts, (std::vector<Synchronization::Part>{{"i", k % 2 == 0 ? "a" : "b"}, {"i", "c"}}));
  }

  Composite copy = f.composite;
  EXPECT_TRUE(copy.addSyncPart("t7", "i", "a"));
  EXPECT_FALSE(copy.addSynchronization("t7", "x"));
  EXPECT_TRUE(copy.addSynchronization("u", "x"));
  EXPECT_TRUE(copy.addSyncPart("u", "i", "c"));
  EXPECT_EQ(copy.getSynchronizations()[8].parts.size(), 3U);
  EXPECT_EQ(copy.getSynchronizations().back().parts, (std::vector<Synchronization::Part>{{"i", "c"}}));
  EXPECT_EQ(f.composite.getSynchronizations()[8].parts.size(), 2U);
  EXPECT_EQ(f.composite.getSynchronizations().size(), static_cast<std::size_t>(syncs + 1));
  // The original still refuses what its type does not offer.
  CaptureStderr();
  EXPECT_FALSE(f.composite.addSyncPart("t7", "i", "d"));
  EXPECT_EQ(GetCapturedStderr(), "Unknown event d when handling addSyncPart(t7,i,d)\n");
}

TEST(Composite, FirstStateAssignmentStays) {
  Fixture f;
  EXPECT_TRUE(f.composite.updateStateDef("init", "i", "init"));
  EXPECT_FALSE(f.composite.updateStateDef("init", "i", "x"));
  // Neither name is checked against the instances.
  EXPECT_FALSE(f.composite.updateStateDef("init", "nobody", "nothing"));
  EXPECT_EQ(f.composite.getStates().at("init"), (Composite::StateDef{{"i", "init"}, {"nobody", "nothing"}}));
  // A state defined on its own gives no instance a label, and keeps those
  // given.
  EXPECT_FALSE(f.composite.defineState("init"));
  EXPECT_EQ(f.composite.getStates().at("init").size(), 2U);
  EXPECT_TRUE(f.composite.defineState("idle"));
  EXPECT_TRUE(f.composite.getStates().at("idle").empty());
  EXPECT_FALSE(f.composite.updateStateDef("idle", "i", "init"));
}

TEST(Composite, TextForms) {
  EXPECT_EQ(text(Composite("E")),
            "Composite E {\n\n"
            "    // subnets\n"
            "    // nested exposed variables \n"
            "\n"
            "    // states definition\n"
            "    // synchronizations\n"
            "}\n");

  Fixture f;
  f.composite.addInstance("j", "T", f.model);
  f.composite.addSyncPart("s", "i", "a");
  f.composite.addSyncPart("s", "self", "go");
  f.composite.addSynchronization("p", "");
  f.composite.updateStateDef("init", "j", "one");
  f.composite.updateStateDef("init", "i", "init");
  f.composite.exposeVariable("a", "i");
  const Composite copy = f.composite;
  EXPECT_EQ(text(copy),
            "Composite C {\n\n"
            "    // subnets\n"
            "    T i ;\n"
            "    T j ;\n"
            "    // nested exposed variables \n"
            "    // a in i \n"
            "\n"
            "    // states definition\n"
            "    state init{ i = init; j = one; }\n"
            "    // synchronizations\n"
            "     synchronization s label \"go\" {\n"
            "      i.\"a\" ;\n"
            "      self.\"go\" ;\n"
            "    }\n"
            "     synchronization p label \"\" {\n"
            "    }\n"
            "}\n");
}

}  // namespace
}  // namespace its
