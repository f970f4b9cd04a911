#include "app/ValueAnalysis.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "app/ValueGraph.h"
#include "ddd/FixpointControl.h"
#include "ddd/GarbageCollector.h"
#include "ddd/KeptApplications.h"
#include "ddd/SFixpoint.h"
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

// One value the variable takes in the useful states, with its selector and
// the growth of a region of that value: the seed with every state that steps
// keeping the value reach from it. Every seed already holds the value, so
// adding the seed back (`+ id`) instead of selecting after a step or none
// gives the same set; and a selector over the transitions plus the identity
// is a form that the fixpoint rewrites transition by transition (with a note
// on standard error), leaving far fewer intermediate nodes behind than the
// fixpoint of a selector after a step or none (Kanban 20: 98 to 78 MB peak).
struct ValueStep {
  int value;
  Shom select;
  Shom grow;
};

// The values of the variable in the useful states, in increasing order.
// A value the states lack gives an empty region wherever it is tried, so
// only these values are visited, and each selector is built once.
class ValueSteps {
 public:
  ValueSteps(const its::ITSModel& model, const SDD& useful, const std::string& variable, std::pair<int, int> range,
             const Shom& next) {
    if (range.first > range.second) return;
    instanceType(model).getVarPath(path_, variable);
    const DDD values = its::collectVariableValues(path_, useful);
    for (auto arc = values.arcs_begin(); arc != values.arcs_end(); ++arc) {
      const int v = arc->first;
      if (v < range.first || v > range.second) continue;
      Shom select = selector(model, variable + " == " + std::to_string(v));
      steps_.push_back({v, select, fixpoint((select & next) + GShom::id, false)});
    }
  }

  // The steps of the values the variable takes in `states`, in increasing
  // order.
  std::vector<const ValueStep*> takenIn(const GSDD& states) const {
    std::vector<const ValueStep*> taken;
    if (steps_.empty() || states.is_empty()) return taken;
    const DDD values = its::collectVariableValues(path_, states);
    auto step = steps_.begin();
    for (auto arc = values.arcs_begin(); arc != values.arcs_end(); ++arc) {
      while (step != steps_.end() && step->value < arc->first) ++step;
      if (step != steps_.end() && step->value == arc->first) taken.push_back(&*step);
    }
    return taken;
  }

 private:
  its::VarPath path_;
  std::vector<ValueStep> steps_;
};

// A long analysis leaves behind the nodes and memo entries of every region
// it has tried. Between regions everything still needed is held in counted
// handles (the graph's regions, the relations, the selectors of the values),
// so the rest is collected once the tables hold a sixteenth of the
// fixpoints' growth more than what survived the last collection. The
// survivors are mostly the graph's regions, which grow with the graph: a pace
// set by them (collecting only past twice the survivors) let the garbage
// weigh as much as the whole graph. The memoised applications are
// forgotten first: a collection keeps those whose homomorphism and argument
// survive, with their images, and here the relations and the regions survive,
// so the images of every step ever taken from a region would stay (five times
// the regions' nodes on Kanban 20). A growth of 0 collects before every
// region (tests use it).
void collectBetweenRegions() {
  const std::size_t survivors = GarbageCollector::nodes_after_last_collection();
  const std::size_t growth = collection_growth();
  if (growth != 0 && GarbageCollector::node_count() <= survivors + growth / 16) return;
  forget_applications();
  GarbageCollector::collect();
}

// The depth-first growth of a graph from its initial regions: a new region
// is explored completely before the next value of its parent is tried, which
// fixes the node numbers.
class Explorer {
 public:
  Explorer(const Shom& next, const SDD& useful, const SDD& goal, const ValueSteps& values, ValueGraph& graph,
           bool itemMode)
      : next_(next), useful_(useful), goal_(goal), values_(values), graph_(graph), itemMode_(itemMode) {}

  SDD region(const ValueStep& v, const GSDD& seed) const { return v.grow(seed) * useful_; }
  bool meetsGoal(const GSDD& states) const { return !(states * goal_).is_empty(); }

  // A new region with the useful successors of its states, when they are
  // known already.
  struct Grown {
    SDD states;
    std::optional<SDD> successors;
  };

