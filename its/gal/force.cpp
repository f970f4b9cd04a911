#include "its/gal/force.h"

#include <algorithm>
#include <span>
#include <typeinfo>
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

int positionOf(const std::vector<int>& pos, int var) {
  QV_CHECK(var >= 0 && static_cast<std::size_t>(var) < pos.size());
  return pos[var];
}

// The entry of variable `var` in a dense per-variable table.
template <typename T>
T& entryOf(std::vector<T>& table, int var) {
  QV_CHECK(var >= 0 && static_cast<std::size_t>(var) < table.size());
  return table[var];
}

// The order as dense positions when its variables are exactly 0 .. n-1.
bool denseForm(const order_t& o, std::vector<int>& pos) {
  if (o.empty() || o.begin()->first != 0 || o.rbegin()->first != static_cast<int>(o.size()) - 1) return false;
  pos.clear();
  for (const auto& [v, p] : o) pos.push_back(p);
  return true;
}

order_t orderOf(const std::vector<int>& pos) {
  order_t o;
  for (int v = 0; v < static_cast<int>(pos.size()); ++v) o.emplace_hint(o.end(), v, pos[v]);
  return o;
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

// The helpers below take the variables as a set (map forms) or as a span
// (dense forms); both list them in increasing order, so the sums agree.
template <typename Vars, typename Order>
float meanPosition(const Vars& vars, const Order& o) {
  float sum = 0.0f;
  for (int v : vars) sum += static_cast<float>(positionOf(o, v));
  return sum / static_cast<float>(vars.size());
}

// The squared distances of the positions of vars to m, their mean.
template <typename Vars, typename Order>
float squaredDistancesTo(const Vars& vars, const Order& o, float m) {
  float sum = 0.0f;
  for (int v : vars) {
    const float d = static_cast<float>(positionOf(o, v)) - m;
    sum += d * d;
  }
  return sum;
}

template <typename Vars, typename Order>
float squaredDistances(const Vars& vars, const Order& o) {
  if (vars.empty()) return 0.0f;
  return squaredDistancesTo(vars, o, meanPosition(vars, o));
}

bool usesSquaredCost(int strategy) { return strategy == 4 || strategy == 6 || strategy == 8; }

locations_t centreProposal(const std::vector<int>& vars, const order_t& o) {
  locations_t proposal;
  if (vars.empty()) return proposal;
  const float m = meanPosition(vars, o);
  for (int v : vars) proposal[v] = m;
  return proposal;
}

void denseCentreProposal(std::span<const int> vars, const std::vector<int>& pos, std::vector<float>& proposals) {
  proposals.assign(vars.size(), vars.empty() ? 0.0f : meanPosition(vars, pos));
}

template <typename Vars, typename Order>
float spanCost(const Vars& vars, const Order& o) {
  if (vars.empty()) return 0.0f;
  int lo = positionOf(o, *vars.begin());
  int hi = lo;
  for (int v : vars) {
    const int p = positionOf(o, v);
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  return static_cast<float>(hi) - static_cast<float>(lo);
}

template <typename Order>
float queryCost(int a, int b, const Order& o) {
  const int pa = positionOf(o, a);
  const int pb = positionOf(o, b);
  return pa < pb ? 0.0f : static_cast<float>(pa - pb);
}

template <typename Vars, typename Order>
float compositeCost(const Vars& vars, const Order& o, std::size_t size) {
  float highest = -1.0f;
  float lowest = static_cast<float>(size);
  for (int v : vars) {
    const float p = static_cast<float>(positionOf(o, v));
    highest = std::max(highest, p);
    lowest = std::min(lowest, p);
  }
  return 2.0f * highest - lowest;
}

// The dense forms of the three kinds of constraints, shared by their
// methods and by FlatConstraints.
float denseLocalityCost(int strategy, std::span<const int> vars, const std::vector<int>& pos) {
  return usesSquaredCost(strategy) ? squaredDistances(vars, pos) : spanCost(vars, pos);
}

float denseCompositeCost(int strategy, std::span<const int> vars, const std::vector<int>& pos) {
  return usesSquaredCost(strategy) ? squaredDistances(vars, pos) : compositeCost(vars, pos, pos.size());
}

// Calls add(v, location) for each of `vars`, in order: the lower of the two
// positions goes to a.
template <typename Add>
void forQueryProposal(int a, int b, std::span<const int> vars, const std::vector<int>& pos, Add add) {
  const int pa = positionOf(pos, a);
  const int pb = positionOf(pos, b);
  const float atA = static_cast<float>(pa < pb ? pa : pb);
  const float atB = static_cast<float>(pa < pb ? pb : pa);
  for (int v : vars) {
    QV_CHECK(v == a || v == b);
    add(v, v == a ? atA : atB);
  }
}

void denseQueryProposal(int a, int b, std::span<const int> vars, const std::vector<int>& pos,
                        std::vector<float>& proposals) {
  proposals.clear();
  forQueryProposal(a, b, vars, pos, [&proposals](int, float location) { proposals.push_back(location); });
}

// A constraint list laid out for the dense steps: every variable set one
// after the other (each in increasing order), and the weight, offset and
// kind of each constraint side by side. A step reads every constraint: read
// from their scattered objects and through a virtual call each, the list
// costs more in memory waits than in arithmetic. The three kinds of this
// file are computed here with their own functions; any other kind goes
// through its virtual methods.
//
// Every variable is checked once, here, to be one of the n an order holds:
// the steps then index their position and sum tables without a check per
// read, which a step makes for every variable of every constraint.
class FlatConstraints {
 public:
  FlatConstraints(const std::vector<constraint_t*>& constraints, std::size_t n) {
    entries_.reserve(constraints.size());
    starts_.reserve(constraints.size() + 1);
    starts_.push_back(0);
    for (const constraint_t* c : constraints) {
      entries_.push_back(entryFor(*c));
      for (int v : c->variables) QV_CHECK(v >= 0 && static_cast<std::size_t>(v) < n);
      vars_.insert(vars_.end(), c->variables.begin(), c->variables.end());
      starts_.push_back(vars_.size());
      const Entry& e = entries_.back();
      if (e.kind == Kind::query) {
        // costAndPropose reads a query's two positions unchecked.
        QV_CHECK(e.first >= 0 && static_cast<std::size_t>(e.first) < n);
        QV_CHECK(e.second >= 0 && static_cast<std::size_t>(e.second) < n);
        for (int v : c->variables) QV_CHECK(v == e.first || v == e.second);
      }
      onlySpans_ = onlySpans_ && e.kind == Kind::locality && !usesSquaredCost(e.first) && !c->variables.empty();
    }
  }

  // Whether every constraint is a locality over some variables costed by
  // its span, the constraints of most GAL models: spanCostAndPropose then
  // serves for all.
  bool onlySpans() const { return onlySpans_; }

  // costAndPropose for such a constraint: its span, and its centre to add.
  template <typename Add>
  float spanCostAndPropose(std::size_t k, const int* at, Add add) const {
    const int* first = vars_.data() + starts_[k];
    const int* last = vars_.data() + starts_[k + 1];
    float sum = 0.0f;
    float highest = static_cast<float>(at[*first]);
    float lowest = highest;
    for (const int* v = first; v != last; ++v) {
      const float p = static_cast<float>(at[*v]);
      sum += p;
      highest = std::max(highest, p);
      lowest = std::min(lowest, p);
    }
    const float centre = sum / static_cast<float>(last - first);
    for (const int* v = first; v != last; ++v) add(*v, centre);
    return highest - lowest;
  }

  std::size_t size() const { return entries_.size(); }
  // The variables of the k-th constraint.
  std::span<const int> of(std::size_t k) const {
    return std::span<const int>(vars_).subspan(starts_[k], starts_[k + 1] - starts_[k]);
  }
  float weight(std::size_t k) const { return entries_[k].weight; }
  float offset(std::size_t k) const { return entries_[k].offset; }

  float cost(std::size_t k, const std::vector<int>& pos) const {
    const Entry& e = entries_[k];
    switch (e.kind) {
      case Kind::locality: return denseLocalityCost(e.first, of(k), pos);
      case Kind::composite: return denseCompositeCost(e.first, of(k), pos);
      case Kind::query: return queryCost(e.first, e.second, pos);
      case Kind::other: break;
    }
    return e.constraint->denseCost(of(k), pos);
  }

  // cost(k, pos), calling propose(k, pos, scratch, add) along. A locality
  // reads each position once for both: its cost and its centre come from
  // the same pass, with the same sums as when computed apart.
  template <typename Add>
  float costAndPropose(std::size_t k, const std::vector<int>& pos, std::vector<float>& scratch, Add add) const {
    const Entry& e = entries_[k];
    const std::span<const int> vars = of(k);
    // The variables were checked against the order's size on construction.
    const int* at = pos.data();
    if (e.kind == Kind::query) {
      // queryCost and forQueryProposal, without a check per read: queries
      // are the most numerous constraints of models with many reads.
      const int pa = at[e.first];
      const int pb = at[e.second];
      const float atA = static_cast<float>(pa < pb ? pa : pb);
      const float atB = static_cast<float>(pa < pb ? pb : pa);
      for (int v : vars) add(v, v == e.first ? atA : atB);
      return pa < pb ? 0.0f : static_cast<float>(pa - pb);
    }
    if (e.kind == Kind::other || vars.empty()) {
      const float c = cost(k, pos);
      propose(k, pos, scratch, add);
      return c;
    }
    float c;
    float centre;
    float sum = 0.0f;
    if (usesSquaredCost(e.first)) {
      // meanPosition, then squaredDistancesTo.
      for (int v : vars) sum += static_cast<float>(at[v]);
      centre = sum / static_cast<float>(vars.size());
      c = 0.0f;
      for (int v : vars) {
        const float d = static_cast<float>(at[v]) - centre;
        c += d * d;
      }
    } else {
      // The span of a locality; for a composite, twice the highest position
      // less the lowest, from the bounds compositeCost starts with.
      const bool composite = e.kind == Kind::composite;
      float highest = composite ? -1.0f : static_cast<float>(at[vars.front()]);
      float lowest = composite ? static_cast<float>(pos.size()) : highest;
      for (int v : vars) {
        const float p = static_cast<float>(at[v]);
        sum += p;
        highest = std::max(highest, p);
        lowest = std::min(lowest, p);
      }
      centre = sum / static_cast<float>(vars.size());
      c = composite ? 2.0f * highest - lowest : highest - lowest;
    }
    for (int v : vars) add(v, centre);
    return c;
  }

  // Calls add(v, location) for each variable v of the k-th constraint, in
  // increasing order. The kinds of this file propose without a list: a step
  // asks every constraint, and filling a list for each costs as much as the
  // sums. `scratch` holds the proposals of the other kinds.
  template <typename Add>
  void propose(std::size_t k, const std::vector<int>& pos, std::vector<float>& scratch, Add add) const {
    const Entry& e = entries_[k];
    const std::span<const int> vars = of(k);
    switch (e.kind) {
      case Kind::locality:
      case Kind::composite: {
        if (vars.empty()) return;
        const float centre = meanPosition(vars, pos);
        for (int v : vars) add(v, centre);
        return;
      }
      case Kind::query: forQueryProposal(e.first, e.second, vars, pos, add); return;
      case Kind::other: break;
    }
    e.constraint->proposeDense(vars, pos, scratch);
    QV_CHECK(scratch.size() == vars.size());
    for (std::size_t i = 0; i < vars.size(); ++i) add(vars[i], scratch[i]);
  }

 private:
  enum class Kind { locality, composite, query, other };
  struct Entry {
    Kind kind;
    // The strategy of a locality, the two variables of a query.
    int first;
    int second;
    float weight;
    float offset;
    const constraint_t* constraint;
  };

  static Entry entryFor(const constraint_t& c) {
    Entry e{Kind::other, 0, 0, c.weight, c.offset, &c};
    if (typeid(c) == typeid(its::LocalityEdge)) {
      e.kind = Kind::locality;
      e.first = static_cast<const its::LocalityEdge&>(c).strategy;
    } else if (typeid(c) == typeid(its::CLocalityEdge)) {
      e.kind = Kind::composite;
      e.first = static_cast<const its::CLocalityEdge&>(c).strategy;
    } else if (typeid(c) == typeid(its::QueryEdge)) {
      e.kind = Kind::query;
      e.first = static_cast<const its::QueryEdge&>(c).a;
      e.second = static_cast<const its::QueryEdge&>(c).b;
    }
    return e;
  }

  std::vector<Entry> entries_;
  bool onlySpans_ = true;
  std::vector<int> vars_;
  std::vector<std::size_t> starts_;
};

// The dense forms of the steps above, adding in the same order: the k-th
// constraint's weighted proposals (plus its offset) are added to newLoc and,
// when weightSums is given, its weight to theirs. Inlined into each loop: a
// call per constraint costs as much as the sums.
[[gnu::always_inline]] inline void addProposals(const FlatConstraints& flat, std::size_t k, const std::vector<int>& pos,
                                                std::vector<float>& scratch, std::vector<float>& newLoc,
                                                std::vector<float>* weightSums) {
  const float weight = flat.weight(k);
  const float offset = flat.offset(k);
  flat.propose(k, pos, scratch, [&](int v, float proposed) {
    float& slot = entryOf(newLoc, v);
    slot = (proposed * weight + offset) + slot;
    if (weightSums) entryOf(*weightSums, v) += weight;
  });
}

// The positions a step ranks its location sums into: a variable whose sum is
// exactly 0, unconstrained ones included, takes its current position; then
// every location with a weight sum is divided by it. One pass builds the
// sequence the sort ranks: the step runs for every variable, every iteration.
std::vector<int> rankStep(const std::vector<float>& sums, const std::vector<int>& pos,
                          const std::vector<float>& weightSums) {
  const std::size_t n = pos.size();
  QV_CHECK(sums.size() == n && weightSums.size() == n);
  std::vector<std::pair<int, float>> ranked(n);
  for (std::size_t v = 0; v < n; ++v) {
    float location = sums[v];
    if (location == 0.0f) location = static_cast<float>(pos[v]);
    if (weightSums[v] != 0.0f) location /= weightSums[v];
    ranked[v] = {static_cast<int>(v), location};
  }
  // The same unstable sort over the same sequence as rankByLocation.
  std::sort(ranked.begin(), ranked.end(),
            [](const std::pair<int, float>& x, const std::pair<int, float>& y) { return x.second < y.second; });
  std::vector<int> result(n);
  int position = 0;
  for (const auto& entry : ranked) result[entry.first] = position++;
  return result;
}

// An order with the cost of each constraint under it and their weighted total
// (added in list order, as totalCost does): a step compares its result with
// the order it started from, and the costly step filters on the same costs.
// The sums of the step over all constraints from this order are gathered in
// the same pass: a step reads every constraint, and reading the list once
// rather than twice is what an iteration saves.
struct CostedOrder {
  CostedOrder(const FlatConstraints& flat, std::vector<int> positions)
      : pos(std::move(positions)), stepSums(pos.size(), 0.0f) {
    costs.resize(flat.size());
    std::vector<float> scratch;
    // Every variable of flat is below pos.size(), the size of stepSums.
    float* sums = stepSums.data();
    // costOf(k, add) is the cost of the k-th constraint, calling add for
    // its proposals; addProposals without weight sums, from the same pass.
    const auto pass = [&](auto costOf) {
      for (std::size_t k = 0; k < flat.size(); ++k) {
        const float weight = flat.weight(k);
        const float offset = flat.offset(k);
        costs[k] = costOf(k, [sums, weight, offset](int v, float proposed) {
          float& slot = sums[v];
          slot = (proposed * weight + offset) + slot;
        });
        total += costs[k] * weight;
      }
    };
    if (flat.onlySpans()) {
      pass([&flat, at = pos.data()](std::size_t k, auto add) { return flat.spanCostAndPropose(k, at, add); });
    } else {
      pass([&](std::size_t k, auto add) { return flat.costAndPropose(k, pos, scratch, add); });
    }
  }

  std::vector<int> pos;
  std::vector<float> costs;
  float total = 0.0f;
  // The location sums of a step over every constraint, before rankStep.
  std::vector<float> stepSums;
};

// force() over dense positions, step for step.
std::vector<int> denseForce(const std::vector<constraint_t*>& constraints, std::vector<int> start) {
  const std::size_t n = start.size();
  const FlatConstraints flat(constraints, n);
  std::vector<float> weightSums(n, 0.0f);
  for (std::size_t k = 0; k < flat.size(); ++k) {
    for (int v : flat.of(k)) entryOf(weightSums, v) += flat.weight(k);
  }
  CostedOrder result(flat, std::move(start));
  for (std::size_t iter = 0; iter < n; ++iter) {
    CostedOrder a(flat, rankStep(result.stepSums, result.pos, weightSums));
    if (a.total < result.total) {
      result = std::move(a);
      continue;
    }
    // With every constraint costly, the costly step adds the same terms in
    // the same order as the step just refused: it is that step again.
    if (std::find(result.costs.begin(), result.costs.end(), 0.0f) == result.costs.end()) break;
    std::vector<float> costlyWeights(n, 0.0f);
    std::vector<float> costlySums(n, 0.0f);
    std::vector<float> scratch;
    for (std::size_t k = 0; k < flat.size(); ++k) {
      if (result.costs[k] != 0.0f) addProposals(flat, k, result.pos, scratch, costlySums, &costlyWeights);
    }
    CostedOrder b(flat, rankStep(costlySums, result.pos, costlyWeights));
    if (b.total < result.total) {
      result = std::move(b);
      continue;
    }
    break;
  }
  return std::move(result.pos);
}

}  // namespace

constraint_t::constraint_t(std::vector<int> vars) : variables(std::move(vars)) {
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
}

float constraint_t::denseCost(std::span<const int>, const std::vector<int>& pos) const { return cost(orderOf(pos)); }

void constraint_t::proposeDense(std::span<const int> vars, const std::vector<int>& pos,
                                std::vector<float>& proposals) const {
  const locations_t proposal = proposePositions(orderOf(pos));
  proposals.clear();
  for (int v : vars) {
    auto p = proposal.find(v);
    proposals.push_back(p == proposal.end() ? 0.0f : p->second);
  }
}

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

float totalCost(const std::vector<constraint_t*>& constraints, const std::vector<int>& pos) {
  float total = 0.0f;
  for (const constraint_t* c : constraints) {
    for (int v : c->variables) QV_CHECK(v >= 0 && static_cast<std::size_t>(v) < pos.size());
    total += c->denseCost(c->variables, pos) * c->weight;
  }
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

std::vector<int> forcePositions(const std::vector<constraint_t*>& constraints, std::vector<int> start) {
  if (constraints.empty() || start.empty()) return start;
  return denseForce(constraints, std::move(start));
}

order_t force(const std::vector<constraint_t*>& constraints, const order_t& o) {
  if (constraints.empty()) return o;
  std::vector<int> pos;
  if (denseForm(o, pos)) return orderOf(denseForce(constraints, std::move(pos)));
  locations_t weightSums;
  for (const constraint_t* c : constraints) {
    for (int v : c->variables) weightSums[v] += c->weight;
  }
  order_t result = o;
  const size_t n = o.size();
  for (size_t iter = 0; iter < n; ++iter) {
    order_t a = forceStep(constraints, result, weightSums);
    if (totalCost(constraints, a) < totalCost(constraints, result)) {
      result = std::move(a);
      continue;
    }
    order_t b = forceStepOnCostly(constraints, result);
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
  return usesSquaredCost(strategy) ? squaredDistances(variables, o) : spanCost(variables, o);
}

float LocalityEdge::denseCost(std::span<const int> vars, const std::vector<int>& pos) const {
  return denseLocalityCost(strategy, vars, pos);
}

locations_t LocalityEdge::proposePositions(const order_t& o) const { return centreProposal(variables, o); }

void LocalityEdge::proposeDense(std::span<const int> vars, const std::vector<int>& pos,
                                std::vector<float>& proposals) const {
  denseCentreProposal(vars, pos, proposals);
}

float QueryEdge::cost(const order_t& o) const { return queryCost(a, b, o); }

float QueryEdge::denseCost(std::span<const int>, const std::vector<int>& pos) const { return queryCost(a, b, pos); }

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

void QueryEdge::proposeDense(std::span<const int> vars, const std::vector<int>& pos,
                             std::vector<float>& proposals) const {
  denseQueryProposal(a, b, vars, pos, proposals);
}

float CLocalityEdge::cost(const order_t& o) const {
  return usesSquaredCost(strategy) ? squaredDistances(variables, o) : compositeCost(variables, o, o.size());
}

float CLocalityEdge::denseCost(std::span<const int> vars, const std::vector<int>& pos) const {
  return denseCompositeCost(strategy, vars, pos);
}

locations_t CLocalityEdge::proposePositions(const order_t& o) const { return centreProposal(variables, o); }

void CLocalityEdge::proposeDense(std::span<const int> vars, const std::vector<int>& pos,
                                 std::vector<float>& proposals) const {
  denseCentreProposal(vars, pos, proposals);
}

}  // namespace its
