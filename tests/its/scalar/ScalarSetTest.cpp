// Scalar and circular set models: additions and their refusals, and the text
// forms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TokenCell.h"
#include "its/ITSModel.h"
#include "its/scalar/ScalarSet.h"

namespace its {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A ring of two cells with a state, a delegator and a circular
// synchronization.
struct Ring {
  // The order matters: states and delegators are checked against the element type, so setElement
  // comes first, and addSyncPart accepts only a synchronization that already exists.
  Ring() {
    model.addType(new test::TokenCell());
    set.setElement("p", "cell", model);
    set.createStateDef("init", {"token", "empty"});
    set.addDelegator("give", "", false);
    set.addCircularSync("r", "");
    set.addSyncPart("r", 0, {"give"});
    set.addSyncPart("r", 1, {"take"});
  }
  // The printed form covers the element, states, delegators and circular synchronizations, so
  // comparing it before and after a refused call shows whether the call left a trace.
  std::string text() const {
    std::ostringstream os;
    set.print(os);
    return os.str();
  }
  ITSModel model;
  // Declared after model and therefore destroyed before it, since the element type was looked up
  // there.
  CircularSet set{"S", 2};
};

TEST(ScalarSet, RefusedAdditionsReportAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<bool(Ring&)> add;
    const char* message;
  };
  const std::vector<Case> cases{
      {"an undeclared element type", [](Ring& r) { return r.set.setElement("q", "nope", r.model); },
       "Unknown net type nope when handling scalar set declaration : scalar[nope] q\n"},
      {"a state name already used", [](Ring& r) { return r.set.createStateDef("init", {"empty"}); },
       "State name init is already used by existing scalar set state :{ instance[0] = token; instance[1] = empty; } "
       "\n when handling createStateDef in type S\n"},
      {"a state the element does not define", [](Ring& r) { return r.set.createUniformStateDef("full", "full"); },
       "Unknown instance state full when attempting to create a Scalar State full\n"},
      {"a delegator name already used", [](Ring& r) { return r.set.addDelegator("give", "x", true); },
       "Trying to add a delegator of name give to type S but this name already corresponds to \n"
       "    ANY delegator give label()  ;\n\n"},
      {"a delegator of no element transition", [](Ring& r) { return r.set.addDelegator("fly", "", true); },
       "Trying to add a delegator of name fly to type S but this name does not correspond to any public transition "
       "of contained type :cell\n"},
      {"a circular synchronization name already used", [](Ring& r) { return r.set.addCircularSync("r", "x"); },
       "Trying to add a circular synchronization of name r to type S but this name already corresponds to \n"
       "     circularSync r label()  cur{give} next{take} ;\n\n"},
      {"parts of an unknown circular synchronization",
       [](Ring& r) {
         return r.set.addSyncPart("z", 1, {"give", "take"});
       },
       "Unknown synchronization z when handling addSyncPart(z,1, [give,take] )\n"},
      {"a part label the element does not offer",
       [](Ring& r) {
         // The first label is valid and the second is not. The list is taken as a whole or not at
         // all, so cur{give} must stay as it was, and only fly is reported.
         return r.set.addSyncPart("r", 0, {"take", "fly"});
       },
       "Unknown event fly when handling addSyncPart(r,0,fly)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new ring for each case, so no case depends on what an earlier one did.
    Ring r;
    const std::string before = r.text();
    CaptureStderr();
    EXPECT_FALSE(c.add(r));
    EXPECT_EQ(GetCapturedStderr(), c.message);
    EXPECT_EQ(r.text(), before);
  }
}

TEST(ScalarSet, TextFormsAndAcceptedAdditions) {
  Ring r;
  // The number of entries is not compared with the size.
  EXPECT_TRUE(r.set.createStateDef("long", {"empty", "empty", "token"}));
  EXPECT_TRUE(r.set.addDelegator("take", "tk", true));
  EXPECT_TRUE(r.set.addCircularSync("back", "b"));
  // The new list replaces the old one: next{take} becomes next{}, whereas appending nothing would
  // have left take in place.
  EXPECT_TRUE(r.set.addSyncPart("r", 1, {}));
  // Circular synchronizations print in the order they were added, r before back. An entry beyond
  // the size, instance[2] in a set of 2, is printed like the others.
  EXPECT_EQ(r.text(),
            "CircularSet cell [2] S {\n\n"
            "    // instance name \n"
            "    instanceName p;\n"
            "    // states definition\n"
            "    state init{ instance[0] = token; instance[1] = empty; }\n"
            "    state long{ instance[0] = empty; instance[1] = empty; instance[2] = token; }\n"
            "    // delegators \n"
            "    ANY delegator give label()  ;\n"
            "    ALL delegator take label(tk)  ;\n"
            "    // circular syncs \n"
            "     circularSync r label()  cur{give} next{} ;\n"
            "     circularSync back label(b)  cur{} next{} ;\n"
            "}\n");

  // With size 0 the uniform definition has nothing to list, yet it is accepted and kept as a state
  // with no entries.
  ScalarSet empty("E", 0);
  empty.setElement("q", "cell", r.model);
  EXPECT_TRUE(empty.createUniformStateDef("init", "token"));
  EXPECT_TRUE(empty.getStates().at("init").empty());
  std::ostringstream os;
  empty.print(os);
  // A plain set prints its size without a space before the bracket and has no section for circular
  // syncs.
  EXPECT_EQ(os.str(),
            "ScalarSet cell[0] E {\n\n"
            "    // instance name \n"
            "    instanceName q;\n"
            "    // states definition\n"
            "    state init{ }\n"
            "    // delegators \n"
            "}\n");
  // No element is set here: printing works without one, and both section headings appear even when
  // nothing follows them.
  CircularSet bare("B", 3);
  std::ostringstream circular;
  bare.print(circular);
  EXPECT_THAT(circular.str(), ::testing::HasSubstr("    // delegators \n    // circular syncs \n}\n"));
}

}  // namespace
}  // namespace its
