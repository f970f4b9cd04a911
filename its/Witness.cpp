// Witness paths, minimal witness enumeration, cycles and trace replay.

#include <iostream>
#include <list>
#include <string>
#include <typeinfo>
#include <vector>

#include "ddd/ExactCount.h"
#include "ddd/SFixpoint.h"
#include "ddd/SHom.h"
#include "its/ITSModel.h"
#include "its/Path.h"

namespace its {
namespace {

// The relation of the first named transition called name, or null.
template <typename Transitions>
const Shom* findTransition(const Transitions& named, const std::string& name) {
  // The bindings are references, so the address returned points into the container itself and is
  // valid only as long as the caller keeps that container alive and unchanged.
  for (const auto& [n, t] : named) {
    if (n == name) return &t;
  }
  return nullptr;
}

}  // namespace

// Follows the first arc at each level and also picks inside the arc's value set, since one arc
// over {1,2} still stands for two states. Terminals come back unchanged, so an empty set gives an
// empty set.
State pickOneState(bool& warn, const State& states) {
  if (states == GSDD::null || states == GSDD::one) return states;
  const GSDD::edge_t& arc = *states.arcs_begin();
  const State son = pickOneState(warn, arc.second);
  if (const auto* sdd = dynamic_cast<const GSDD*>(arc.first)) {
    return State(states.get_variable(), pickOneState(warn, *sdd), son);
  }
  if (const auto* ddd = dynamic_cast<const DDD*>(arc.first)) {
    return State(states.get_variable(), pickOneDDDState(*ddd), son);
  }
  if (warn) {
    std::string type = typeid(*arc.first).name();
    if (!type.empty() && type[0] == '*') type.erase(0, 1);
    std::cerr << "Warning : unknown referenced dataset type on arc, node count is inacurate" << std::endl;
    std::cerr << "Read type :" << type << std::endl;
    // Silences later calls that share the flag; a caller that passes false from the start gets no
    // message.
    warn = false;
  }
  return State(GSDD::null);
}

DDD pickOneDDDState(const GDDD& d) {
  if (d.is_terminal()) return d;
  const GDDD::edge_t& arc = *d.arcs_begin();
  return DDD(d.get_variable(), arc.first, pickOneDDDState(arc.second));
}

void ITSModel::printSomeStates(const State& states, std::ostream& os, std::size_t limit) const {
  // Exact: a long double count rounds past 2^64 states.
  const mpz_class n = exact_state_count(states);
  // The header appears only when something is cut: 25 states under a limit of 10 announce 25 and
  // show 10, while 10 states are printed without it.
  if (n > limit)
    os << "[ " << n << " states ]"
       << " showing " << limit << " first states" << std::endl;
  instanceType().printState(states, os, static_cast<int>(limit));
}

// Walks back from the goal until a layer meets init, and fills layers in forward order, the goal
// last. On a chain a, b, c, d from init {a} to goal {d} it gives {a},{b},{c},{d} with includeInit,
// and {b},{c},{d} without, where the size equals the path length. Init and goal must be disjoint,
// which both callers settle first. On failure layers is left untouched.
bool ITSModel::backwardLayers(const State& init, const State& toReach, const Shom& pred, bool includeInit,
                              std::vector<State>& layers) const {
  std::list<State> found{toReach};
  State current = toReach;
  State seen = toReach;
  for (;;) {
    // Removing the states already seen puts each state in the layer of its shortest distance to
    // the goal, and makes a search that cannot meet init end with an empty layer instead of going
    // round a loop.
    const State layer = pred(current) - seen;
    seen = seen + layer;
    if (layer == GSDD::null) {
      std::cerr << "Unexpected empty predecessor set for step : " << std::endl;
      instanceType().printState(current, std::cerr, 10);
      std::cerr << "returning empty witness path." << std::endl;
      std::cerr << "Was working with reverse transition :\n" << pred << std::endl;
      std::cerr << "Was working with forward transition :\n" << getNextRel() << std::endl;
      return false;
    }
    const State meeting = init * layer;
    if (meeting != GSDD::null) {
      if (includeInit) found.push_front(meeting);
      break;
    }
    found.push_front(layer);
    current = layer;
  }
  layers.assign(found.begin(), found.end());
  return true;
}

Path ITSModel::findPath(const State& init, const State& toReach, const State& reach, bool precise) {
  const State direct = init * toReach;
  if (direct != GSDD::null) return Path({}, direct, direct);

  const Shom pred = getPredRel(reach);
  std::vector<State> layers;
  if (!backwardLayers(init, toReach, pred, true, layers)) return Path({}, init, toReach);

  // Forward: from each layer, the first named transition that leads into the
  // next one; the next layer shrinks to the states it reaches.
  NamedTransitions named;
  getNamedLocals(named);
  Labels labels;
  // Cannot wrap: layers holds at least the goal and the meeting states. An entry left empty marks
  // a step without a transition.
  std::vector<std::string> stepLabels(layers.size() - 1);
  for (std::size_t i = 0; i + 1 < layers.size(); ++i) {
    bool progressed = false;
    for (const auto& [name, t] : named) {
      const State image = t(layers[i]) * layers[i + 1];
      if (image == GSDD::null) continue;
      labels.push_back(name);
      stepLabels[i] = name;
      // Taking the first transition that fits needs no backtracking: each state of a layer was
      // found as a predecessor of the next full layer, so the states kept here still have a
      // successor further on.
      layers[i + 1] = image;
      progressed = true;
      break;
    }
    if (!progressed) {
      std::cout << "No transition found to progress in witness path construction. Something is wrong with the "
                   "transition relation extraction."
                << std::endl;
      std::cout << "Was trying transitions :" << std::endl;
      for (const auto& [name, t] : named) std::cout << name << " ," << std::endl;
    }
  }

  // The forward pass has not narrowed the first layer, which may still hold initial states that
  // cannot fire the chosen labels.
  if (!precise && !preciseWitness_) {
    std::cout << "Imprecise witness reported." << std::endl;
    return Path(labels, layers.front(), layers.back());
  }
  // Backward: each layer keeps only the states from which the chosen
  // transition reaches the (already narrowed) next layer.
  for (std::size_t i = stepLabels.size(); i-- > 0;) {
    if (stepLabels[i].empty()) continue;
    const Shom* t = findTransition(named, stepLabels[i]);
    if (t == nullptr) {
      std::cerr << "Unexpectedly did not find transition of witness when performing back-step phase of witness "
                   "construction."
                << std::endl;
      continue;
    }
    // With initial states p and q where only p can fire the first label, the forward pass leaves
    // {p,q} and this step leaves {p}. Going from the last step to the first carries each cut back
    // to the start.
    layers[i] = layers[i] * t->invert(reach)(layers[i + 1]);
  }
  if (labels.empty()) return Path({}, init, toReach);
  if (preciseWitness_) return Path(labels, layers);
  return Path(labels, layers.front(), layers.back());
}

void ITSModel::printPath(const Path& path, std::ostream& os, bool withStates) const {
  if (withStates) {
    os << "From initial states :\n";
    printSomeStates(path.getInit(), os, printLimit_);
    os << std::endl;
  }
  if (path.labels.empty()) {
    os << "The initial states satisfy the goal. Shortest path is empty transition sequence. \n";
    return;
  }
  os << "This shortest transition sequence of length " << path.labels.size() << " :\n";
  for (std::size_t i = 0; i < path.labels.size(); ++i) os << (i ? ", " : "") << path.labels[i];
  os << std::endl;
  if (preciseWitness_) {
    std::cout << "Precise witness with states :" << std::endl;
    for (std::size_t i = 0; i < path.states.size(); ++i) {
      printSomeStates(path.states[i], std::cout, printLimit_);
      // There is one more state set than labels, so nothing is fired after the last one.
      if (i < path.labels.size()) std::cout << "Transition " << i << " fire : " << path.labels[i] << std::endl;
    }
  }
  os << std::endl;
  if (withStates) {
    os << "Leads to final states :\n";
    printSomeStates(path.getFinal(), os, printLimit_);
  }
}

void ITSModel::printPaths(State init, State toReach, State reach, std::size_t limit) {
  // Counted before init is narrowed, for the ratio printed below.
  const long double initialCount = init.count_states();
  const State direct = init * toReach;
  if (direct != GSDD::null) {
    std::cout << "Minimal path length is 0 ; all witnesses found." << std::endl;
    printPath(Path({}, direct, direct), std::cout, true);
    return;
  }

  // Keep the goal states reachable from init and the initial states that can
  // reach the goal.
  const Shom forward = fixpoint(getNextRel() + GShom::id, true);
  const State fwd = forward(init);
  toReach = toReach * fwd;
  const Shom backward = fixpoint(getPredRel(fwd) + GShom::id, true);
  // Initial states that cannot reach the goal would otherwise stay in the rest computed at the
  // end, and the recursion would search for paths that do not exist.
  init = init * backward(toReach);
  std::cout << "Starting from " << init.count_states() << "/" << initialCount << " states, to reach goal" << std::endl;

  const Shom pred = getPredRel(reach);
  std::vector<State> layers;
  if (!backwardLayers(init, toReach, pred, false, layers)) return;
  const std::size_t length = layers.size();
  std::cerr << "Length of minimal path(s) :" << length << std::endl;

  NamedTransitions namedList;
  getNamedLocals(namedList);
  const std::vector<std::pair<std::string, Shom>> named(namedList.begin(), namedList.end());
  std::vector<std::size_t> choice(length, 0);
  std::size_t reported = 0;
  // The limit is tested after a path is printed, so zero must stop here.
  if (limit == 0) return;

  // Enumerate the transition choices like an odometer, rebuilding the path
  // from init each time: choice[i] is the transition tried at step i.
  for (;;) {
    State current = init;
    Labels labels;
    std::size_t step = 0;
    bool exhausted = false;
    bool backtracked = false;
    while (step < length) {
      bool fired = false;
      while (choice[step] < named.size()) {
        const State image = named[choice[step]].second(current) * layers[step];
        if (image != GSDD::null) {
          labels.push_back(named[choice[step]].first);
          current = image;
          fired = true;
          break;
        }
        ++choice[step];
      }
      if (fired) {
        ++step;
        continue;
      }
      if (step == 0) {
        exhausted = true;
      } else {
        // Dead end: the later steps start over and the step before moves on. With two transitions
        // and length 2, choices {0,2} become {1,0}. When step 0 itself runs out, all combinations
        // have been tried.
        for (std::size_t j = step; j < length; ++j) choice[j] = 0;
        ++choice[step - 1];
        backtracked = true;
      }
      break;
    }
    if (exhausted) break;
    if (backtracked) continue;

    // Moves past the path just found, or the next round would rebuild the same one.
    ++choice[length - 1];
    if (!preciseWitness_) {
      std::cout << "Imprecise witness reported." << std::endl;
      printPath(Path(labels, init, toReach), std::cout, true);
    } else {
      // Puts init in front of the layers, so that label i leads from states[i] to states[i + 1].
      std::vector<State> states{init};
      states.insert(states.end(), layers.begin(), layers.end());
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const Shom* t = findTransition(named, labels[i]);
        states[i + 1] = states[i + 1] * (*t)(states[i]);
        states[i] = states[i] * t->invert(reach)(states[i + 1]);
      }
      if (!labels.empty()) printPath(Path(labels, states), std::cout, true);
    }
    if (++reported >= limit) return;
  }

