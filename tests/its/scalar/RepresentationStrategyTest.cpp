// Representation strategies: the generated types, their instances,
// synchronizations and states.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TokenCell.h"
#include "composite/SpecModel.h"
#include "its/ITSModel.h"
#include "its/composite/Composite.h"
#include "its/scalar/RepresentationStrategy.h"
#include "its/scalar/ScalarSet.h"

namespace its {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A set of n cells named "p" of the element type "cell" of model.
std::shared_ptr<CircularSet> cells(const ITSModel& model, int n) {
  // A caller can still add states, delegators or rings before passing the set on as a const
  // ScalarSet. The element type must already be in model: setElement refuses an unknown one, and
  // its result is not checked here.
  auto set = std::make_shared<CircularSet>("S", n);
  set->setElement("p", "cell", model);
  return set;
}

// Builds the representation of set in a fresh submodel.
struct Built {
  // Kind 1 is depth-recursive, other values are basic. The strategy object lives only in this
  // constructor, so what the tests look at later is copied out here. The width is read after the
  // build and shows any lowering, for example 4 where 5 was asked for 8 elements.
  Built(std::shared_ptr<const ScalarSet> set, int kind, int width) {
    std::unique_ptr<BasicStrategy> strategy;
    if (kind == 1) {
      strategy = std::make_unique<DepthRecStrategy>(set, submodel, width);
    } else {
      strategy = std::make_unique<BasicStrategy>(set, submodel, width);
    }
    // GoogleTest allows one stderr capture at a time, so a Built must not be created while the
    // caller holds one open.
    CaptureStderr();
    top = strategy->buildRepresentation();
    messages = GetCapturedStderr();
    keptWidth = strategy->getWidth();
  }

  std::vector<std::string> typeNames() const {
    std::vector<std::string> names;
    for (const Type* t : submodel.getTypes()) names.push_back(t->getName());
    return names;
  }
  Composite composite(const std::string& name) const { return comptest::compositeOf(*submodel.findType(name)); }
  // "instance:type" for each instance, in order.
  std::string layout(const std::string& name) const {
    std::string text;
    // composite() returns by value, so this local keeps the instances alive for the whole loop.
    const Composite c = composite(name);
    for (const Instance& i : c.getInstances()) {
      text += (text.empty() ? "" : " ") + i.getName() + ":" + i.getType()->getName();
    }
    return text;
  }
  // "name[label] instance.label..." for each synchronization, in order.
  std::vector<std::string> syncs(const std::string& name) const {
    std::vector<std::string> out;
    const Composite c = composite(name);
    for (const Synchronization& s : c.getSynchronizations()) {
      std::string text = s.getName() + "[" + s.label + "]";
      for (const auto& [instance, label] : s.parts) text += " " + instance + "." + label;
      out.push_back(text);
    }
    return out;
  }

