#pragma once
// The arcs of a node under construction, on the top of a per-thread stack
// shared by the constructions under way. Making a node's sons often nests
// the construction of other nodes, which give the stack back as they found
// it, so a node costs no array of its own. Given back also when a son's
// computation throws.

#include <cstddef>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/DDDNode.h"

class ArcFrame {
 public:
  ArcFrame() : arcs_(stack()), base_(arcs_.size()) {}
  ~ArcFrame() { arcs_.resize(base_); }
  ArcFrame(const ArcFrame&) = delete;
  ArcFrame& operator=(const ArcFrame&) = delete;

  // Arcs are added in strictly increasing value order, none with a null son.
  void add(GDDD::val_t value, const GDDD& son) const { arcs_.emplace_back(value, son); }
  void add(const DDD::edge_t* first, const DDD::edge_t* last) const { arcs_.insert(arcs_.end(), first, last); }

  // The node of var with the arcs added; null without any.
  GDDD node(int var) const {
    const std::size_t count = arcs_.size() - base_;
    if (count == 0) return GDDD::null;
    return _GDDD::make_node(var, arcs_.data() + base_, count);
  }

 private:
  static std::vector<DDD::edge_t>& stack() {
    thread_local std::vector<DDD::edge_t> arcs;
    return arcs;
  }

  // The thread's stack, found once per node.
  std::vector<DDD::edge_t>& arcs_;
  const std::size_t base_;
};
