#include "ddd/DDDNode.h"

#include <memory>
#include <new>
#include <stdexcept>

#include "ddd/DDDNodeTable.h"

_GDDD* _GDDD::allocate(std::size_t arcs) {
  return static_cast<_GDDD*>(::operator new(sizeof(_GDDD) + arcs * sizeof(DDD::edge_t)));
}

_GDDD* _GDDD::create(int var, const DDD::edge_t* first, std::size_t arcs) {
  _GDDD* node = new (allocate(arcs)) _GDDD(var, static_cast<std::uint16_t>(arcs));
  std::uninitialized_copy(first, first + arcs, const_cast<DDD::edge_t*>(node->arcs_begin()));
  return node;
}

void _GDDD::destroy(_GDDD* node) {
  // Header and arcs are trivially destructible: only the block goes.
  ::operator delete(node);
}

GDDD _GDDD::make_node(int var, const std::vector<DDD::edge_t>& arcs) {
  // A 16-bit count that wrapped would turn the node into a terminal.
  if (arcs.size() > max_arcs) throw std::length_error("a DDD node holds at most 65535 arcs");
  // One reusable candidate block: a lookup that finds its node allocates nothing.
  static _GDDD* buffer = allocate(0);
  static std::size_t capacity = 0;
  if (arcs.size() > capacity) {
    destroy(buffer);
    buffer = nullptr;
    buffer = allocate(arcs.size());
    capacity = arcs.size();
  }
  new (buffer) _GDDD(var, static_cast<std::uint16_t>(arcs.size()));
  std::uninitialized_copy(arcs.begin(), arcs.end(), const_cast<DDD::edge_t*>(buffer->arcs_begin()));
  return GDDD(DDDNodeTable::instance().find_or_insert(*buffer), GDDD::from_id_tag{});
}
