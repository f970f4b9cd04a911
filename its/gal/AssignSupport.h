#pragma once
// Shared by the assignment homomorphisms and their inverse: the levels an
// assignment works on, the walk over the arcs of a node, and the rewriting of
// an assigned location whose index is computed.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/Hom.h"
#include "ddd/NodeImage.h"
#include "its/gal/GALOrder.h"
#include "its/gal/IntExpression.h"

namespace its {

// True for a level that neither side reads (an access with a computed index
// reads every cell of its array and every variable of its index): such levels
// are rebuilt around the images of their sons.
bool assignmentSkips(const IntExpression& var, const IntExpression& value, const GALOrder* order, int level);
// The levels that are not skipped, in increasing order.
std::set<int> assignmentLevels(const IntExpression& var, const IntExpression& value, const GALOrder* order);

// The level of a variable or a cell with a constant index; -1 for anything
// else or a cell the order lacks.
int levelOfCell(const IntExpression& e, const GALOrder* order);

// var := value as the per-variable assignment of var's level, for a constant
// value and a var with a level of its own; nothing otherwise. Unlike the
// general assignment, it keeps a path that ends without meeting the level:
// it serves below an arc of a state, whose paths meet every level.
std::optional<GHom> cellConstantAssignment(const IntExpression& var, const IntExpression& value, const GALOrder* order);

// The image of a terminal d under the assignment h: the empty set for the
// empty set and for a path that ended without meeting the assigned location
// (reported on standard error), top for top; nothing for a node.
std::optional<GDDD> assignmentTerminal(const _GHom& h, const GDDD& d);

// The image of d under the assignment h: the terminals as above, otherwise
// the union over the arcs of d of evalArc(level, entry, value, son), entry
// being the variable of d's level.
template <class EvalArc>
GDDD evalAssignment(const _GHom& h, const GDDD& d, const GALOrder* order, EvalArc evalArc) {
  if (const std::optional<GDDD> image = assignmentTerminal(h, d)) return *image;
  const int level = d.get_variable();
  const IntExpression& entry = order->getVar(level);
  NodeImage image(level);
  for (const GDDD::edge_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
    image.add(evalArc(level, entry, a->first, a->second));
  }
  return image.result();
}

// The assignment var := value, or the simultaneous one of the pairs (target,
// value), once a side
// overflows (PendingOverflow.h), or has no value, whatever the other sides
// are: a statement that reads or writes a cell outside its array does not
// run, and raises nothing; otherwise the overflow stands where the sides
// still open have a value. Nothing while no side decides it.
std::optional<GHom> settledAssignment(const IntExpression& var, const IntExpression& value, const GALOrder* order);
std::optional<GHom> settledAssignment(const std::vector<std::pair<IntExpression, IntExpression>>& pairs,
                                      const GALOrder* order);

// The array name of an access with a computed index.
std::string accessedArray(const IntExpression& access);

// The access target[index] with its index replaced by `index`: the cell for a
// constant index (NDEF outside the cells of the order). The location is built
// afresh rather than substituted, since substituting into an access whose
// index reads its own array (t[t[0]] with t[0] := 0) folds it to a value.
IntExpression withIndex(const IntExpression& target, const IntExpression& index, const GALOrder* order);
// withIndex of the index with var replaced by value; target itself when the
// index does not change.
IntExpression substituteInIndex(const IntExpression& target, const IntExpression& var, const IntExpression& value,
                                const GALOrder* order);

}  // namespace its
