/*
 * Stores value regions as nodes linked by successor and predecessor lists, and finds the node that
 * holds a given set of states. Nodes come in through one function, which files them in the lists
 * of all, initial and final nodes; detach undoes this but keeps the memory, so pointers held by a
 * walk stay valid. Added edges are also logged in newEdges_: resetMarks starts a fresh log, and
 * removeNewEdges takes the logged edges out of the graph.
 */
#include "app/ValueGraph.h"

#include <algorithm>
#include <stdexcept>

#include "app/StateInclusion.h"
#include "app/StateWitness.h"
#include "ddd/SDD.h"

namespace {

const char* const kNodeMissing = "Node does not exist";

template <typename T>
void eraseFirst(std::vector<T>& list, const T& element) {
  auto it = std::find(list.begin(), list.end(), element);
  if (it != list.end()) list.erase(it);
}

template <typename T>
bool holds(const std::vector<T>& list, const T& element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

}  // namespace

ValueGraph::ValueGraph() = default;
ValueGraph::~ValueGraph() = default;

ValueNode* ValueGraph::enter(const GSDD& states, int value, bool initial, bool final) {
  owned_.push_back(std::make_unique<ValueNode>());
  ValueNode* n = owned_.back().get();
  n->states = states;
  n->value = value;
  // Numbers follow the order of entry and detach gives none back: after nodes 4 and 5, detaching 5
  // still leaves 6 for the next one.
  n->id = static_cast<int>(nextId_++);
  n->isInitial = initial;
  n->isFinal = final;
  n->inGraph = true;
  nodes_.push_back(n);
  if (final) finalNodes_.push_back(n);
  if (initial) initialNodes_.push_back(n);
  return n;
}

ValueNode* ValueGraph::addNode(const GSDD& states, int value) { return enter(states, value, false, false); }
ValueNode* ValueGraph::addInitialNode(const GSDD& states, int value) { return enter(states, value, true, false); }
ValueNode* ValueGraph::addFinalNode(const GSDD& states, int value) { return enter(states, value, false, true); }
ValueNode* ValueGraph::addInitialFinalNode(const GSDD& states, int value) { return enter(states, value, true, true); }

bool ValueGraph::containsEqual(const GSDD& states) const {
  return std::any_of(nodes_.begin(), nodes_.end(), [&](const ValueNode* n) { return n->states == states; });
}

bool ValueGraph::isCovered(const GSDD& states) const {
  return std::any_of(nodes_.begin(), nodes_.end(), [&](const ValueNode* n) { return includes(n->states, states); });
}

// Regions may overlap, so the first match in list order wins. Finding none throws, where
// findNodeOfValue returns null.
ValueNode* ValueGraph::findNode(const GSDD& states) const {
  for (ValueNode* n : nodes_) {
    if (includes(n->states, states)) return n;
  }
  throw std::invalid_argument(kNodeMissing);
}

ValueNode* ValueGraph::findNodeEqual(const GSDD& states) const {
  for (ValueNode* n : nodes_) {
    if (n->states == states) return n;
  }
  throw std::invalid_argument(kNodeMissing);
}

bool ValueGraph::hasEdge(const GSDD& from, const GSDD& to) const {
  ValueNode* a = findNode(from);
  ValueNode* b = findNode(to);
  return holds(a->successors, b);
}

bool ValueGraph::hasEdgeEqual(const GSDD& from, const GSDD& to) const {
  ValueNode* a = findNodeEqual(from);
  ValueNode* b = findNodeEqual(to);
  return holds(a->successors, b);
}

bool ValueGraph::hasFinalValue(int value) const {
  return std::any_of(finalNodes_.begin(), finalNodes_.end(), [&](const ValueNode* n) { return n->value == value; });
}

ValueNode* ValueGraph::findNodeOfValue(const GSDD& states, int value) const {
  // Most regions lack most seeds, and most often lack their first state
  // already: that test follows one path where the full one walks both sets.
  const SDD witness = oneStateOf(states);
  for (ValueNode* n : nodes_) {
    // The tests run from cheap to dear. The witness can only rule a node out: for states {a, b}
    // with witness b, a node lacking b is skipped, but one holding b may still lack a.
    if (n->value == value && includes(n->states, witness) && includes(n->states, states)) return n;
  }
  return nullptr;
}

// Each list holds an edge at most once, which is what lets detach and removeNewEdges erase a
// single entry per list.
void ValueGraph::addEdge(ValueNode* from, ValueNode* to) {
  if (!holds(from->successors, to)) from->successors.push_back(to);
  if (!holds(to->predecessors, from)) to->predecessors.push_back(from);
  if (!isNewEdge({from, to})) newEdges_.emplace_back(from, to);
}

void ValueGraph::addEdge(const GSDD& from, const GSDD& to) {
  ValueNode* a = findNode(from);
  ValueNode* b = findNode(to);
  addEdge(a, b);
}

void ValueGraph::addEdgeEqual(const GSDD& from, const GSDD& to) {
  ValueNode* a = findNodeEqual(from);
  ValueNode* b = findNodeEqual(to);
  addEdge(a, b);
}

void ValueGraph::addEdgeToFinal(int value, const GSDD& from) {
  if (!hasFinalValue(value)) throw std::invalid_argument("Final value does not exist");
  addEdgeToFinal(value, findNode(from));
}

void ValueGraph::addEdgeToFinal(int value, ValueNode* from) {
  if (!hasFinalValue(value)) throw std::invalid_argument("Final value does not exist");
  // Links to every final node of the value, not just one: with two final nodes of value 3, `from`
  // gets two edges.
  for (ValueNode* f : finalNodes_) {
    if (f->value == value) addEdge(from, f);
  }
}

void ValueGraph::removeIfDeadEnd(const GSDD& states) { removeIfDeadEnd(findNode(states)); }

// A node whose only successor is itself stays. Predecessors left without successors are not
// followed up here: the exploration calls this once everything below the node is done, so children
// go before their parents.
void ValueGraph::removeIfDeadEnd(ValueNode* node) {
  if (node->isFinal || !node->successors.empty()) return;
  detach(node);
}

void ValueGraph::detach(ValueNode* n) {
  removeNewEdgesOf(n);
  // The neighbours forget this node while its own lists still name them; clearing those first
  // would leave neighbours pointing to a node outside the graph.
  for (ValueNode* s : n->successors) eraseFirst(s->predecessors, n);
  for (ValueNode* p : n->predecessors) eraseFirst(p->successors, n);
  n->successors.clear();
  n->predecessors.clear();
  if (n->isInitial) eraseFirst(initialNodes_, n);
  if (n->isFinal) eraseFirst(finalNodes_, n);
  eraseFirst(nodes_, n);
  n->value = ValueNode::kNoValue;
  n->inGraph = false;
  // The node stays allocated for the walks that hold it, but its region is
  // never looked at again: its states are released.
  n->states = SDD();
}

void ValueGraph::resetMarks() {
  for (ValueNode* n : nodes_) n->mark = ValueNode::kUncounted;
  // Only the log is emptied: the edges stay, now out of reach of removeNewEdges.
  newEdges_.clear();
}

void ValueGraph::removeNewEdges() {
  for (const Edge& e : newEdges_) {
    eraseFirst(e.second->predecessors, e.first);
    eraseFirst(e.first->successors, e.second);
  }
  newEdges_.clear();
}

void ValueGraph::removeNewEdge(const Edge& edge) { eraseFirst(newEdges_, edge); }

bool ValueGraph::isNewEdge(const Edge& edge) const { return holds(newEdges_, edge); }

void ValueGraph::removeNewEdgesOf(const ValueNode* node) {
  std::erase_if(newEdges_, [&](const Edge& e) { return e.first == node || e.second == node; });
}

bool containsState(const ValueGraph::StatePath& path, const GSDD& states) {
  // Compares the sets pointed to, not the pointers, so equal regions held in different places
  // match.
  return std::any_of(path.begin(), path.end(), [&](const GSDD* s) { return *s == states; });
}
