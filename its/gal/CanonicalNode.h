#pragma once
// The end of a hash-consed expression node: when its last reference goes, the
// node leaves its unique table and is deleted.

namespace its {

// Node::unique() is the table that holds node.
template <class Node>
void eraseCanonical(const Node* node) {
  Node::unique().erase(node);
  delete node;
}

}  // namespace its
