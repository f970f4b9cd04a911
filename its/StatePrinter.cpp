/*
 * Prints a state set as bracketed lists of name=value and returns how many states were written, up
 * to a limit. A depth-first walk carries the text of the path so far as a prefix and writes it on
 * reaching a terminal. The DDD form writes one state per line; the SDD form writes groups of
 * states, with a set of values per variable. Variables whose only value is 0 are left out of the
 * text.
 */
#include "its/StatePrinter.h"

#include <climits>
#include <ostream>
#include <string>

#include "ddd/Check.h"
#include "ddd/DDD.h"
#include "ddd/SDD.h"
#include "its/Ordering.h"

namespace its {
namespace {

int walkDDD(const GDDD& node, const std::string& prefix, int budget, std::ostream& os, const VarOrder& order) {
  if (node == GDDD::one) {
    os << "[ " << prefix << "]" << std::endl;
    return 1;
  }
  if (node == GDDD::top) {
    os << "[ " << prefix << "T ]" << std::endl;
    return 1;
  }
  if (node == GDDD::null) {
    os << "[ " << prefix << "0 ]" << std::endl;
    return 0;
  }
  const std::string& name = order.getLabel(node.get_variable());
  int count = 0;
  for (const DDD::edge_t* arc = node.arcs_begin(); arc != node.arcs_end(); ++arc) {
    // A zero adds nothing to the prefix, so a state with every variable at 0 prints as "[ ]".
    if (arc->first != 0) {
      count += walkDDD(arc->second, prefix + name + "=" + std::to_string(arc->first) + " ", budget - count, os, order);
    } else {
      count += walkDDD(arc->second, prefix, budget - count, os, order);
    }
    // Tested after the arc is walked, so a limit of 0 still prints one state. With a budget of 3,
    // a first son that prints 2 leaves 1 for the next.
    if (count >= budget) {
      break;
    }
  }
  return count;
}

// The values of a one-level DDD as "{1,2}".
std::string valueList(const GDDD& values) {
  std::string text = "{";
  for (const DDD::edge_t* arc = values.arcs_begin(); arc != values.arcs_end(); ++arc) {
    if (arc != values.arcs_begin()) {
      text += ",";
    }
    text += std::to_string(arc->first);
  }
  return text + "}";
}

// Counts in long double: a group may stand for more states than an int holds.
long double walkSDD(const GSDD& node, const std::string& prefix, long double budget, long double multiplicity,
                    std::ostream& os, const VarOrder& order) {
  if (node == GSDD::one) {
    os << "[ " << prefix << "]";
    // The whole group counts at once: a={0,1} b={1,2,3} returns 2 * 3 = 6, even under a limit of
    // 2.
    return multiplicity;
  }
  if (node == GSDD::top) {
    os << "[ " << prefix << "T ]";
    return multiplicity;
  }
  if (node == GSDD::null) {
    os << "[ " << prefix << "0 ]";
    return 0;
  }
  const std::string& name = order.getLabel(node.get_variable());
  long double count = 0;
  for (GSDD::const_iterator arc = node.arcs_begin(); arc != node.arcs_end(); ++arc) {
    const DDD* values = dynamic_cast<const DDD*>(arc->first);
    QV_CHECK(values != nullptr);
    const int n = values->arc_count();
    // Only the lone value 0 is hidden; a set such as {0,1} is printed, zero included.
    if (n != 1 || values->arcs_begin()->first != 0) {
      count += walkSDD(arc->second, prefix + name + "=" + valueList(*values) + " ", budget - count, multiplicity * n,
                       os, order);
    } else {
      count += walkSDD(arc->second, prefix, budget - count, multiplicity, os, order);
    }
    if (count >= budget) {
      break;
    }
  }
  return count;
}

}  // namespace

int printDDDStates(const State& states, std::ostream& os, int limit, const VarOrder* order) {
  QV_CHECK(order != nullptr);
  if (states == GSDD::null) {
    os << "EmptySet";
    return 0;
  }
  QV_CHECK(states.arcs_begin() != states.arcs_end());
  // An SDD merges arcs that share a son, so the single arc to one carries all the states in one
  // DDD.
  QV_CHECK(states.arcs_begin()->second == GSDD::one);
  const DDD* values = dynamic_cast<const DDD*>(states.arcs_begin()->first);
  QV_CHECK(values != nullptr);
  return walkDDD(*values, "", limit, os, *order);
}

// An empty set prints "[ 0 ]" here, not "EmptySet", and also returns 0.
int printSDDStates(const State& states, std::ostream& os, int limit, const VarOrder* order) {
  QV_CHECK(order != nullptr);
  const long double count = walkSDD(states, "", limit, 1, os, *order);
  // Clamped first, because converting a long double beyond the range of int is undefined.
  return count > static_cast<long double>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

}  // namespace its
