#pragma once
// Shared by the assignment homomorphisms and their inverse: the levels an
// assignment works on, and the rewriting of an assigned location whose index
// is computed.

#include <set>
#include <string>

#include "its/gal/GALOrder.h"
#include "its/gal/IntExpression.h"

namespace its {

class Binding;

// True for a level that neither side reads (an access with a computed index
// reads every cell of its array and every variable of its index): such levels
// are rebuilt around the images of their sons.
bool assignmentSkips(const IntExpression& var, const IntExpression& value, const GALOrder* order, int level);
// The levels that are not skipped, in increasing order.
std::set<int> assignmentLevels(const IntExpression& var, const IntExpression& value, const GALOrder* order);

// The array name of an access with a computed index.
std::string accessedArray(const IntExpression& access);

// The access target[index] with its index replaced by `index`: the cell for a
// constant index (NDEF outside the cells of the order). The location is built
// afresh rather than substituted, since substituting into an access whose
// index reads its own array (t[t[0]] with t[0] := 0) folds it to a value.
IntExpression withIndex(const IntExpression& target, const IntExpression& index, const GALOrder* order);
// withIndex of the index with b substituted; target itself when b leaves the
// index unchanged.
IntExpression substituteInIndex(const IntExpression& target, const Binding& b, const GALOrder* order);

}  // namespace its
