#pragma once
// The image of one DDD node under a walk that treats its arcs one by one: the
// union of the images of its arcs. Most images are single arcs of the node's
// variable (a kept value with a new son, or a rewritten value); those are
// gathered into one node built at the end, and only the other images (paths
// split by a computed index) and arcs that come out of order go through a
// union.

#include <cstddef>

#include "ddd/DDD.h"
#include "ddd/StackFrame.h"

class NodeImage {
 public:
  // The arcs go on the per-thread arc stack, which the images of the sons,
  // made between two arcs, give back as they found it: an image costs no
  // array of its own, and lives on the stack of the walk that makes it.
  explicit NodeImage(int var) : var_(var) {}
  NodeImage(const NodeImage&) = delete;
  NodeImage& operator=(const NodeImage&) = delete;

  // Adds the arc value -> son to the image. Arcs that come in increasing
  // value order, the same value again included, are the cheap case.
  void add_arc(GDDD::val_t value, const GDDD& son);
  // Adds `image`, any DDD, to the image.
  void add(const GDDD& image);

  // The union of what was added; the image is spent once asked.
  GDDD result();

 private:
  int var_;
  stack_frame<GDDD::edge_t> arcs_;
  std::size_t arc_count_ = 0;
  // On a per-thread stack of their own, as the arcs are.
  stack_frame<GDDD> others_;
};
