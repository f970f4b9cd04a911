#include "its/divine/DveVarOrder.h"

#include <memory>

#include "its/gal/GALVarOrderHeuristic.h"
#include "its/gal/force.h"

namespace dve2GAL {

namespace {

// The names, each at its position.
std::vector<std::string> placed(const std::vector<std::string>& names, const std::vector<int>& positions) {
  std::vector<std::string> result(names.size());
  for (std::size_t name = 0; name < names.size(); ++name)
    result[static_cast<std::size_t>(positions[name])] = names[name];
  return result;
}

// The position in `layout` of each of the n names of the index, position 0
// first; empty unless the layout names each of them exactly once.
std::vector<int> layoutPositions(const std::vector<std::string>& layout, const its::NameIndexMap& index,
                                 std::size_t n) {
  if (layout.size() != n) return {};
  std::vector<int> positions(n, -1);
  for (std::size_t p = 0; p < layout.size(); ++p) {
    const auto it = index.find(layout[p]);
    if (it == index.end()) return {};
    int& slot = positions[static_cast<std::size_t>(it->second)];
    // A name the layout repeats leaves another out.
    if (slot >= 0) return {};
    slot = static_cast<int>(p);
  }
  return positions;
}

}  // namespace

std::vector<std::string> dveVarOrder(const its::GAL& gal, int strategy, const std::vector<std::string>& layout) {
  std::vector<std::string> names = its::collectVarNames(gal);
  if (strategy == 10) return names;
  its::NameIndexMap index;
  index.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) index.emplace(names[i], static_cast<int>(i));

  // One list of constraints serves the heuristic's own start and the two
  // layout starts.
  const std::vector<std::unique_ptr<constraint_t>> owned = its::galOrderConstraints(gal, strategy, index);
  std::vector<constraint_t*> constraints;
  constraints.reserve(owned.size());
  for (const auto& c : owned) constraints.push_back(c.get());

  std::vector<int> best = its::galOrderPositions(names, constraints);
  const std::vector<int> fromLayout = layoutPositions(layout, index, names.size());
  if (fromLayout.size() != names.size()) return placed(names, best);

  float bestCost = totalCost(constraints, best);
  std::vector<int> reversed(fromLayout.size());
  for (std::size_t name = 0; name < reversed.size(); ++name)
    reversed[name] = static_cast<int>(reversed.size()) - 1 - fromLayout[name];
  for (const std::vector<int>& start : {fromLayout, reversed}) {
    std::vector<int> refined = forcePositions(constraints, start);
    const float cost = totalCost(constraints, refined);
    if (cost < bestCost) {
      bestCost = cost;
      best = std::move(refined);
    }
  }
  return placed(names, best);
}

}  // namespace dve2GAL
