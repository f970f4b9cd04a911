#pragma once
// The graph of value regions of one interest variable.
//
// A node is a region (a set of useful states in which the variable keeps one
// value); an edge from A to B says that some transition leaves A and enters B
// with another value. The exploration fills the graph, the path count prunes
// it (and, without a mode, the merge shrinks it), and the dot writer prints it.
//
// Nodes are looked up by state set: the node *holding* S is the first node,
// in entry order, whose region includes S; the node *equal* to S is the first
// one whose region is S. Lookups are linear scans with one set operation per
// node. A failed lookup throws std::invalid_argument("Node does not exist")
// and leaves the graph unchanged.
//
// The graph owns every node that ever entered it. A removed node leaves every
// list but stays allocated until the graph is destroyed, so that a walk in
// progress never touches freed memory.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ValueNode.h"

class ValueGraph {
 public:
  using Edge = std::pair<ValueNode*, ValueNode*>;
  // The regions of the nodes on the current depth-first path of a count.
  using StatePath = std::vector<const GSDD*>;

  ValueGraph();
  ~ValueGraph();
  ValueGraph(const ValueGraph&) = delete;
  ValueGraph& operator=(const ValueGraph&) = delete;

  // Insertion: a new node with this region and value gets the next id and is
  // appended to the node list (and to the initial and/or final list).
  ValueNode* addNode(const GSDD& states, int value);
  ValueNode* addInitialNode(const GSDD& states, int value);
  ValueNode* addFinalNode(const GSDD& states, int value);
  ValueNode* addInitialFinalNode(const GSDD& states, int value);

  // Queries.
  std::size_t size() const { return nodes_.size(); }
  bool containsEqual(const GSDD& states) const;
  bool isCovered(const GSDD& states) const;
  ValueNode* findNode(const GSDD& states) const;
  ValueNode* findNodeEqual(const GSDD& states) const;
  bool hasEdge(const GSDD& from, const GSDD& to) const;
  bool hasEdgeEqual(const GSDD& from, const GSDD& to) const;
  bool hasFinalValue(int value) const;
  // The node holding `states` among the nodes of that value, or null. When
  // every region holds states of its node's value only (as the analysis
  // builds them), no node of another value holds a nonempty set of this
  // value, so this is findNode without the set operations it would waste.
  ValueNode* findNodeOfValue(const GSDD& states, int value) const;

  const std::vector<ValueNode*>& nodes() const { return nodes_; }
  const std::vector<ValueNode*>& initialNodes() const { return initialNodes_; }
  const std::vector<ValueNode*>& finalNodes() const { return finalNodes_; }
  std::uint32_t nextId() const { return nextId_; }
  // Edges recorded since the last reset, in order of recording.
  const std::vector<Edge>& newEdges() const { return newEdges_; }

  // Edges between the nodes holding (or equal to) the two sets; a present
  // edge is neither duplicated nor recorded twice.
  void addEdge(const GSDD& from, const GSDD& to);
  void addEdgeEqual(const GSDD& from, const GSDD& to);
  // An edge from the node holding `from` to every final node of `value`;
  // std::invalid_argument("Final value does not exist") when there is none.
  void addEdgeToFinal(int value, const GSDD& from);
  // Removes the node holding `states` when it is neither final nor has a
  // successor. Meant for nodes that are not initial.
  void removeIfDeadEnd(const GSDD& states);
  // The same operations on nodes already looked up.
  void addEdge(ValueNode* from, ValueNode* to);
  void addEdgeToFinal(int value, ValueNode* from);
  void removeIfDeadEnd(ValueNode* node);

  // Every mark back to uncounted; the recorded edges are forgotten (the
  // edges themselves stay).
  void resetMarks();
  // Takes every recorded edge out of the graph, then forgets them.
  void removeNewEdges();
  void removeNewEdge(const Edge& edge);
  bool isNewEdge(const Edge& edge) const;
  void removeNewEdgesOf(const ValueNode* node);

  // Pruning. Counts the paths from n to final nodes and removes n when there
  // are none; -2 when n is not to be counted (absent, or its region is on
  // `onPath`, closing a cycle). Counts saturate at INT_MAX.
  int countFinalPaths(ValueNode* n, StatePath& onPath, bool itemMode, bool cameraMode);
  // Counts from every initial node, in list order.
  void prune(bool itemMode, bool cameraMode);
  // Removes every node that no count reached.
  void removeUnmarkedNodes();
  // The whole reduction of a built graph: the prune, and without a mode the
  // cut of the cycles, the merge and the removal of the nodes that no initial
  // node reaches any more.
  void simplify(bool itemMode, bool cameraMode);

  // Merging of equivalent nodes of equal value (used without a mode).
  bool areEquivalent(const ValueNode* a, const ValueNode* b) const;
  void mergeNodes(const Edge& keptAndDropped);
  void mergeBackwards(ValueNode* n, std::vector<ValueNode*>& path);
  void mergeEquivalentNodes();

  // Writes the graph as Graphviz dot text. When the file cannot be opened,
  // writes "Impossible d'ouvrir le fichier !" on standard error and returns
  // false; nothing is thrown.
  bool writeDot(const std::string& path) const;
  void printDot(std::ostream& out) const;

 private:
  ValueNode* enter(const GSDD& states, int value, bool initial, bool final);
  // Takes n out of every list and every neighbour's adjacency; n stays
  // allocated.
  void detach(ValueNode* n);

  std::vector<std::unique_ptr<ValueNode>> owned_;
  std::vector<ValueNode*> nodes_;
  std::vector<ValueNode*> initialNodes_;
  std::vector<ValueNode*> finalNodes_;
  std::uint32_t nextId_ = 0;
  std::vector<Edge> newEdges_;
};

// Whether some element of the path is the same set as `states`.
bool containsState(const ValueGraph::StatePath& path, const GSDD& states);

// The first pair (list[i], list[j]), i < j, i then j increasing, of equal
// value that the graph finds equivalent; two null pointers when none.
ValueGraph::Edge findEquivalentPair(const ValueGraph& graph, const std::vector<ValueNode*>& list);
