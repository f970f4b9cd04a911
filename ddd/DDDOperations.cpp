// The DDD set operations: shortcut rules first, then the cached computation
// on the arcs of the operands.

#include <algorithm>
#include <set>
#include <vector>

#include "ddd/ArcFrame.h"
#include "ddd/DDD.h"
#include "ddd/DDDNode.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/DED.h"
#include "ddd/Hash.h"
#include "ddd/StackFrame.h"

namespace {

bool is_one_or_top(const GDDD& d) { return d == GDDD::one || d == GDDD::top; }

// The node of a handle that is no terminal, read from the table at once: the
// operations read a node's variable and arcs together, once per operand.
const _GDDD& node_of(const GDDD& d) { return DDDNodeTable::instance().node(d.node_id()); }

// Walks the arcs of two nodes of one variable together, in value order: a
// value both carry keeps combine(first's son, second's son) unless that is
// null; a value only one of them carries keeps its arc when keep_first_only
// (first) or keep_second_only (second) says so. A result with the arcs of an
// operand is that operand: nearly half the unions of a saturation add a
// subset of the other operand, and answering the operand spares the search
// of the node table. A result that is a node made just now is cached only
// when keep_new: its operands met for the first time, and the unions of a
// saturation seldom meet again (a few in a hundred, against one in ten for
// the other results), so their entries would only grow the cache.
template <typename Combine>
_DED::computed_t merge_arcs(const GDDD& first, const GDDD& second, bool keep_first_only, bool keep_second_only,
                            bool keep_new, Combine combine) {
  const ArcFrame arcs;
  const _GDDD& first_node = node_of(first);
  const _GDDD& second_node = node_of(second);
  const DDD::edge_t* a = first_node.arcs_begin();
  const DDD::edge_t* const a_end = first_node.arcs_end();
  const DDD::edge_t* b = second_node.arcs_begin();
  const DDD::edge_t* const b_end = second_node.arcs_end();
  bool is_first = true;
  bool is_second = true;
  while (a != a_end && b != b_end) {
    if (a->first < b->first) {
      if (keep_first_only) arcs.add(a, a + 1);
      is_first = is_first && keep_first_only;
      is_second = is_second && !keep_first_only;
      ++a;
    } else if (b->first < a->first) {
      if (keep_second_only) arcs.add(b, b + 1);
      is_first = is_first && !keep_second_only;
      is_second = is_second && keep_second_only;
      ++b;
    } else {
      const GDDD son = combine(a->second, b->second);
      if (son != GDDD::null) arcs.add(a->first, son);
      is_first = is_first && son == a->second;
      is_second = is_second && son == b->second;
      ++a;
      ++b;
    }
  }
  if (a != a_end) {
    if (keep_first_only) arcs.add(a, a_end);
    is_first = is_first && keep_first_only;
    is_second = is_second && !keep_first_only;
  }
  if (b != b_end) {
    if (keep_second_only) arcs.add(b, b_end);
    is_first = is_first && !keep_second_only;
    is_second = is_second && keep_second_only;
  }
  if (is_first) return {first, true};
  if (is_second) return {second, true};
  DDDNodeTable& table = DDDNodeTable::instance();
  const std::size_t nodes = table.size();
  const GDDD result = arcs.node(first_node.variable());
  return {result, keep_new || table.size() == nodes};
}

// The operators look a pair of nodes up before reading either: a hit spares
// both reads. So the computations meet the pairs of different variables.
bool same_variable(const GDDD& a, const GDDD& b) { return node_of(a).variable() == node_of(b).variable(); }

_DED::computed_t add_pair(const GDDD& a, const GDDD& b) {
  if (!same_variable(a, b)) return {GDDD::top, true};
  return merge_arcs(a, b, true, true, false, [](const GDDD& x, const GDDD& y) { return x + y; });
}

_DED::computed_t mult_pair(const GDDD& a, const GDDD& b) {
  if (!same_variable(a, b)) return {GDDD::null, true};
  return merge_arcs(a, b, false, false, true, [](const GDDD& x, const GDDD& y) { return x * y; });
}

_DED::computed_t minus_pair(const GDDD& a, const GDDD& b) {
  if (!same_variable(a, b)) return {a, true};
  return merge_arcs(a, b, true, false, true, [](const GDDD& x, const GDDD& y) { return x - y; });
}

_DED::computed_t concat_pair(const GDDD& a, const GDDD& b) {
  std::vector<DDD::edge_t> arcs;
  arcs.reserve(a.arc_count());
  for (const DDD::edge_t* arc = a.arcs_begin(); arc != a.arcs_end(); ++arc) {
    arcs.emplace_back(arc->first, arc->second ^ b);
  }
  return {GDDD(a.get_variable(), arcs), true};
}

GDDD union_of_nodes(std::vector<GDDD>& nodes);

// Union of three or more nodes of one variable: all their arcs sorted by
// value, the sons met under one value united at once. Sorting keeps the cost
// at n log n in the number of arcs, where a merge that scans every operand
// for each value turns quadratic on the many single-arc images of a large
// node.
GDDD add_many(const std::vector<GDDD>& operands) {
  // The arcs lie on the per-thread arc stack, and the arcs of the result
  // take their place from the first: a union of sons below, made between two
  // values, gives the stack back as it found it, so only runs of one value
  // need an array of their own.
  const stack_frame<DDD::edge_t> all;
  for (const GDDD& d : operands) all.push_range(d.arcs_begin(), d.arcs_end());
  const std::size_t total = all.items().size();
  std::sort(&all[0], &all[0] + total, [](const DDD::edge_t& a, const DDD::edge_t& b) { return a.first < b.first; });
  std::vector<GDDD> sons;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < total;) {
    const DDD::val_t value = all[i].first;
    std::size_t end = i + 1;
    while (end < total && all[end].first == value) ++end;
    if (end == i + 1) {
      all[kept++] = all[i];
    } else {
      sons.clear();
      for (std::size_t j = i; j < end; ++j) sons.push_back(all[j].second);
      const GDDD son = union_of_nodes(sons);
      all[kept++] = {value, son};
    }
    i = end;
  }
  return _GDDD::make_node(operands.front().get_variable(), &all[0], kept);
}

