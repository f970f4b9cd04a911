#pragma once
// The arcs of a node under construction, on the top of a per-thread stack
// shared by the constructions under way. Making a node's sons often nests
// the construction of other nodes, which give the stack back as they found
// it, so a node costs no array of its own. Given back also when a son's
// computation throws.

#include "ddd/DDD.h"
#include "ddd/DDDNode.h"
#include "ddd/StackFrame.h"

class ArcFrame {
 public:
  // Arcs are added in strictly increasing value order, none with a null son.
  void add(GDDD::val_t value, const GDDD& son) const { arcs_.push(value, son); }
  void add(const DDD::edge_t* first, const DDD::edge_t* last) const { arcs_.push_range(first, last); }

  // The node of var with the arcs added; null without any.
  GDDD node(int var) const {
    const auto arcs = arcs_.items();
    if (arcs.empty()) return GDDD::null;
    return _GDDD::make_node(var, arcs.data(), arcs.size());
  }

 private:
  stack_frame<DDD::edge_t> arcs_;
};
