#pragma once
// The node under saturation at one level, held writable: its sons by value,
// each closed by the levels below, and for every term of the level the part
// of each son that term has not fired on yet. Firing a term rewrites the
// values of its pending arcs (ddd/LevelTerm.h), applies the term's part below
// to each son and closes the image in the same descent
// (ddd/SaturationFiring.h), and merges it into the sons; only what is new
// there becomes pending again. The canonical node is made once, when the
// level is closed.
//
// Every diagram it holds is counted, so a collection may run between rounds.

#include <memory>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/Hom.h"
#include "ddd/LevelTerm.h"
#include "ddd/SonsNode.h"

class WritableNode {
 public:
  // d's sons closed by below; every term pending on every arc it keeps. When
  // closed is not null, it is a node of d's variable whose paths d holds and
  // which the level closing this node maps to itself: its sons are taken as
  // they are, closed, and only what d adds to them is closed and pending.
  WritableNode(const GDDD& d, const GDDD& closed, const GHom& below, const SplitTerms& terms);
  // A node of var with these sons, already closed by below (a
  // ClosingLevel, or the identity).
  WritableNode(int var, SonsArray sons, const GHom& below, const SplitTerms& terms);
  // Gives the arrays back to the thread's pool, emptied.
  ~WritableNode();
  WritableNode(const WritableNode&) = delete;
  WritableNode& operator=(const WritableNode&) = delete;

  // Frees the arrays the thread's nodes gave back: a saturation that ends
  // calls it, so that what follows does not find them held.
  static void release_arrays();

  // Fires every term once on what is pending for it, in order; true when the
  // sons grew.
  bool fire_round();
  // The canonical node of the sons as they are now.
  GDDD node() const;

 private:
  // A node of var with no sons yet, its arrays taken from the pool.
  WritableNode(int var, const GHom& below, const SplitTerms& terms);
  // Adds s, closed below, to the son of value v.
  bool merge(int v, const GDDD& s);
  // Makes added, new in the son of value v, pending for every term that
  // takes v.
  void add_pending(int v, const GDDD& added);

  const int var_;
  const GHom below_;
  // Kept by the level that split them, which its fixpoint keeps.
  const SplitTerms terms_;

  // Sorted by value, in arrays: a map would cost an allocation per son and
  // per pending part.
  using Sons = std::vector<std::pair<int, DDD>>;
  // The arrays of one node, taken from a per-thread pool that the nodes
  // closed before gave them back to, with their room: saturation closes a
  // node per firing that grows one, and the arrays of a few nodes, as many
  // as are closed at once, serve them all.
  struct Arrays;
  std::unique_ptr<Arrays> arrays_;
  Sons& sons_;
  // By term: the part of each son the term has not fired on yet. Arrays
  // past the number of terms, left by a node that had more, stay empty.
  std::vector<Sons>& pending_;
  // What one term fires on in a round, taken from its pending parts.
  Sons& batch_;
};
