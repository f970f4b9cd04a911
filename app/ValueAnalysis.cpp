#include "app/ValueAnalysis.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "app/StateInclusion.h"
#include "app/StateWitness.h"
#include "app/ValueGraph.h"
#include "ddd/FatalStop.h"
#include "ddd/FixpointControl.h"
#include "ddd/GarbageCollector.h"
#include "ddd/SFixpoint.h"
#include "ddd/SHomLocalApply.h"
#include "its/ITSModel.h"
#include "its/Type.h"
#include "its/VariableBounds.h"

namespace {

const its::Type& instanceType(const its::ITSModel& model) { return *model.getInstance()->getType(); }

// The predicate parser may cut its text in place: it gets a private copy.
Shom selector(const its::ITSModel& model, const std::string& text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return instanceType(model).getPredicate(copy.data());
}

// The goal's selector: a goal that does not read ends the run after the
// reader's messages and a line that names it.
Shom goalSelector(const its::ITSModel& model, const std::string& gamma) {
  const FatalStopNote note("quorvane: the goal \"" + gamma + "\" could not be read (the reader's messages are above)");
  return selector(model, gamma);
}

// Whether the two transitions read and write disjoint variables, and so
// commute. Transitions applied at one level of the model are told apart by
// the variables of what they apply there.
bool independent(const GShom& a, const GShom& b) {
  if (a.commutes_with(b)) return true;
  const auto* la = dynamic_cast<const sns::LocalApply*>(a.node());
  const auto* lb = dynamic_cast<const sns::LocalApply*>(b.node());
  if (la == nullptr || lb == nullptr || la->var != lb->var) return false;
  // An empty set stands for every variable.
  const std::set<int> va = la->h.touched_variables();
  const std::set<int> vb = lb->h.touched_variables();
  if (va.empty() || vb.empty()) return false;
  return std::none_of(va.begin(), va.end(), [&](int v) { return vb.count(v) != 0; });
}

// One value the variable takes in the useful states, with its selector and
// the growth of a region of that value: the seed with every state that steps
// keeping the value reach from it, the fixpoint of the selector after a step
// or none.
struct ValueStep {
  int value;
  Shom select;
  Shom grow;
};

// The changing transitions that lead from the useful states of a value to
// one other value, summed.
using ValueMove = std::pair<const ValueStep*, Shom>;

// The states of one value in a set.
using ValuePart = std::pair<const ValueStep*, SDD>;

// One step of the model cut by its effect on the variable. The changing
// transitions are those that change its value from some useful state; the
// others keep it, so that a region is closed under them and only the
// changing ones lead out of it (on Kanban, 4 transitions of 16 for pm0, whose
// images of a region cost an eighth of the whole step's). The coupled ones
// are the keeping transitions that share a variable with a changing one: a
// keeping transition that shares none commutes with every changing one, and
// so keeps every seed cut from a region's changing successors closed (see
// Explorer::newRegion). Without a cut (a step that is not the sum of the
// named transitions) every step counts as changing.
struct StepSplit {
  Shom changing;
  Shom coupled = Shom::null;
  // The keeping transitions plus the identity.
  Shom keepingOrNone = Shom::null;
};

// The values of the variable in the useful states, in increasing order.
// A value the states lack gives an empty region wherever it is tried, so
// only these values are visited, and each selector is built once.
class ValueSteps {
 public:
  // `everyStateUseful`: the useful states are all the reachable states, so
  // that a step from a useful state leads to useful states only.
  ValueSteps(const its::ITSModel& model, const SDD& useful, bool everyStateUseful, const std::string& variable,
             std::pair<int, int> range, const Shom& next)
      : everyStateUseful_(everyStateUseful) {
    split_.changing = next;
    if (range.first > range.second) return;
    instanceType(model).getVarPath(path_, variable);
    const DDD values = its::collectVariableValues(path_, useful);
    const Shom stepOrNone = next + GShom::id;
    for (auto arc = values.arcs_begin(); arc != values.arcs_end(); ++arc) {
      const int v = arc->first;
      if (v < range.first || v > range.second) continue;
      Shom select = selector(model, variable + " == " + std::to_string(v));
      steps_.push_back({v, select, fixpoint(select & stepOrNone, false)});
    }
    facts_.resize(steps_.size());
    if (!steps_.empty()) splitStep(model, useful, next);
  }

