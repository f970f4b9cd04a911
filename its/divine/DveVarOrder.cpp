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

}  // namespace

std::vector<std::string> dveVarOrder(const its::GAL& gal, int strategy, const std::vector<std::string>& layout) {
  std::vector<std::string> heuristic = its::galVarOrderHeuristic(gal, strategy);
  const std::vector<std::string> names = its::collectVarNames(gal);
  if (strategy == 10 || layout.size() != names.size()) return heuristic;
  its::NameIndexMap index;
  index.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) index.emplace(names[i], static_cast<int>(i));
  const bool known =
      std::all_of(layout.begin(), layout.end(), [&](const std::string& n) { return index.count(n) != 0; });
  if (!known) return heuristic;
  const order_t fromLayout = orderOf(layout, index);
  // A name the layout repeats leaves another out.
  if (fromLayout.size() != names.size()) return heuristic;

  const std::vector<std::unique_ptr<constraint_t>> owned = its::galOrderConstraints(gal, strategy, index);
  std::vector<constraint_t*> constraints;
  constraints.reserve(owned.size());
  for (const auto& c : owned) constraints.push_back(c.get());

  order_t best = orderOf(heuristic, index);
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
  std::vector<std::string> result(names.size());
  for (const auto& [name, position] : best)
    result[static_cast<std::size_t>(position)] = names[static_cast<std::size_t>(name)];
  return result;
}

}  // namespace dve2GAL