  std::cout << "All " << reported << " minimal witness paths of length " << length << " have been reported."
            << std::endl;
  // Initial states further from the goal than this length remain. With some at distance 2 and
  // others at 3, this call lists the paths of length 2 and the recursion those of length 3, within
  // what is left of the limit.
  const State rest = init - getPredRel()(layers.front());
  if (rest != GSDD::null) printPaths(rest, toReach, reach, limit - reported);
}

Path ITSModel::findCycle(const State& from, const State& within) {
  bool warn = false;
  const State start = pickOneState(warn, from);
  const State pre = getPredRel()(start) * within;
  if (pre == GSDD::null) std::cerr << "Empty predecessor step." << std::endl;
  // Searches from one state to its own predecessors, so that a single further step closes the
  // cycle. Around a, b, c from a, the path runs to c and the closing transition returns to a. A
  // state with a self-loop is its own predecessor: the path is empty and the cycle has one label.
  Path path = findPath(start, pre, within, true);

  NamedTransitions named;
  getNamedLocals(named);
  State closing(GSDD::null);
  std::string label;
  for (const auto& [name, t] : named) {
    closing = t(path.getFinal()) * path.getInit();
    if (closing == GSDD::null) continue;
    label = name;
    // Must come before the push below, while the last entry is still the set the closing
    // transition leaves from.
    path.states.back() = path.states.back() * getPredRel()(closing);
    break;
  }
  path.states.push_back(closing);
  path.labels.push_back(label);
  return path;
}

void ITSModel::playPath(const Labels& path) const {
  State current = getInitialState();
  NamedTransitions named;
  getNamedLocals(named);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Shom* t = findTransition(named, path[i]);
    if (t == nullptr) {
      std::cerr << "ERROR : Unknown transition " << path[i] << " in path. Please check that transition exists."
                << std::endl;
      return;
    }
    // Holds all the states the labels so far can lead to, so a step fails only when none of them
    // can fire it. Names are looked up as the replay advances: a step that cannot fire is reported
    // before an unknown name further on.
    current = (*t)(current);
    if (current == GSDD::null) {
      std::cout << "At step " << i << " could not execute transition :" << path[i] << std::endl;
      std::cout << "Replay trace mode failed : could not execute transition sequence." << std::endl;
      return;
    }
  }
  std::cout << "Replay trace successfully played your trace. Reached states (10 max shown):" << std::endl;
  printSomeStates(current, std::cout, printLimit_);
}

}  // namespace its
