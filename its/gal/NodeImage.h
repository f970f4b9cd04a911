#pragma once
// The image of one DDD node under a walk that treats its arcs one by one: the
// union of the images of its arcs. Most arcs keep their value and only change
// their son; those are gathered into one node built at the end, and only the
// other images (a rewritten value, paths split by a computed index) go
// through a union.

#include <set>
#include <vector>

#include "ddd/DDD.h"

namespace its {

class NodeImage {
 public:
  explicit NodeImage(int var) : var_(var) {}

  // The image of the arc `value` of the node is the arc value -> son. Arcs
  // come in increasing value order, each at most once.
  void addArc(GDDD::val_t value, const GDDD& son) {
    if (son != GDDD::null) arcs_.emplace_back(value, son);
  }
  // `image` is (part of) the image of the arc `value` of the node, any DDD;
  // the parts of one arc come one after the other.
  void add(GDDD::val_t value, const GDDD& image);

  // The union of what was added; the image is spent once asked.
  GDDD result();

 private:
  int var_;
  std::vector<GDDD::edge_t> arcs_;
  std::set<GDDD> others_;
};

}  // namespace its
