/*
 * Checks how the state graph of a DVE property process is split into strongly connected
 * components, and how each component is classed by its accepting states. The parameterised test
 * reads a system with a fixed process P and a varying process Prop, then writes each state number
 * of Prop into one state buffer and asks the decomposition for the component's id and type. Two
 * further tests cover a system without a property and a system object that is read a second time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_explicit_system.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;

namespace {

// The two vectors work together: components[s] is an index into types, so its values must stay
// below types.size(). {1, 2, 0, 0} puts a in component 1, b in 2, and c and d in 0.
struct DecompositionCase {
  const char* name;
  // The body of the property process Prop after its state line.
  const char* property;
  std::vector<int> components;  // by state of Prop
  std::vector<int> types;       // by component
  bool weak;
};

void PrintTo(const DecompositionCase& c, std::ostream* out) { *out << c.name; }

class DveProcessDecomposition : public ::testing::TestWithParam<DecompositionCase> {};

TEST_P(DveProcessDecomposition, ComponentsAndTypesOfThePropertyProcess) {
  const DecompositionCase& c = GetParam();
  dve_explicit_system_t system;
  // The order of the processes matters: Prop is declared second, which makes it process 1 in the
  // offset lookup below. P just flips g between 0 and 1 and does not touch Prop.
  dvetest::readValid(
      system, std::string("byte g;\nprocess P { state s; init s; trans s -> s { effect g = 1 - g; }; }\n") +
                  "process Prop { state a, b, c, d; init a; " + c.property + " }\nsystem async property Prop;\n");
  process_decomposition_t* decomposition = system.get_property_decomposition();
  ASSERT_NE(decomposition, nullptr);
  EXPECT_EQ(decomposition->get_scc_count(), static_cast<int>(c.types.size()));
  byte_state_t state = system.make_initial_state();
  // s is 16 bits wide to match the two bytes copied into the state. The loop visits states that
  // Prop cannot reach as well, since those have a component too.
  for (uint16_t s = 0; s < c.components.size(); ++s) {
    SCOPED_TRACE(s);
    std::memcpy(state.data() + system.get_process_state_offset(1), &s, 2);
    EXPECT_EQ(decomposition->get_scc_id(state), c.components[s]);
    EXPECT_EQ(decomposition->get_scc_type(state), c.types[static_cast<std::size_t>(c.components[s])]);
  }
  for (std::size_t id = 0; id < c.types.size(); ++id) EXPECT_EQ(decomposition->get_scc_type(int(id)), c.types[id]);
  // One past the last component id is answered with -1.
  EXPECT_EQ(decomposition->get_scc_type(int(c.types.size())), -1);
  EXPECT_EQ(decomposition->is_weak(), c.weak);
}

// In UnreachedStatesComeFirst, c and d are never reached from a and share component 0 although no
// cycle joins them; a becomes 1 and b, an accepting self-loop, becomes 2. Where all states are
// reached, numbering starts at 0 with the component of a. The cases that are not weak are those
// with a component that mixes accepting and other states on a cycle, such as c and d in
// ChainOfComponents.
INSTANTIATE_TEST_SUITE_P(
    Cases, DveProcessDecomposition,
    ::testing::Values(DecompositionCase{"CycleOfAcceptingStates",
                                        "accept a, b, c, d; trans a -> b {}, b -> c {}, c -> d {}, d -> a {};",
                                        {0, 0, 0, 0},
                                        {SCC_FULLY_ACCEPTING},
                                        true},
                      DecompositionCase{"CycleThroughOneAcceptingState",
                                        "accept c; trans a -> b {}, b -> c {}, c -> d {}, d -> a {};",
                                        {0, 0, 0, 0},
                                        {SCC_PARTIALLY_ACCEPTING},
                                        false},
                      // Unreached states form component 0; the rest follow in the order
                      // their roots were first visited.
                      DecompositionCase{"UnreachedStatesComeFirst",
                                        "accept b; trans a -> b {}, b -> b {}, c -> d {};",
                                        {1, 2, 0, 0},
                                        {SCC_NON_ACCEPTING, SCC_NON_ACCEPTING, SCC_FULLY_ACCEPTING},
                                        true},
                      DecompositionCase{"SelfLoopOnTheInitialState",
                                        "trans a -> a {};",
                                        {1, 0, 0, 0},
                                        {SCC_NON_ACCEPTING, SCC_NON_ACCEPTING},
                                        true},
                      DecompositionCase{"ChainOfComponents",
                                        "accept d; trans a -> b {}, b -> a {}, b -> c {}, c -> d {}, d -> c {};",
                                        {0, 0, 1, 1},
                                        {SCC_NON_ACCEPTING, SCC_PARTIALLY_ACCEPTING},
                                        false},
                      // Without an acceptance clause no state accepts.
                      DecompositionCase{"NoAcceptanceClause",
                                        "trans a -> b {}, b -> c {}, c -> b {}, c -> d {}, d -> d {};",
                                        {0, 1, 1, 2},
                                        {SCC_NON_ACCEPTING, SCC_NON_ACCEPTING, SCC_NON_ACCEPTING},
                                        true}),
    [](const ::testing::TestParamInfo<DecompositionCase>& info) { return std::string(info.param.name); });

TEST(DveProcessDecompositionQueries, SystemWithoutPropertyHasNone) {
  dve_explicit_system_t system;
  dvetest::readValid(system, "process P { state s; init s; } system async;");
  EXPECT_EQ(system.get_property_decomposition(), nullptr);
}

TEST(DveProcessDecompositionQueries, ReadingAgainReplacesTheDecomposition) {
  dve_explicit_system_t system;
  dvetest::readValid(system,
                     "process P { state s; init s; }\n"
                     "process Q { state a, b; init a; accept a; trans a -> b {}, b -> a {}; }\n"
                     "system async property Q;\n");
  // The decomposition is asked for again after each reading instead of being kept in a variable,
  // because the second reading replaces it. Here a accepts and b does not, and both lie on one
  // cycle, so the first one is not weak.
  ASSERT_NE(system.get_property_decomposition(), nullptr);
  EXPECT_FALSE(system.get_property_decomposition()->is_weak());
  dvetest::readValid(system, "process P { state s; init s; } system async;");
  EXPECT_EQ(system.get_property_decomposition(), nullptr);
}

}  // namespace
