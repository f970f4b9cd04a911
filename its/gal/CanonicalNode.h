#pragma once
// The end of a hash-consed expression node: when its last reference goes, the
// node leaves its unique table and is deleted.

#include "ddd/Check.h"

namespace its {

// Node::unique() is the table that holds node.
template <class Node>
void eraseCanonical(const Node* node) {
  auto& table = Node::unique().table;
  auto ci = table.find(const_cast<Node*>(node));
  QV_CHECK(ci != table.end() && *ci == node);
  table.erase(ci);
  delete node;
}

}  // namespace its
