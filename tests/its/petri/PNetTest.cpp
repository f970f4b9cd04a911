// The Petri-net description: its builders with their messages, the refused
// preconditions, and the text forms of nets, transitions and arcs.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "its/petri/PNet.h"

namespace petritest {
namespace {

using its::ArcType;
using its::PNet;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Renders a net through its stream operator. The refusal test uses this text as its picture of the
// net, so a change that the text form does not show would go unnoticed there.
std::string text(const PNet& net) {
  std::ostringstream os;
  os << net;
  return os.str();
}

// Places p and q, transition t (label "l").
PNet base() {
  PNet net("n");
  net.addPlace("p");
  net.addPlace("q");
  net.addTransition("t", "l", its::PTransition::PUBLIC);
  return net;
}

// One row of the table: call runs on a fresh base() net, result is the answer it must give, and
// message is the exact stderr text, empty when nothing may be written.
struct Builder {
  const char* name;
  std::function<bool(PNet&)> call;
  bool result;
  const char* message;
};

class Builders : public ::testing::TestWithParam<Builder> {};

TEST_P(Builders, AnswerAndMessageAndNetUnchangedOnRefusal) {
  const Builder& b = GetParam();
  PNet net = base();
  const std::string before = text(net);
  // The capture opens after the net is built, so the compared output comes from the call alone.
  // GoogleTest allows one open capture of stderr at a time and GetCapturedStderr closes it, so the
  // two must stay paired.
  CaptureStderr();
  EXPECT_EQ(b.call(net), b.result);
  EXPECT_EQ(GetCapturedStderr(), b.message);
  if (!b.result) {
    EXPECT_EQ(text(net), before);
  }
}

// A row's name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    PNet, Builders,
    ::testing::Values(
        Builder{"SecondPlaceOfOneName", [](PNet& n) { return n.addPlace("p"); }, false, ""},
        Builder{"SecondTransitionOfOneName", [](PNet& n) { return n.addTransition("t", "x", 1); }, false, ""},
        Builder{"Arc",
                [](PNet& n) {
                  return n.addArc({"p", 2}, "t", ArcType::IN);
                },
                true, ""},
        Builder{"ArcWithAbsentPlaceAndTransitionReportsThePlace",
                [](PNet& n) {
                  // Both names are absent and the message mentions only z: the place has to be
                  // checked before the transition, the reverse of addHArc below.
                  return n.addArc({"z", 2}, "u", ArcType::OUT);
                },
                false, "Unknown  place z  when attempting to addArc( <z,2>, u,out)\n"},
        Builder{"ArcWithAbsentTransition",
                [](PNet& n) {
                  return n.addArc({"p", 1}, "u", ArcType::TEST);
                },
                false, "Unknown  transition u  when attempting to addArc( <p,1>, u,test)\n"},
        Builder{"HArc",
                [](PNet& n) {
                  return n.addHArc({{"p", 1}, {"q", 2}}, "t", ArcType::INHIBITOR);
                },
                true, ""},
        Builder{"HArcWithoutPlaces", [](PNet& n) { return n.addHArc({}, "t", ArcType::RESET); }, false,
                "empty places list passed to addHArc(t,reset)\n"},
        Builder{"HArcWithAbsentTransitionAndPlaceReportsTheTransition",
                [](PNet& n) {
                  // The text gives only the first place and its weight, with dots for the rest of
                  // the list.
                  return n.addHArc({{"z", 3}, {"p", 1}}, "u", ArcType::IN);
                },
                false, "Unknown  transition u  when attempting to addArc( <[z...],3>, u,in)\n"},
        Builder{"HArcWithAbsentPlace",
                [](PNet& n) {
                  return n.addHArc({{"p", 1}, {"z", 4}}, "t", ArcType::IN);
                },
                false, "Unknown  place z  when attempting to addArc( <[..z..],4>, t,in)\n"},
        Builder{"ArcOnAPlaceWithAnEmptyName",
                [](PNet& n) {
                  // Going through findTransition bypasses the name lookups of the net's addArc, so
                  // the refusal has to come from the transition itself. The result can be used
                  // unchecked because base() adds t.
                  return n.findTransition("t")->addArc({{{"", 1}}, ArcType::IN});
                },
                false, "Arc in of transition t refused: a place name is empty\n"},
        Builder{"ArcWithoutPlaces",
                [](PNet& n) {
                  return n.findTransition("t")->addArc({{}, ArcType::OUT});
                },
                false, "Arc out of transition t refused: it connects no place\n"},
        Builder{"IntervalWithMaxBelowMin", [](PNet& n) { return n.findTransition("t")->setTimeInterval(5, 2); }, false,
                "Time interval [5,2] of transition t refused: expected 0 <= min and (min <= max || max == -1)\n"},
        Builder{"IntervalWithNegativeMin", [](PNet& n) { return n.findTransition("t")->setTimeInterval(-2, 3); }, false,
                "Time interval [-2,3] of transition t refused: expected 0 <= min and (min <= max || max == -1)\n"},
        Builder{"UnboundedInterval", [](PNet& n) { return n.findTransition("t")->setTimeInterval(7, -1); }, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PNet, StateDefinitionKeepsTheFirstMarking) {
  PNet net = base();
  EXPECT_TRUE(net.updateStateDef("s", "p", 1));
  EXPECT_FALSE(net.updateStateDef("s", "p", 2));
  // The answer tells whether the state is new, not whether the value was stored: this call returns
  // false, yet its 3 is there afterwards. Nor does the place have to exist, as base() has only p
  // and q.
  EXPECT_FALSE(net.updateStateDef("s", "anything", 3));
  EXPECT_EQ(net.getStates().at("s").at("p"), 1);
  EXPECT_EQ(net.getStates().at("s").at("anything"), 3);
}

TEST(PNet, TextForm) {
  PNet net("net");
  for (const char* p : {"p1", "p2", "a"}) net.addPlace(p);
  // States, and the places in them, come out sorted by name whatever the order of these calls:
  // empty precedes s1, and a precedes p2. The place list keeps the order of addition.
  net.updateStateDef("s1", "p2", 3);
  net.updateStateDef("s1", "a", 1);
  net.updateStateDef("empty", "x", 0);
  net.addTransition("t", "lab", its::PTransition::PUBLIC);
  net.addHArc({{"p1", 1}, {"p2", 2}}, "t", ArcType::IN);
  // A reset arc is printed without its weight.
  net.addArc({"a", 1}, "t", ArcType::RESET);
  net.addHArc({{"a", 1}, {"p1", 1}}, "t", ArcType::RESET);
  net.addTransition("u", "", its::PTransition::PRIVATE);
  // A maximum of -1 means no upper bound and is printed as inf; t, which gets no interval, has no
  // brackets at all.
  net.findTransition("u")->setTimeInterval(2, -1);
  // A value outside the named arc kinds is accepted here, and the text calls it unknown.
  net.addArc({"p1", 4}, "u", static_cast<ArcType>(7));
  net.addTransition("v", "x", 2);
  net.findTransition("v")->setTimeInterval(0, 5);
  net.addArc({"a", 1}, "v", ArcType::INHIBITOR);
  net.addArc({"a", 2}, "v", ArcType::TEST);
  net.addArc({"p2", 3}, "v", ArcType::OUT);

  EXPECT_EQ(text(net),
            "TPNet net {\n"
            "\n"
            "    // places definition\n"
            "    place p1 ;\n"
            "    place p2 ;\n"
            "    place a ;\n"
            "    // states definition\n"
            "    state empty{ x = 0; }\n"
            "    state s1{ a = 1; p2 = 3; }\n"
            "\n"
            "    // transitions definition\n"
            "    public transition t label \"lab\" {\n"
            "      in p1(1) , p2(2)  ;\n"
            "      reset a ;\n"
            "      reset a, p1 ;\n"
            "    }\n"
            "    private transition u label \"\"[ 2,inf ] {\n"
            "      unknown p1(4)  ;\n"
            "    }\n"
            "    private transition v label \"x\"[ 0,5 ] {\n"
            "      inhibitor a(1)  ;\n"
            "      test a(2)  ;\n"
            "      out p2(3)  ;\n"
            "    }\n"
            "}\n");

  // A copy is a whole net of its own.
  PNet copy = net;
  // The change comes after the copy, so the copy must still have just p1, p2 and a. Its
  // transitions must have been copied too, with the three arcs of v.
  net.addPlace("later");
  EXPECT_EQ(copy.getPlaces().size(), 3u);
  EXPECT_EQ(copy.findTransition("v")->getArcs().size(), 3u);
}

TEST(PNet, EmptyNetText) {
  EXPECT_EQ(text(PNet("m")),
            "TPNet m {\n\n    // places definition\n    // states definition\n\n    // transitions definition\n}\n");
}

}  // namespace
}  // namespace petritest