  // The states of each value, with its step, in increasing order of value.
  // One walk cuts the set; a path the walk cannot follow is left to the
  // value collection and the selectors, which report it.
  std::vector<ValuePart> partsOf(const GSDD& states) const {
    std::vector<ValuePart> parts;
    if (steps_.empty() || states.is_empty()) return parts;
    if (auto cut = quietPartsOf(states)) return std::move(*cut);
    const DDD values = its::collectVariableValues(path_, states);
    auto step = steps_.begin();
    for (auto arc = values.arcs_begin(); arc != values.arcs_end(); ++arc) {
      while (step != steps_.end() && step->value < arc->first) ++step;
      if (step != steps_.end() && step->value == arc->first) parts.emplace_back(&*step, step->select(states));
    }
    return parts;
  }

  const StepSplit& split() const { return split_; }

  // The moves from the useful states of `v`, in increasing order of the
  // value they lead to, when every changing transition leads from them to
  // one value at most; null otherwise. Sorting the moves of a value costs an
  // image of its useful states by each changing transition, which pays when
  // regions of a value are left again and again, and not when each value is
  // left once (each value of a counter): they are sorted for a value left a
  // second time, and for every value once some value has been.
  const std::vector<ValueMove>* movesFrom(const ValueStep& v) const {
    if (split_.keepingOrNone == Shom::null) return nullptr;
    StepFacts& facts = facts_[index(v)];
    if (!facts.movesSorted) {
      leftAgain_ = leftAgain_ || ++facts.leavings > 1;
      if (!leftAgain_) return nullptr;
      sortMoves(v, facts);
    }
    return facts.movesKnown ? &facts.moves : nullptr;
  }

  // Whether no changing transition keeps `v` from a useful state of `v`, so
  // that the steps keeping `v` there are those of the keeping transitions.
  bool keptByKeepingOnly(const ValueStep& v) const {
    if (split_.keepingOrNone == Shom::null) return false;
    StepFacts& facts = facts_[index(v)];
    if (!facts.keptByKeepingOnly) facts.keptByKeepingOnly = !changingKeeps(v, facts);
    return *facts.keptByKeepingOnly;
  }

 private:
  // A transition keeps the value when it does not touch the variable, or
  // when its image of the useful states of each value holds that value only.
  bool keepsValue(const Shom& transition, const SDD& useful) const {
    if (independent(transition, steps_.front().select)) return true;
    for (const ValueStep& v : steps_) {
      const SDD image = transition(v.select(useful));
      if (v.select(image) != image) return false;
    }
    return true;
  }

  // The parts of partsOf when one walk can cut the set; nothing is printed.
  std::optional<std::vector<ValuePart>> quietPartsOf(const GSDD& states) const {
    const auto cut = its::splitByVariableValue(path_, states);
    if (!cut) return std::nullopt;
    std::vector<ValuePart> parts;
    auto step = steps_.begin();
    for (const auto& [value, part] : *cut) {
      while (step != steps_.end() && step->value < value) ++step;
      if (step != steps_.end() && step->value == value) parts.emplace_back(&*step, part);
    }
    return parts;
  }

  // The values changing transitions lead to from the useful states of a
  // value, in increasing order, by transition in the order of changing_;
  // none where one walk cannot cut the image.
  using Targets = std::vector<std::optional<std::vector<const ValueStep*>>>;

  // What the analysis learns of a value on demand.
  struct StepFacts {
    int leavings = 0;
    bool movesSorted = false;
    bool movesKnown = false;
    std::vector<ValueMove> moves;
    std::optional<bool> keptByKeepingOnly;
    Targets targets;
  };

  std::size_t index(const ValueStep& v) const { return static_cast<std::size_t>(&v - steps_.data()); }

  // The targets of the changing transitions from `v`, found once.
  const Targets& targetsOf(const ValueStep& v, StepFacts& facts) const {
    if (!facts.targets.empty()) return facts.targets;
    const SDD from = v.select(useful_);
    for (const Shom& c : changing_) {
      // The image of useful states is useful when every state is.
      const SDD image = everyStateUseful_ ? c(from) : c(from) * useful_;
      auto& to = facts.targets.emplace_back();
      if (const auto parts = quietPartsOf(image)) {
        to.emplace();
        for (const ValuePart& part : *parts) to->push_back(part.first);
      }
    }
    return facts.targets;
  }

  // Whether some changing transition keeps `v` from a useful state of `v`.
  // When every state is useful, the values the changing transitions lead to
  // tell it, and they are kept for the sort of the moves of `v`: the images
  // of the useful states of `v` are made once for both.
  bool changingKeeps(const ValueStep& v, StepFacts& facts) const {
    if (everyStateUseful_) {
      const Targets& targets = targetsOf(v, facts);
      const auto leadsToV = [&](const auto& to) { return std::find(to->begin(), to->end(), &v) != to->end(); };
      if (std::all_of(targets.begin(), targets.end(), [](const auto& to) { return to.has_value(); }))
        return std::any_of(targets.begin(), targets.end(), leadsToV);
    }
    const SDD from = v.select(useful_);
    return std::any_of(changing_.begin(), changing_.end(),
                       [&](const Shom& c) { return !v.select(c(from)).is_empty(); });
  }