  // The region of `v` grown from a seed of useful states. A seed whose
  // useful successors of value `v` all lie in it is closed: it is its own
  // region (a state outside the useful states never leads back into them),
  // found with one step instead of a saturation that would only confirm it
  // (on Kanban most regions are so: every move that keeps the value was
  // taken before the value changed), and that step gives the successors its
  // exploration needs.
  Grown newRegion(const ValueStep& v, const SDD& seed) const {
    SDD successors = next_(seed) * useful_;
    if ((v.select(successors) - seed).is_empty()) return {seed, std::move(successors)};
    return {region(v, seed), std::nullopt};
  }

  // Adds the regions reached from `source` by one transition that changes
  // the value, each region explored in turn. Every region holds states of
  // its own value only, so lookups look at the nodes of that value alone.
  //
  // A region is closed under the steps that keep its value inside the useful
  // states (a state that cannot reach the goal has no successor that can),
  // so a region includes the region grown from a seed exactly when it
  // includes the seed, and the region grown from a seed meets the goal when
  // the seed does: a region is grown only when no node holds its seed and
  // the existing final nodes of its value cannot stand for it.
  void explore(ValueNode* source, const std::optional<SDD>& known = std::nullopt) {
    const SDD successors = known ? *known : SDD(next_(source->states) * useful_);
    if (successors.is_empty()) return;
    for (const ValueStep* step : values_.takenIn(successors)) {
      const ValueStep& v = *step;
      if (v.value == source->value) continue;
      collectBetweenRegions();
      const SDD seed = v.select(successors);
      if (ValueNode* known = graph_.findNodeOfValue(seed, v.value)) {
        graph_.addEdge(source, known);
        continue;
      }
      const bool finalValue = graph_.hasFinalValue(v.value);
      if (finalValue && meetsGoal(seed)) {
        graph_.addEdgeToFinal(v.value, source);
        continue;
      }
      const Grown reached = newRegion(v, seed);
      if (!meetsGoal(reached.states)) {
        // No earlier node of this value holds the region: the new node is
        // the one holding it.
        ValueNode* added = graph_.addNode(reached.states, v.value);
        graph_.addEdge(source, added);
        explore(added, reached.successors);
        graph_.removeIfDeadEnd(added);
      } else if (finalValue) {
        graph_.addEdgeToFinal(v.value, source);
      } else {
        ValueNode* added = graph_.addFinalNode(reached.states, v.value);
        graph_.addEdge(source, added);
        if (itemMode_) explore(added, reached.successors);
      }
    }
  }

  // Explores from the node holding an initial region: an earlier node of the
  // same value, found by the exploration of a smaller value, may hold it.
  void exploreInitial(const SDD& start, int value) {
    ValueNode* source = graph_.findNodeOfValue(start, value);
    if (source == nullptr) throw std::invalid_argument("Node does not exist");
    explore(source);
  }

 private:
  Shom next_;
  const SDD& useful_;
  const SDD& goal_;
  const ValueSteps& values_;
  ValueGraph& graph_;
  bool itemMode_;
};

}  // namespace

SDD computeUsefulStates(its::ITSModel& model, const std::string& gamma) {
  const SDD reach = model.computeReachable(true);
  const SDD goal = selector(model, gamma)(reach);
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
  goal_ = selector(model, gamma)(useful_);
  next_ = model.getNextRel();
}

VariableResult ValueAnalysis::analyseVariable(const std::string& variable, bool itemMode, bool cameraMode,
                                              const std::string& dotPath) {
  // What the previous variable left behind is garbage now.
  collectBetweenRegions();
  ValueGraph graph;
  const std::pair<int, int> range = getValueRange(model_, useful_, variable);
  const ValueSteps values(model_, useful_, variable, range, next_);
  Explorer explorer(next_, useful_, goal_, values, graph, itemMode);

  for (const ValueStep* step : values.takenIn(initial_)) {
    const ValueStep& v = *step;
    const SDD start = explorer.region(v, v.select(initial_) * useful_);
    if (start.is_empty()) continue;
    if (!explorer.meetsGoal(start)) {
      graph.addInitialNode(start, v.value);
      explorer.exploreInitial(start, v.value);
    } else {
      graph.addInitialFinalNode(start, v.value);
      if (itemMode || cameraMode) explorer.exploreInitial(start, v.value);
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
