/*
 * Turns the synchronizations of a composite into sets of instance indices and lets FORCE place the
 * instances from them. Names are sorted first, so an index is a rank in that order. One pass
 * records, per label, the indices its parts name and the labels its self parts call; a memoised
 * recursion then expands those calls into closed sets. Each set reached from a label that no self
 * part calls becomes one locality edge, and the positions FORCE returns are read back into names.
 * Failures met on the way end the process instead of giving a partial order.
 */
#include "its/composite/CompositeVarOrderHeuristic.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "ddd/Check.h"
#include "ddd/FatalStop.h"
#include "its/LabelFrame.h"
#include "its/composite/Composite.h"
#include "its/gal/GALVarOrderHeuristic.h"
#include "its/gal/force.h"

namespace its {
namespace {

constexpr int noConstraintStrategy = 10;

// Most sets of instances the constraints may name, for one label and for the
// whole composite. Labels that call others through self parts multiply their
// sets: a chain of n labels, each carried by one synchronization that moves
// an instance and one that does not, gives 2^n, from a text of 2n lines.
constexpr std::size_t maxOrderingSets = 1000000;

// "a" -> "b" -> "c": the labels called one through the other, outermost first.
std::string chainOf(const std::vector<std::string>& labels) {
  std::string chain;
  for (const std::string& l : labels) chain += (chain.empty() ? "\"" : " -> \"") + l + "\"";
  return chain;
}

// The cast would wrap for an index past the range of DDD::val_t, so the instance limit has to be
// checked before the first set is built.
IndexSet singleton(int index) { return GDDD(0, static_cast<DDD::val_t>(index), GDDD::one); }

std::set<int> members(const IndexSet& set) {
  std::set<int> out;
  for (auto arc = set.arcs_begin(); arc != set.arcs_end(); ++arc) out.insert(arc->first);
  return out;
}

// Parts (p, a), (q, b) and (self, c) give one entry: the set of the indices of p and q, with the
// called labels {c}. `called` gathers the labels of self parts over all synchronizations, which
// later tells the starting labels from those reached through others.
LabelCallMap collectLabelCalls(const Composite& composite, const std::map<std::string, int>& varToInt,
                               std::set<std::string>& called) {
  LabelCallMap calls;
  for (const Synchronization& sync : composite.getSynchronizations()) {
    IndexSet indices = GDDD::null;
    std::set<std::string> labels;
    for (const auto& [instance, label] : sync.parts) {
      if (instance == selfInstance) {
        labels.insert(label);
        called.insert(label);
        continue;
      }
      const auto vi = varToInt.find(instance);
      QV_CHECK_REPORT(vi != varToInt.end(), "Could not access index of variable :" + instance);
      indices = indices + singleton(vi->second);
    }
    // Runs for a synchronization without parts too, so each carried label has an entry and
    // resolveLabelCalls does not take it for a missing one. The set drops a second synchronization
    // with the same indices and calls.
    calls[sync.label].emplace(indices, labels);
  }
  return calls;
}

}  // namespace

Labels getSortedInstanceNames(const Composite& composite) {
  Labels names;
  for (const Instance& instance : composite.getInstances()) names.push_back(instance.getName());
  std::sort(names.begin(), names.end(), varNameLess);
  return names;
}

// If a moves {0} and calls b, and b moves {1} or {2}, the closure of a is {0}, {0,1}, {0,2}. The
// reference returned points into `closures` and survives later insertions, since std::map does not
// move its elements.
const std::set<IndexSet>& resolveLabelCalls(const std::string& label, const LabelCallMap& calls,
                                            LabelClosures& closures, std::vector<std::string>& inProgress) {
  if (const auto memo = closures.find(label); memo != closures.end()) return memo->second;
  const auto entries = calls.find(label);
  if (entries == calls.end()) {
    fatal_stop("could not access labcallmap for label \"" + label + "\". Fatal error.");
  }
  // A label that calls itself, directly or through others, would need its
  // own closure to build its closure.
  const bool cycle = std::find(inProgress.begin(), inProgress.end(), label) != inProgress.end();
  // Pushed before the cycle is reported, so that the chain in the message shows the repeated label
  // at both ends, as in "a" -> "b" -> "a".
  inProgress.push_back(label);
  if (cycle) {
    fatal_stop("Synchronizations of label \"" + label + "\" call that label again through self parts (" +
               chainOf(inProgress) + "): labels that call one another in a cycle cannot be ordered.");
  }
  std::set<IndexSet> result;
  const auto add = [&](const IndexSet& set) {
    // Only a set that is new can raise the count, and testing at each insertion stops the
    // expansion while it grows, before memory is exhausted by a closure of exponential size.
    if (result.insert(set).second && result.size() > maxOrderingSets) {
      fatal_stop("Synchronizations of label \"" + label + "\" move more than " + std::to_string(maxOrderingSets) +
                 " sets of instances through self parts (" + chainOf(inProgress) +
                 "): the variable order cannot be computed for so many.");
    }
  };
  for (const auto& [indices, calledLabels] : entries->second) {
    add(indices);
    for (const std::string& f : calledLabels) {
      for (const IndexSet& more : resolveLabelCalls(f, calls, closures, inProgress)) add(indices + more);
    }
  }
  inProgress.pop_back();
  return closures[label] = std::move(result);
}

Labels compositeVarOrderHeuristic(const Composite& composite, int strategy) {
  const Labels names = getSortedInstanceNames(composite);
  // Decided before the instance limit is tested: the name order needs no index sets, so it is
  // available for a composite of any size.
  if (strategy == noConstraintStrategy) return names;

  if (names.size() > maxOrderedInstances) {
    fatal_stop("Composite " + composite.getName() + " has " + std::to_string(names.size()) +
               " instances: its variable order can be computed for at most " + std::to_string(maxOrderedInstances) +
               ".");
  }
  std::map<std::string, int> varToInt;
  for (std::size_t i = 0; i < names.size(); ++i) varToInt[names[i]] = static_cast<int>(i);

  std::set<std::string> called;
  const LabelCallMap calls = collectLabelCalls(composite, varToInt, called);

  std::vector<std::unique_ptr<constraint_t>> owned;
  LabelClosures closures;
  std::vector<std::string> inProgress;
  for (const auto& entry : calls) {
    // A called label gives no edges of its own: its sets count only as joined to those of its
    // callers.
    if (called.count(entry.first) != 0) continue;
    for (const IndexSet& indices : resolveLabelCalls(entry.first, calls, closures, inProgress)) {
      owned.push_back(std::make_unique<CLocalityEdge>(members(indices), strategy));
    }
    // Tested once per label, so `owned` can pass the limit by at most one closure, which
    // resolveLabelCalls bounds by the same number.
    if (owned.size() > maxOrderingSets) {
      fatal_stop("Composite " + composite.getName() + " has more than " + std::to_string(maxOrderingSets) +
                 " ordering constraints: its variable order can be computed for at most " +
                 std::to_string(maxOrderingSets) + ".");
    }
  }
  std::cerr << "built " << owned.size() << " ordering constraints for composite." << std::endl;

  order_t initial;
  for (std::size_t i = 0; i < names.size(); ++i) initial[static_cast<int>(i)] = static_cast<int>(i);
  // FORCE works on raw pointers; `owned` keeps the edges alive and must outlast the call.
  std::vector<constraint_t*> constraints;
  for (const auto& c : owned) constraints.push_back(c.get());
  const order_t chosen = force(constraints, initial);

  Labels result(names.size());
  // With names a, b, c and positions 0 -> 2, 1 -> 0, 2 -> 1 the result is b, c, a. The positions
  // must be a permutation of 0 to n - 1, or a slot would stay empty.
  for (const auto& [index, position] : chosen) result[position] = names[index];
  return result;
}

}  // namespace its