  ITSModel submodel;
  std::string top;
  std::string messages;
  int keptWidth;
};

TEST(RepresentationStrategy, GeneratedTypesAndLayouts) {
  struct Case {
    const char* what;
    int kind;
    int n;
    // Elements per group for the basic kind, children per node for the depth-recursive one.
    int width;
    // In order of declaration: a type follows the types it contains, and the last one is the type
    // of the whole set, since back() is compared with the returned name.
    std::vector<std::string> types;
    std::map<std::string, std::string> layouts;
    // The basic kind lowers the width to half of n, but not below 1; the depth-recursive kind
    // keeps what it was given, even 9 for 4 elements.
    int keptWidth;
  };
  // Leftover elements go to the first groups: 10 / 3 gives 3 groups with 1 over, hence 4, 3, 3.
  // For 11 / 4, 2 groups share 3 extras and become 6 and 5. The depth-recursive kind splits again,
  // so the 4 of 4, 3, 3 becomes 2, 1, 1.
  const std::vector<Case> cases{
      {"basic, 10 in groups of 3",
       0,
       10,
       3,
       {"cell", "cell_3", "cell_4", "cell_10"},
       {{"cell_3", "p_0:cell p_1:cell p_2:cell"},
        {"cell_4", "p_0:cell p_1:cell p_2:cell p_3:cell"},
        {"cell_10", "p_0:cell_4 p_1:cell_3 p_2:cell_3"}},
       3},
      {"depth-recursive, 10 with branching 3",
       1,
       10,
       3,
       {"cell", "cell_3", "cell_2", "cell_4", "cell_10"},
       {{"cell_2", "p_0:cell p_1:cell"},
        {"cell_4", "p_0:cell_2 p_1:cell p_2:cell"},
        {"cell_10", "p_0:cell_4 p_1:cell_3 p_2:cell_3"}},
       3},
      {"a single element is a composite of one", 0, 1, 3, {"cell", "cell_1"}, {{"cell_1", "p_0:cell"}}, 1},
      {"depth-recursive, a single element is a composite of one",
       1,
       1,
       3,
       {"cell", "cell_1"},
       {{"cell_1", "p_0:cell"}},
       3},
      {"no element", 0, 0, 1, {"cell", "cell_0"}, {{"cell_0", ""}}, 1},
      {"a width above half the size is lowered, here to 1",
       0,
       3,
       2,
       {"cell", "cell_3"},
       {{"cell_3", "p_0:cell p_1:cell p_2:cell"}},
       1},
      {"a width above half the size is lowered to half",
       0,
       8,
       5,
       {"cell", "cell_4", "cell_8"},
       {{"cell_8", "p_0:cell_4 p_1:cell_4"}},
       4},
      {"more elements left over than groups are spread over the groups",
       0,
       11,
       4,
       {"cell", "cell_5", "cell_6", "cell_11"},
       {{"cell_11", "p_0:cell_6 p_1:cell_5"}},
       4},
      {"depth-recursive with width 1 is flat",
       1,
       5,
       1,
       {"cell", "cell_5"},
       {{"cell_5", "p_0:cell p_1:cell p_2:cell p_3:cell p_4:cell"}},
       1},
      {"depth-recursive wider than the set is flat",
       1,
       4,
       9,
       {"cell", "cell_4"},
       {{"cell_4", "p_0:cell p_1:cell p_2:cell p_3:cell"}},
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ITSModel model;
    model.addType(new test::TokenCell());
    Built built(cells(model, c.n), c.kind, c.width);
    EXPECT_EQ(built.top, c.types.back());
    EXPECT_EQ(built.typeNames(), c.types);
    for (const auto& [type, layout] : c.layouts) EXPECT_EQ(built.layout(type), layout) << type;
    EXPECT_EQ(built.keptWidth, c.keptWidth);
    EXPECT_EQ(built.messages, "");
  }
}

TEST(RepresentationStrategy, SizesOfTypeNames) {
  ITSModel model;
  model.addType(new test::TokenCell());
  ITSModel submodel;
  const BasicStrategy strategy(cells(model, 4), submodel, 2);
  // The size is read from the name alone: cell_12 gives 12 although the set has 4 elements and
  // nothing has been built. The bare element type counts as 1; another name or a suffix that is
  // not a number gives -1.
  EXPECT_EQ(strategy.getTypeSize("cell"), 1);
  EXPECT_EQ(strategy.getTypeSize("cell_12"), 12);
  EXPECT_EQ(strategy.getTypeSize("other"), -1);
  EXPECT_EQ(strategy.getTypeSize("cell_x"), -1);
}

TEST(RepresentationStrategy, DelegatorsAtTheTopAndInGroups) {
  ITSModel model;
  model.addType(new test::TokenCell());
  auto set = cells(model, 4);
  // The last argument selects ALL, one synchronization that fires the instances together. With
  // false it is ANY, one numbered synchronization per instance.
  set->addDelegator("give", "", true);
  set->addDelegator("take", "tk", false);
  Built built(set, 0, 2);
  // A group offers the element transitions under their own names.
  EXPECT_EQ(built.syncs("cell_2"),
            (std::vector<std::string>{"give[give] p_0.give p_1.give", "take0[take] p_0.take", "take1[take] p_1.take"}));
  // The label tk appears only at this level. The top calls a group by the element's own transition
  // name, and 2 choices of group times 2 choices inside reach the 4 elements.
  EXPECT_EQ(built.syncs("cell_4"),
            (std::vector<std::string>{"give[] p_0.give p_1.give", "take0[tk] p_0.take", "take1[tk] p_1.take"}));
  EXPECT_EQ(built.messages, "");
}

TEST(RepresentationStrategy, StatesAtTheTopAndInGroups) {
  ITSModel model;
  model.addType(new test::TokenCell());
  auto set = cells(model, 4);
  set->createStateDef("init", {"token", "empty", "empty", "token"});
  set->createUniformStateDef("idle", "empty");
  // Entry 0 stands for the elements beyond the end of a definition.
  set->createStateDef("short", {"token"});
  set->createStateDef("none", {});
  Built flat(set, 0, 1);
  const auto flatStates = flat.composite("cell_4").getStates();
  EXPECT_EQ(flatStates.at("init"),
            (Composite::StateDef{{"p_0", "token"}, {"p_1", "empty"}, {"p_2", "empty"}, {"p_3", "token"}}));
  EXPECT_EQ(flatStates.at("short"),
            (Composite::StateDef{{"p_0", "token"}, {"p_1", "token"}, {"p_2", "token"}, {"p_3", "token"}}));
  // A definition without entries gives no state.
  EXPECT_EQ(flatStates.count("none"), 0u);

  // Groups of one size share a type: each position of a group has its own
  // state of a definition that is not uniform.
  Built grouped(set, 0, 2);
  const auto top = grouped.composite("cell_4").getStates();
  // The suffix is the number of the group's first element: the groups cover 0-1 and 2-3, so init@0
  // is token, empty and init@2 is empty, token.
  EXPECT_EQ(top.at("init"), (Composite::StateDef{{"p_0", "init@0"}, {"p_1", "init@2"}}));
  // A uniform definition looks the same from both positions, so the groups share one state under
  // the plain name.
  EXPECT_EQ(top.at("idle"), (Composite::StateDef{{"p_0", "idle"}, {"p_1", "idle"}}));
  const auto group = grouped.composite("cell_2").getStates();
  EXPECT_EQ(group.at("init@0"), (Composite::StateDef{{"p_0", "token"}, {"p_1", "empty"}}));
  EXPECT_EQ(group.at("init@2"), (Composite::StateDef{{"p_0", "empty"}, {"p_1", "token"}}));
  EXPECT_EQ(group.at("idle"), (Composite::StateDef{{"p_0", "empty"}, {"p_1", "empty"}}));
  EXPECT_EQ(group.count("none"), 0u);
}

TEST(RepresentationStrategy, RingsAtTheTopAndInGroups) {
  ITSModel model;
  model.addType(new test::TokenCell());
  auto set = cells(model, 4);
  set->addCircularSync("r", "");
  // Part 0 is the side of the current element, part 1 that of its successor: one cell gives while
  // the next one takes.
  set->addSyncPart("r", 0, {"give"});
  set->addSyncPart("r", 1, {"take"});
  set->addCircularSync("t", "tick");
  set->addSyncPart("t", 0, {"give"});
  set->addSyncPart("t", 1, {"give"});
  Built flat(set, 0, 1);
  // Element i is paired with i + 1. The pair that closes the ring, 3 with 0, comes after the inner
  // pairs of both rings.
  EXPECT_EQ(flat.syncs("cell_4"), (std::vector<std::string>{"r0[] p_0.give p_1.take", "r1[] p_1.give p_2.take",
                                                            "r2[] p_2.give p_3.take", "t0[tick] p_0.give p_1.give",
                                                            "t1[tick] p_1.give p_2.give", "t2[tick] p_2.give p_3.give",
                                                            "r3[] p_3.give p_0.take", "t3[tick] p_3.give p_0.give"}));
  // A group offers each side of a ring under a label of its own, even when
  // both sides fire the same element label.
  Built grouped(set, 0, 2);
  // Inside a group only the pair 0-1 is complete. The last element offers its current side as
  // r.cur and the first its successor side as r.next, for the level above to join.
  EXPECT_EQ(grouped.syncs("cell_2"),
            (std::vector<std::string>{"r0[] p_0.give p_1.take", "t0[tick] p_0.give p_1.give", "r.cur[r.cur] p_1.give",
                                      "r.next[r.next] p_0.take", "t.cur[t.cur] p_1.give", "t.next[t.next] p_0.give"}));
  // r0 joins element 1 to element 2, and r1 joins 3 to 0. Pairs inside a group need t_in0 and
  // t_in1 to pass tick upwards, whereas those of r have an empty label and fire privately in the
  // group.
  EXPECT_EQ(
      grouped.syncs("cell_4"),
      (std::vector<std::string>{"r0[] p_0.r.cur p_1.r.next", "t0[tick] p_0.t.cur p_1.t.next", "t_in0[tick] p_0.tick",
                                "t_in1[tick] p_1.tick", "r1[] p_1.r.cur p_0.r.next", "t1[tick] p_1.t.cur p_0.t.next"}));
  EXPECT_EQ(grouped.messages, "");
}

}  // namespace
}  // namespace its