  // Sorts the changing transitions by the values they lead to from `v`.
  void sortMoves(const ValueStep& v, StepFacts& facts) const {
    facts.movesSorted = true;
    facts.movesKnown = true;
    // By target step, hence by value.
    std::map<const ValueStep*, std::set<GShom>> into;
    const Targets& targets = targetsOf(v, facts);
    for (std::size_t i = 0; i < changing_.size(); ++i) {
      if (!targets[i] || targets[i]->size() > 1) {
        facts.movesKnown = false;
        return;
      }
      for (const ValueStep* to : *targets[i]) into[to].insert(changing_[i]);
    }
    for (const auto& [to, transitions] : into) facts.moves.emplace_back(to, GShom::add(transitions));
  }

  void splitStep(const its::ITSModel& model, const SDD& useful, const Shom& next) {
    its::NamedTransitions named;
    model.getNamedLocals(named);
    std::set<GShom> all;
    std::vector<GShom> keeping;
    std::set<GShom> changing;
    for (const auto& [name, t] : named) {
      all.insert(t);
      if (keepsValue(t, useful))
        keeping.push_back(t);
      else
        changing.insert(t);
    }
    if (GShom::add(all) != next) return;
    std::set<GShom> coupled;
    for (const GShom& k : keeping) {
      if (std::any_of(changing.begin(), changing.end(), [&](const GShom& c) { return !independent(k, c); }))
        coupled.insert(k);
    }
    split_.changing = GShom::add(changing);
    split_.coupled = GShom::add(coupled);
    keeping.push_back(GShom::id);
    split_.keepingOrNone = GShom::add(std::set<GShom>(keeping.begin(), keeping.end()));
    changing_.assign(changing.begin(), changing.end());
    useful_ = useful;
  }

  const bool everyStateUseful_;
  its::VarPath path_;
  std::vector<ValueStep> steps_;
  StepSplit split_;
  // With a split step: the changing transitions (held for the collections
  // between regions), the useful states, and what is learnt of each value.
  std::vector<Shom> changing_;
  SDD useful_;
  mutable std::vector<StepFacts> facts_;
  // Whether some value has been left a second time.
  mutable bool leftAgain_ = false;
};

// A long analysis leaves behind the nodes and memo entries of every region
// it has tried. Between regions everything still needed is held in counted
// handles (the graph's regions, the relations, the selectors of the values),
// so the rest is collected once the tables hold more than what survived the
// last collection by a sixteenth of the fixpoints' growth or by a quarter of
// the survivors, whichever is more. The survivors are mostly the graph's
// regions, which grow with the graph: a pace set by them alone (collecting
// only past twice the survivors) let the garbage weigh as much as the whole
// graph, while a fixed pace marks the whole graph again every few regions
// once it is large (Kanban 50: a hundred collections, a tenth of the run). A
// collection here empties the memoised applications too: the relations and
// the regions survive, so keeping the applications whose operands survive
// would keep the images of every step ever taken from a region (five times
// the regions' nodes on Kanban 20). A growth of 0 collects before every
// region (tests use it).
void collectBetweenRegions() {
  const std::size_t survivors = GarbageCollector::nodes_after_last_collection();
  const std::size_t growth = collection_growth();
  if (growth != 0 && GarbageCollector::node_count() <= survivors + std::max(growth / 16, survivors / 4)) return;
  GarbageCollector::collect();
}

// The depth-first growth of a graph from its initial regions: a new region
// is explored completely before the next value of its parent is tried, which
// fixes the node numbers.
//
// The exploration recurses once per region along a path of the graph (on
// Kanban a chain of three times the tokens), so what a level holds while it
// waits weighs as much as the graph: a level keeps the seeds of the values
// it has still to try, each released once tried, and not the successors they
// were cut from.
class Explorer {
 public:
  // `everyStateUseful`: the useful states are all the reachable states, so
  // that every successor of a useful state is useful and the images of
  // useful states need no cut.
  Explorer(const ValueSteps& values, const SDD& useful, bool everyStateUseful, const SDD& goal, ValueGraph& graph,
           bool itemMode)
      : values_(values),
        split_(values.split()),
        useful_(useful),
        everyStateUseful_(everyStateUseful),
        goal_(goal),
        graph_(graph),
        itemMode_(itemMode) {
    if (everyStateUseful_ && split_.keepingOrNone != Shom::null) growKeeping_ = fixpoint(split_.keepingOrNone, false);
  }

