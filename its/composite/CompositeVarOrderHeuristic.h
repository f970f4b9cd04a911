#pragma once
// The initial order of a composite's instances: instances that a
// synchronization moves together should stand close together. Every
// synchronization label yields locality constraints over the sets of
// instances it moves, following the labels it calls through "self" parts, and
// FORCE rearranges the instances to lower their total cost.

#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "its/Labels.h"

namespace its {

class Composite;

// A set of instance indices: a one-level DDD over variable 0 with one arc per
// index (GDDD::null is the empty set). Hash-consing makes equal sets one node.
using IndexSet = DDD;
// Per label, one entry per distinct synchronization carrying it: the indices
// its instance parts name and the labels its "self" parts call.
using LabelCallMap = std::map<std::string, std::set<std::pair<IndexSet, std::set<std::string>>>>;
// The closure of each label resolved so far.
using LabelClosures = std::map<std::string, std::set<IndexSet>>;

// The most instances whose order can be computed: index sets hold instance
// indices as DDD values, and a larger index would wrap around.
inline constexpr std::size_t maxOrderedInstances = static_cast<std::size_t>(std::numeric_limits<DDD::val_t>::max()) + 1;

// The instance names in the chosen order. Strategy 10 keeps the name order
// without constraints; every other strategy is handed to the constraints'
// cost (4, 6 and 8: squared distances). Writes the number of constraints on
// standard error. A "self" part calling a label that no synchronization
// carries, labels that call one another in a cycle, more instances than DDD
// values can index, and more than a million sets of instances for one label
// or for the composite end the process with exit code 1.
Labels compositeVarOrderHeuristic(const Composite& composite, int strategy);

// The instance names sorted with varNameLess.
Labels getSortedInstanceNames(const Composite& composite);

// The index sets a label moves: each of its own sets, and each of them united
// with every set of the closure of one label it calls. Memoised in closures.
// `inProgress` holds the labels whose closure is being resolved, outermost
// first.
const std::set<IndexSet>& resolveLabelCalls(const std::string& label, const LabelCallMap& calls,
                                            LabelClosures& closures, std::vector<std::string>& inProgress);

}  // namespace its
