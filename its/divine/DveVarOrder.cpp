#include "its/divine/DveVarOrder.h"

#include <algorithm>
#include <memory>

#include "its/gal/GALVarOrderHeuristic.h"
#include "its/gal/force.h"

namespace dve2GAL {

namespace {

// The order of `sequence`, position 0 first, over the name indices.
order_t orderOf(const std::vector<std::string>& sequence, const its::NameIndexMap& index) {
  order_t order;
  for (std::size_t p = 0; p < sequence.size(); ++p) order.emplace(index.at(sequence[p]), static_cast<int>(p));
  return order;
}

// The order of the positions of the names 0, 1, ...
order_t orderOf(const std::vector<int>& positions) {
  order_t order;
  for (std::size_t name = 0; name < positions.size(); ++name) order.emplace_hint(order.end(), name, positions[name]);
  return order;
}

// The names, each at its position.
std::vector<std::string> placed(const std::vector<std::string>& names, const order_t& order) {
  std::vector<std::string> result(names.size());
  for (const auto& [name, position] : order)
    result[static_cast<std::size_t>(position)] = names[static_cast<std::size_t>(name)];
  return result;
}

// Whether every name of `layout` is one of the index.
bool allKnown(const std::vector<std::string>& layout, const its::NameIndexMap& index) {
  return std::all_of(layout.begin(), layout.end(), [&](const std::string& n) { return index.count(n) != 0; });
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

  order_t best = orderOf(its::galOrderPositions(names, constraints));
  if (layout.size() != names.size() || !allKnown(layout, index)) return placed(names, best);
  order_t fromLayout = orderOf(layout, index);
  // A name the layout repeats leaves another out.
  if (fromLayout.size() != names.size()) return placed(names, best);

  float bestCost = totalCost(constraints, best);
  std::vector<std::string> reversed(layout.rbegin(), layout.rend());
  for (const order_t& start : {fromLayout, orderOf(reversed, index)}) {
    order_t refined = force(constraints, start);
    const float cost = totalCost(constraints, refined);
    if (cost < bestCost) {
      bestCost = cost;
      best = std::move(refined);
    }
  }
  return placed(names, best);
}

}  // namespace dve2GAL
