#pragma once
// FORCE: the centre-of-gravity refinement of a variable order. Constraints tie
// variables together with a weight; each step moves every variable to the
// weighted mean of the locations its constraints propose, then ranks the
// locations back into positions. A step is kept only when it lowers the total
// weighted cost. FORCE knows nothing of GAL: the GAL and composite heuristics
// feed it their own constraint kinds.
//
// Every location sum is single-precision and formed in a fixed order (the
// constraint list, then increasing variable index), so a given list and order
// always yield the same result.

#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

// Variable index -> position (0 .. n-1 without gaps in every order FORCE builds).
using order_t = std::map<int, int>;
// Variable index -> real-valued location.
using locations_t = std::map<int, float>;

// An ordering constraint over some variable indices. Clients allocate
// constraints with new, hand FORCE a list of pointers and delete them after.
// Every variable a constraint names must be a key of the order given to FORCE.
class constraint_t {
 public:
  // The variables in any order, repeats allowed.
  explicit constraint_t(std::vector<int> vars);
  explicit constraint_t(const std::set<int>& vars) : variables(vars.begin(), vars.end()) {}
  virtual ~constraint_t() = default;

  // The constraint's cost under the order (lower is better).
  virtual float cost(const order_t& o) const = 0;
  // A location for each of the constraint's variables under the order.
  virtual locations_t proposePositions(const order_t& o) const = 0;

  // The same two over dense positions: pos[v] is the position of variable v,
  // for the variables 0 .. pos.size()-1, and `vars` lists `variables` in
  // increasing order. FORCE works on these when the order it is given has
  // exactly those variables: map lookups and a map per proposal would make
  // each step cost n log n allocations, and it flattens every variable set
  // once, because walking the sets again at every step costs more than the
  // arithmetic. The proposals come one per variable of `vars`, in its order
  // (0 where there is none). The defaults go through the map forms above.
  virtual float denseCost(std::span<const int> vars, const std::vector<int>& pos) const;
  virtual void proposeDense(std::span<const int> vars, const std::vector<int>& pos,
                            std::vector<float>& proposals) const;

  // In increasing order, each once. A sorted array rather than a set: a
  // large model has a constraint per transition, and a set would cost a node
  // per variable of each to build and to free.
  std::vector<int> variables;
  // Multiplies the cost in the total and the proposals in a step.
  float weight = 1.0f;
  // Added to every weighted proposal in a step.
  float offset = 0.0f;
};

// The refined order; `o` is left unchanged. An empty list returns `o`.
order_t force(const std::vector<constraint_t*>& constraints, const order_t& o);

// force() over dense positions: start[v] is the position of variable v, for
// the variables 0 .. start.size()-1, the only ones the constraints name; the
// refined positions, the same as force() gives on the order they form.
std::vector<int> forcePositions(const std::vector<constraint_t*>& constraints, std::vector<int> start);

// One step over all constraints, with the weight sums of every variable.
order_t forceStep(const std::vector<constraint_t*>& constraints, const order_t& o, const locations_t& weightSums);
// One step over the constraints whose cost under `o` is not zero.
order_t forceStepOnCostly(const std::vector<constraint_t*>& constraints, const order_t& o);
// Sum of cost x weight over the list, in list order.
float totalCost(const std::vector<constraint_t*>& constraints, const order_t& o);
// The same sum over dense positions, as forcePositions takes them.
float totalCost(const std::vector<constraint_t*>& constraints, const std::vector<int>& pos);
// Positions 0, 1, ... by increasing location (unstable sort on the location alone).
order_t rankByLocation(const locations_t& loc);
// Every position as a float location.
locations_t locationsFromOrder(const order_t& o);

namespace its {

// A transition's locality: its variables want to stand close together.
// Strategies 4, 6 and 8 cost the sum of squared distances to the centre of
// gravity, every other strategy the span (largest minus smallest position).
class LocalityEdge : public constraint_t {
 public:
  LocalityEdge(std::vector<int> vars, int strategy) : constraint_t(std::move(vars)), strategy(strategy) {}
  LocalityEdge(const std::set<int>& vars, int strategy) : constraint_t(vars), strategy(strategy) {}

  float cost(const order_t& o) const override;
  // Every variable proposed at the centre of gravity of the variables.
  locations_t proposePositions(const order_t& o) const override;
  float denseCost(std::span<const int> vars, const std::vector<int>& pos) const override;
  void proposeDense(std::span<const int> vars, const std::vector<int>& pos,
                    std::vector<float>& proposals) const override;

  int strategy;
};

// A query: `a` (an array cell or an assignment target) wants to stand below
// `b` (a variable its index or value reads). Costs pos(a) - pos(b) when
// violated, and proposes the two positions swapped.
class QueryEdge : public constraint_t {
 public:
  QueryEdge(int a, int b) : constraint_t(std::vector<int>{a, b}), a(a), b(b) {}

  float cost(const order_t& o) const override;
  locations_t proposePositions(const order_t& o) const override;
  float denseCost(std::span<const int> vars, const std::vector<int>& pos) const override;
  void proposeDense(std::span<const int> vars, const std::vector<int>& pos,
                    std::vector<float>& proposals) const override;

  int a;
  int b;
};

// Locality of the instances a composite synchronization moves. Strategies 4,
// 6 and 8 cost the squared distances to the mean; any other strategy costs
// 2 x highest - lowest position, with the highest starting at -1 and the
// lowest at the order size (so an empty set costs -2 - n).
class CLocalityEdge : public constraint_t {
 public:
  CLocalityEdge(std::vector<int> vars, int strategy) : constraint_t(std::move(vars)), strategy(strategy) {}
  CLocalityEdge(const std::set<int>& vars, int strategy) : constraint_t(vars), strategy(strategy) {}

  float cost(const order_t& o) const override;
  // Every variable proposed at the mean position; an empty set proposes nothing.
  locations_t proposePositions(const order_t& o) const override;
  float denseCost(std::span<const int> vars, const std::vector<int>& pos) const override;
  void proposeDense(std::span<const int> vars, const std::vector<int>& pos,
                    std::vector<float>& proposals) const override;

  int strategy;
};

}  // namespace its
