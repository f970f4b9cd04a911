#include "its/gal/force.h"

#include <algorithm>
#include <utility>

#include "ddd/Check.h"

namespace {

// A constraint naming a variable outside the order is a broken client
// invariant: stop rather than read a missing entry.
int positionOf(const order_t& o, int var) {
  auto it = o.find(var);
  QV_CHECK(it != o.end());
  return it->second;
}

// Sum of proposal x weight + offset per variable over the constraints kept by
// `keep`, in list order and increasing variable index (float addition is not
// associative, so the order is fixed). A variable whose sum is exactly 0,
// unconstrained ones included, takes its current position. When `weightSums`
// is given, the weights of the kept constraints are added to it.
template <typename Keep>
locations_t proposedSums(const std::vector<constraint_t*>& constraints, const order_t& o, Keep keep,
                         locations_t* weightSums) {
  locations_t newLoc;
  for (const constraint_t* c : constraints) {
    if (!keep(c)) continue;
    const locations_t proposal = c->proposePositions(o);
    for (int v : c->variables) {
      auto p = proposal.find(v);
      const float proposed = p == proposal.end() ? 0.0f : p->second;
      float& slot = newLoc[v];
      slot = (proposed * c->weight + c->offset) + slot;
      if (weightSums) (*weightSums)[v] += c->weight;
    }
  }
  for (const auto& [v, pos] : o) {
    float& slot = newLoc[v];
    if (slot == 0.0f) slot = static_cast<float>(pos);
  }
  QV_CHECK(newLoc.size() == o.size());
  return newLoc;
}

order_t rankWeighted(locations_t newLoc, const locations_t& weightSums) {
  for (const auto& [v, s] : weightSums) {
    if (s != 0.0f) newLoc[v] /= s;
  }
  return rankByLocation(newLoc);
}

float meanPosition(const std::set<int>& vars, const order_t& o) {
  float sum = 0.0f;
  for (int v : vars) sum += static_cast<float>(positionOf(o, v));
  return sum / static_cast<float>(vars.size());
}

float squaredDistances(const std::set<int>& vars, const order_t& o) {
  if (vars.empty()) return 0.0f;
  const float m = meanPosition(vars, o);
  float sum = 0.0f;
  for (int v : vars) {
    const float d = static_cast<float>(positionOf(o, v)) - m;
    sum += d * d;
  }
  return sum;
}

bool usesSquaredCost(int strategy) { return strategy == 4 || strategy == 6 || strategy == 8; }

locations_t centreProposal(const std::set<int>& vars, const order_t& o) {
  locations_t proposal;
  if (vars.empty()) return proposal;
  const float m = meanPosition(vars, o);
  for (int v : vars) proposal[v] = m;
  return proposal;
}

}  // namespace

order_t forceStep(const std::vector<constraint_t*>& constraints, const order_t& o, const locations_t& weightSums) {
  return rankWeighted(proposedSums(
                          constraints, o, [](const constraint_t*) { return true; }, nullptr),
                      weightSums);
}

order_t forceStepOnCostly(const std::vector<constraint_t*>& constraints, const order_t& o) {
  locations_t weightSums;
  locations_t newLoc = proposedSums(
      constraints, o, [&o](const constraint_t* c) { return c->cost(o) != 0.0f; }, &weightSums);
  return rankWeighted(std::move(newLoc), weightSums);
}

float totalCost(const std::vector<constraint_t*>& constraints, const order_t& o) {
  float total = 0.0f;
  for (const constraint_t* c : constraints) total += c->cost(o) * c->weight;
  return total;
}

order_t rankByLocation(const locations_t& loc) {
  std::vector<std::pair<int, float>> ranked(loc.begin(), loc.end());
  std::sort(ranked.begin(), ranked.end(),
            [](const std::pair<int, float>& x, const std::pair<int, float>& y) { return x.second < y.second; });
  order_t result;
  int pos = 0;
  for (const auto& entry : ranked) result[entry.first] = pos++;
  return result;
}

locations_t locationsFromOrder(const order_t& o) {
  locations_t loc;
  for (const auto& [v, pos] : o) loc[v] = static_cast<float>(pos);
  return loc;
}

order_t force(const std::vector<constraint_t*>& constraints, const order_t& o) {
  locations_t weightSums;
  for (const constraint_t* c : constraints) {
    for (int v : c->variables) weightSums[v] += c->weight;
  }
  order_t result = o;
  const size_t n = o.size();
  for (size_t iter = 0; iter < n; ++iter) {
    order_t a = forceStep(constraints, result, weightSums);
    if (!constraints.empty() && totalCost(constraints, a) < totalCost(constraints, result)) {
      result = std::move(a);
      continue;
    }
    order_t b = forceStepOnCostly(constraints, result);
    if (constraints.empty()) break;
    if (totalCost(constraints, b) < totalCost(constraints, result)) {
      result = std::move(b);
      continue;
    }
    break;
  }
  return result;
}

namespace its {

float LocalityEdge::cost(const order_t& o) const {
  if (usesSquaredCost(strategy)) return squaredDistances(variables, o);
  if (variables.empty()) return 0.0f;
  int lo = positionOf(o, *variables.begin());
  int hi = lo;
  for (int v : variables) {
    const int p = positionOf(o, v);
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  return static_cast<float>(hi) - static_cast<float>(lo);
}

locations_t LocalityEdge::proposePositions(const order_t& o) const { return centreProposal(variables, o); }

float QueryEdge::cost(const order_t& o) const {
  const int pa = positionOf(o, a);
  const int pb = positionOf(o, b);
  return pa < pb ? 0.0f : static_cast<float>(pa - pb);
}

locations_t QueryEdge::proposePositions(const order_t& o) const {
  const int pa = positionOf(o, a);
  const int pb = positionOf(o, b);
  locations_t proposal;
  if (pa < pb) {
    proposal[a] = static_cast<float>(pa);
    proposal[b] = static_cast<float>(pb);
  } else {
    proposal[a] = static_cast<float>(pb);
    proposal[b] = static_cast<float>(pa);
  }
  return proposal;
}

float CLocalityEdge::cost(const order_t& o) const {
  if (usesSquaredCost(strategy)) return squaredDistances(variables, o);
  float highest = -1.0f;
  float lowest = static_cast<float>(o.size());
  for (int v : variables) {
    const float p = static_cast<float>(positionOf(o, v));
    highest = std::max(highest, p);
    lowest = std::min(lowest, p);
  }
  return 2.0f * highest - lowest;
}

locations_t CLocalityEdge::proposePositions(const order_t& o) const { return centreProposal(variables, o); }

}  // namespace its
