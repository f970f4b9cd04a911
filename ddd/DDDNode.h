#pragma once
// Representation of one DDD node: a heap block of variable length holding the
// variable, the arc count and the arcs inline, sorted by increasing value.
// Nodes belong to the node table; code outside the diagram core builds them
// only through the GDDD constructors or make_node.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ddd/DDD.h"

class _GDDD : public GDDD::node_header {
 public:
  static constexpr std::size_t max_arcs = 0xFFFF;

  // The canonical node with this variable and these arcs in the order given;
  // the caller sorted them by value and left out null sons. Throws
  // std::length_error when there are more than max_arcs arcs.
  static GDDD make_node(int var, const std::vector<DDD::edge_t>& arcs);
  static GDDD make_node(int var, const DDD::edge_t* arcs, std::size_t count);

  int variable() const { return var; }
  std::uint16_t arc_count() const { return count; }
  const DDD::edge_t* arcs_begin() const { return reinterpret_cast<const DDD::edge_t*>(this + 1); }
  const DDD::edge_t* arcs_end() const { return arcs_begin() + count; }

  // A node in a new block: header and copies of the arcs.
  static _GDDD* create(int var, const DDD::edge_t* first, std::size_t arcs);
  static void destroy(_GDDD* node);

 private:
  _GDDD(int v, std::uint16_t n) : node_header{v, n} {}
};

static_assert(sizeof(_GDDD) % alignof(DDD::edge_t) == 0, "arcs must follow the header aligned");