// The union of any handles; reorders nodes.
GDDD union_of_nodes(std::vector<GDDD>& nodes) {
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  nodes.erase(std::remove(nodes.begin(), nodes.end(), GDDD::null), nodes.end());
  if (nodes.empty()) return GDDD::null;
  if (nodes.size() == 1) return nodes.front();
  for (const GDDD& d : nodes) {
    if (is_one_or_top(d)) return GDDD::top;
  }
  const int var = nodes.front().get_variable();
  for (const GDDD& d : nodes) {
    if (d.get_variable() != var) return GDDD::top;
  }
  if (nodes.size() == 2) return _DED::lookup(_DED::operation::add, nodes[0], nodes[1], &add_pair);
  return _DED::lookup(nodes, &add_many);
}

}  // namespace

GDDD union_of(const std::set<GDDD>& operands) {
  if (operands.size() == 1) return *operands.begin();
  return union_of_all(std::vector<GDDD>(operands.begin(), operands.end()));
}

GDDD union_of_all(std::vector<GDDD> operands) { return union_of_nodes(operands); }

GDDD operator+(const GDDD& a, const GDDD& b) {
  if (a == b || b == GDDD::null) return a;
  if (a == GDDD::null) return b;
  if (is_one_or_top(a) || is_one_or_top(b)) return GDDD::top;
  if (b < a) return _DED::lookup(_DED::operation::add, b, a, &add_pair);
  return _DED::lookup(_DED::operation::add, a, b, &add_pair);
}

GDDD operator*(const GDDD& a, const GDDD& b) {
  if (a == b) return a;
  if (a == GDDD::null || b == GDDD::null) return GDDD::null;
  if (is_one_or_top(a) || is_one_or_top(b)) return GDDD::top;
  // One entry for a * b and b * a: the operand with the smaller hash first.
  if (b.hash() < a.hash()) return _DED::lookup(_DED::operation::mult, b, a, &mult_pair);
  return _DED::lookup(_DED::operation::mult, a, b, &mult_pair);
}

GDDD operator-(const GDDD& a, const GDDD& b) {
  if (a == GDDD::top && b == GDDD::top) return GDDD::top;
  if (a == b) return GDDD::null;
  if (a == GDDD::null) return GDDD::null;
  if (b == GDDD::null) return a;
  if (is_one_or_top(a) || is_one_or_top(b)) return GDDD::top;
  return _DED::lookup(_DED::operation::minus, a, b, &minus_pair);
}

GDDD operator^(const GDDD& a, const GDDD& b) {
  if (a == GDDD::null || b == GDDD::null) return GDDD::null;
  if (a == GDDD::one) return b;
  if (a == GDDD::top) return GDDD::top;
  return _DED::lookup(_DED::operation::concat, a, b, &concat_pair);
}
