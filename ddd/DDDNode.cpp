#include "ddd/DDDNode.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "ddd/DDDNodeTable.h"
#include "ddd/NodePool.h"

namespace {

// Nodes come from the pools of ddd/NodePool.h, one per size: no allocator
// call and no allocator header per node.
std::size_t block_bytes(std::size_t arcs) { return sizeof(_GDDD) + arcs * sizeof(DDD::edge_t); }

}  // namespace

_GDDD* _GDDD::create(int var, const DDD::edge_t* first, std::size_t arcs) {
  static_assert(sizeof(_GDDD) == sizeof(node_header), "handles find the arcs right after the header");
  _GDDD* node = new (take_node_block(block_bytes(arcs))) _GDDD(var, static_cast<std::uint16_t>(arcs));
  std::uninitialized_copy(first, first + arcs, const_cast<DDD::edge_t*>(node->arcs_begin()));
  return node;
}

void _GDDD::destroy(_GDDD* node) {
  // Header and arcs are trivially destructible: only the block goes.
  give_node_block(node, block_bytes(node->arc_count()));
}

GDDD _GDDD::make_node(int var, const DDD::edge_t* arcs, std::size_t count) {
  // A 16-bit count that wrapped would turn the node into a terminal.
  if (count > max_arcs) throw std::length_error("a DDD node holds at most 65535 arcs");
  return GDDD(DDDNodeTable::instance().find_or_insert(var, arcs, count), GDDD::from_id_tag{});
}

GDDD _GDDD::make_node(int var, const std::vector<DDD::edge_t>& arcs) {
  return make_node(var, arcs.data(), arcs.size());
}