  // Every step from a useful state keeps a value that no changing
  // transition keeps exactly when it is a keeping transition: a region of
  // such a value is the closure of its seed under them, one relation for
  // every value, without the selector.
  SDD region(const ValueStep& v, const GSDD& seed) const {
    if (growKeeping_ != Shom::null && values_.keptByKeepingOnly(v)) return growKeeping_(seed);
    return usefulOf(v.grow(seed));
  }
  bool meetsGoal(const GSDD& states) const { return !(states * goal_).is_empty(); }

  // The useful states that the value-changing transitions reach from
  // `states`: every successor of another value, and maybe some of the same.
  SDD leaving(const GSDD& states) const { return usefulOf(split_.changing(states)); }

  // What leaves `states`, useful states of value `from`, cut by value: the
  // moves of that value lead to one value each, and need no cut.
  std::vector<ValuePart> leavingParts(const ValueStep& from, const GSDD& states) const {
    const std::vector<ValueMove>* moves = values_.movesFrom(from);
    if (moves == nullptr) return values_.partsOf(leaving(states));
    std::vector<ValuePart> parts;
    for (const auto& [to, move] : *moves) {
      SDD part = usefulOf(move(states));
      if (!part.is_empty()) parts.emplace_back(to, std::move(part));
    }
    return parts;
  }

  // A new region with what leaves it, cut by value, when that is known
  // already.
  struct Grown {
    SDD states;
    std::optional<std::vector<ValuePart>> leaving;
  };

  // The region of `v` grown from a seed of useful states, cut from what
  // leaves a region. A seed whose useful successors of value `v` all lie in
  // it is closed: it is its own region (a state outside the useful states
  // never leads back into them), found with one step instead of a saturation
  // that would only confirm it (on Kanban most regions are so: every move
  // that keeps the value was taken before the value changed), and that step
  // gives what leaves it. A keeping transition k that commutes with every
  // changing one needs no look: a useful k-successor of a seed state c(s), s
  // in the region, is c(t) for a k-successor t of s, useful since it leads
  // to a useful state, hence in the region, so c(t) is in the seed. The
  // coupled transitions are looked at first: a seed they leave open is
  // grown without the step of the changing ones (on Kanban 50, a third of
  // the seeds of pm0, whose changing transitions never keep its value).
  Grown newRegion(const ValueStep& v, const SDD& seed) const {
    if (closedUnderCoupled(seed)) {
      std::vector<ValuePart> out = leavingParts(v, seed);
      const auto same = std::find_if(out.begin(), out.end(), [&](const ValuePart& p) { return p.first == &v; });
      if (same == out.end() || includes(seed, same->second)) return {seed, std::move(out)};
    }
    return {region(v, seed), std::nullopt};
  }

  // Adds the regions reached from `source` by one transition that changes
  // the value, each region explored in turn; `out` is what leaves the source,
  // cut by value (taken over and released). Every region holds states of its own value
  // only, so lookups look at the nodes of that value alone.
  //
  // A region is closed under the steps that keep its value inside the useful
  // states (a state that cannot reach the goal has no successor that can),
  // so a region includes the region grown from a seed exactly when it
  // includes the seed, and the region grown from a seed meets the goal when
  // the seed does: a region is grown only when no node holds its seed and
  // the existing final nodes of its value cannot stand for it.
  void explore(ValueNode* source, std::vector<ValuePart>& out) {
    std::vector<ValuePart> seeds;
    for (ValuePart& part : out) {
      if (part.first->value != source->value) seeds.push_back(std::move(part));
    }
    out.clear();
    for (auto& [step, held] : seeds) {
      const ValueStep& v = *step;
      SDD seed = held;
      held = SDD();
      collectBetweenRegions();
      if (ValueNode* known = graph_.findNodeOfValue(seed, v.value)) {
        graph_.addEdge(source, known);
        continue;
      }
      const bool finalValue = graph_.hasFinalValue(v.value);
      if (finalValue && meetsGoal(seed)) {
        graph_.addEdgeToFinal(v.value, source);
        continue;
      }
      Grown reached = newRegion(v, seed);
      seed = SDD();
      if (!meetsGoal(reached.states)) {
        // No earlier node of this value holds the region: the new node is
        // the one holding it.
        ValueNode* added = graph_.addNode(reached.states, v.value);
        graph_.addEdge(source, added);
        exploreGrown(v, added, reached);
        graph_.removeIfDeadEnd(added);
      } else if (finalValue) {
        graph_.addEdgeToFinal(v.value, source);
      } else {
        ValueNode* added = graph_.addFinalNode(reached.states, v.value);
        graph_.addEdge(source, added);
        if (itemMode_) exploreGrown(v, added, reached);
      }
    }
  }

