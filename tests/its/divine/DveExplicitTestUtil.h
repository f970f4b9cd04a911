#pragma once
// Helpers of the explicit-system tests: states printed with names on one
// line, one step of successor generation as text, and the table test of the
// successors of a source's initial state.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_explicit_system.h"

namespace dvetest {

constexpr unsigned oneLineWithNames = divine::dve_explicit_system_t::PRINT_STATE_NAMES |
                                      divine::dve_explicit_system_t::PRINT_VARIABLE_NAMES |
                                      divine::dve_explicit_system_t::PRINT_PROCESS_NAMES;

inline std::string printed(divine::dve_explicit_system_t& system, const divine::byte_state_t& state) {
  std::ostringstream out;
  system.print_state(state, out, oneLineWithNames);
  return out.str();
}

struct Step {
  int code;
  // Per enabled transition: the record, " E" when it carries the error
  // flag, and the successor.
  std::vector<std::string> lines;
};

// Generates into `enabled`, which may hold records of an earlier step.
inline Step stepFrom(divine::dve_explicit_system_t& system, const divine::byte_state_t& state,
                     divine::enabled_trans_list_t& enabled) {
  divine::succ_container_t succs;
  Step step{system.generate_successors(state, succs, enabled), {}};
  EXPECT_EQ(succs.size(), enabled.get_count());
  for (std::size_t i = 0; i < succs.size(); ++i)
    step.lines.push_back(enabled[i].to_string() + (enabled[i].get_erroneous() ? " E " : " ") +
                         printed(system, succs[i]));
  return step;
}

inline Step stepFrom(divine::dve_explicit_system_t& system, const divine::byte_state_t& state) {
  divine::enabled_trans_list_t enabled(system, 0);
  return stepFrom(system, state, enabled);
}

// A source and the step from its initial state.
struct StepCase {
  const char* name;
  const char* source;
  int code;
  std::vector<std::string> lines;
};

inline void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

inline std::string stepCaseName(const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; }

class DveInitialStep : public ::testing::TestWithParam<StepCase> {};

}  // namespace dvetest
