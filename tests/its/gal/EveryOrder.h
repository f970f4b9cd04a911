#pragma once
// A GAL model run by the engine in every variable order, or in a sample of
// them, and compared with the explicit interpreter (ReferenceInterpreter.h):
// where reachable states meet errors, the engine must raise one of them,
// with its text; elsewhere it must reach the interpreter's states.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTestUtil.h"
#include "ReferenceInterpreter.h"
#include "its/Ordering.h"

namespace galtest {

// The model's names in every order, or in at most `orders` of them evenly
// spread over the orders in lexicographic order, each handed to check with
// the model loaded afresh and set to that order.
template <typename Check>
void forEveryOrder(const std::string& text, Check check, std::size_t orders = 0) {
  its::Labels names;
  {
    const LoadedModel m(text);
    for (std::size_t i = 0; i < m.order().size(); ++i) names.push_back(m.order().getLabel(i));
  }
  std::sort(names.begin(), names.end());
  std::size_t all = 1;
  for (std::size_t n = 2; n <= names.size(); ++n) all *= n;
  const std::size_t stride = orders == 0 || all <= orders ? 1 : all / orders;
  std::size_t k = 0;
  do {
    if (k++ % stride != 0) continue;
    LoadedModel m(text);
    ASSERT_TRUE(m.model.findType(m.gal->getName())->setVarOrder(names));
    SCOPED_TRACE(::testing::PrintToString(names));
    check(m);
  } while (std::next_permutation(names.begin(), names.end()));
}

// The interpreter's answer for a model, and the orders in which the engine
// answers otherwise, each described.
struct OrderComparison {
  ReferenceInterpreter::Answer expected;
  std::size_t compared = 0;
  std::vector<std::string> differences;

  // The number of differing orders and the first few differences.
  std::string summary() const {
    std::string text = "differs";
    if (compared > 0)
      text += " in " + std::to_string(differences.size()) + " of " + std::to_string(compared) + " orders";
    for (std::size_t k = 0; k < differences.size() && k < 3; ++k) text += "\n  " + differences[k];
    return text;
  }
};

inline std::string describeAnswer(const ReferenceInterpreter::Answer& answer) {
  if (answer.errors.empty()) return std::to_string(answer.states.size()) + " states";
  std::string text = "the error";
  for (const std::string& e : answer.errors) text += (text == "the error" ? " \"" : " or \"") + e + "\"";
  return text;
}

// How the engine's answer in the model's order differs from the expected
// one, if it does.
inline std::optional<std::string> engineDifference(const ReferenceInterpreter::Answer& expected, LoadedModel& m) {
  std::ostringstream got;
  try {
    const its::State reach = m.model.computeReachable(true);
    const StateSet states = m.decode(reach, ReferenceInterpreter(*m.gal).space());
    if (expected.errors.empty() && states == expected.states &&
        reach.count_states() == static_cast<long double>(states.size()))
      return std::nullopt;
    got << "counts " << reach.count_states() << " states";
  } catch (const std::overflow_error& e) {
    if (expected.errors.count(e.what()) != 0) return std::nullopt;
    got << "raises \"" << e.what() << "\"";
  }
  return got.str() + " where the interpreter gives " + describeAnswer(expected);
}

// Compares the model in every order (or in `orders` of them) with the
// interpreter, which reads the conditions as written when they are given.
// A model that loading refuses with an overflow differs in every order.
inline OrderComparison compareInEveryOrder(const std::string& text, std::size_t orders = 0,
                                           const WrittenConditions* written = nullptr) {
  OrderComparison c;
  try {
    const LoadedModel m(text);
    c.expected = written ? ReferenceInterpreter(*m.gal, *written).explore() : ReferenceInterpreter(*m.gal).explore();
  } catch (const std::overflow_error& e) {
    c.differences.push_back(std::string("loading raises \"") + e.what() + "\"");
    return c;
  }
  forEveryOrder(
      text,
      [&](LoadedModel& m) {
        ++c.compared;
        if (const auto d = engineDifference(c.expected, m)) {
          std::ostringstream order;
          for (std::size_t i = 0; i < m.order().size(); ++i) order << (i == 0 ? "" : " ") << m.order().getLabel(i);
          c.differences.push_back("in the order " + order.str() + ": " + *d);
        }
      },
      orders);
  return c;
}

// Checks that the model gives the interpreter's answer in every order (or in
// `orders` of them). Answers the number of states, or nothing where
// reachable states meet an error.
inline std::optional<std::size_t> expectTheInterpretersAnswer(const std::string& text, std::size_t orders = 0,
                                                              const WrittenConditions* written = nullptr) {
  const OrderComparison c = compareInEveryOrder(text, orders, written);
  EXPECT_TRUE(c.differences.empty()) << c.summary();
  if (!c.expected.errors.empty()) return std::nullopt;
  return c.expected.states.size();
}

}  // namespace galtest