  // Explores from the node holding an initial region: an earlier node of the
  // same value, found by the exploration of a smaller value, may hold it.
  void exploreInitial(const SDD& start, const ValueStep& v) {
    ValueNode* source = graph_.findNodeOfValue(start, v.value);
    if (source == nullptr) throw std::invalid_argument("Node does not exist");
    std::vector<ValuePart> out = leavingParts(v, source->states);
    explore(source, out);
  }

 private:
  // The node now holds the region: the exploration below it needs only
  // what leaves it.
  void exploreGrown(const ValueStep& v, ValueNode* added, Grown& reached) {
    reached.states = SDD();
    std::vector<ValuePart> out = reached.leaving ? std::move(*reached.leaving) : leavingParts(v, added->states);
    reached.leaving.reset();
    explore(added, out);
  }

  // Whether the coupled transitions lead from the seed to no useful state
  // outside it. One state of the seed is looked at first: when its
  // successors leave the seed, so do the seed's, and that look follows one
  // path where the whole image walks the seed (on Kanban it tells most of
  // the seeds that are grown).
  bool closedUnderCoupled(const SDD& seed) const {
    if (!includes(seed, usefulOf(split_.coupled(oneStateOf(seed))))) return false;
    return includes(seed, usefulOf(split_.coupled(seed)));
  }

  // The useful part of states reached from useful states.
  SDD usefulOf(const GSDD& reached) const { return everyStateUseful_ ? SDD(reached) : reached * useful_; }

  const ValueSteps& values_;
  const StepSplit& split_;
  const SDD& useful_;
  const bool everyStateUseful_;
  Shom growKeeping_ = Shom::null;
  const SDD& goal_;
  ValueGraph& graph_;
  bool itemMode_;
};

}  // namespace

SDD computeUsefulStates(its::ITSModel& model, const std::string& gamma) {
  // Read before the reachable states are computed.
  const Shom isGoal = goalSelector(model, gamma);
  const SDD reach = model.computeReachable(true);
  const SDD goal = isGoal(reach);
  const Shom pred = model.getPredRel(SDD(GSDD::null));
  const SDD back = fixpoint(pred + GShom::id, false)(goal);
  return reach * back;
}

std::pair<int, int> getValueRange(its::ITSModel& model, const SDD& states, const std::string& variable) {
  return model.getVariableBounds(variable, states);
}

ValueAnalysis::ValueAnalysis(its::ITSModel& model, const std::string& gamma)
    : model_(model), useful_(computeUsefulStates(model, gamma)) {
  initial_ = model.getInitialState() * useful_;
  goal_ = goalSelector(model, gamma)(useful_);
  next_ = model.getNextRel();
  everyStateUseful_ = useful_ == model.computeReachable(true);
}

VariableResult ValueAnalysis::analyseVariable(const std::string& variable, bool itemMode, bool cameraMode,
                                              const std::string& dotPath) {
  // What the previous variable left behind is garbage now.
  collectBetweenRegions();
  ValueGraph graph;
  const std::pair<int, int> range = getValueRange(model_, useful_, variable);
  const ValueSteps values(model_, useful_, everyStateUseful_, variable, range, next_);
  Explorer explorer(values, useful_, everyStateUseful_, goal_, graph, itemMode);

  for (const auto& [step, initialOfValue] : values.partsOf(initial_)) {
    const ValueStep& v = *step;
    const SDD start = explorer.region(v, initialOfValue * useful_);
    if (start.is_empty()) continue;
    if (!explorer.meetsGoal(start)) {
      graph.addInitialNode(start, v.value);
      explorer.exploreInitial(start, v);
    } else {
      graph.addInitialFinalNode(start, v.value);
      if (itemMode || cameraMode) explorer.exploreInitial(start, v);
    }
    collectBetweenRegions();
  }

  graph.simplify(itemMode, cameraMode);
  const bool written = graph.writeDot(dotPath);
  VariableClass variableClass = VariableClass::Other;
  if (itemMode)
    variableClass = classifyItem(graph);
  else if (cameraMode)
    variableClass = classifyCamera(graph);
  return {variableClass, written};
}
