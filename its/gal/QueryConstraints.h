#pragma once
// Query constraints of the GAL variable-order heuristic: an array access with
// a computed index wants every cell of the array below each variable the index
// reads, and an assignment wants each possible target below each variable its
// right side reads, so that the reads are settled before the decision diagram
// reaches the cell or the target.
//
// `varToInt` maps every variable and cell name of the GAL to its index in the
// heuristic's sorted name list. New its::QueryEdge objects are appended to
// `constraints`; the caller owns and deletes them.

#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

class constraint_t;

namespace its {

class BoolExpression;
class IntExpression;
class GAL;
class Statement;

// Over a memory resource: the heuristic takes the nodes for the names of a
// large model from one buffer, and drops them all at once.
using NameIndexMap = std::pmr::unordered_map<std::string, int>;

// The constraints of the computed-index array accesses of an expression.
void addQueryConstraints(std::vector<constraint_t*>& constraints, const BoolExpression& e, const GAL& gal,
                         const NameIndexMap& varToInt);
void addQueryConstraints(std::vector<constraint_t*>& constraints, const IntExpression& e, const GAL& gal,
                         const NameIndexMap& varToInt);

// The constraints of the array accesses and assignments of a statement
// (conditions of if-then-else included; called transitions are not followed).
void addStatementQueryConstraints(std::vector<constraint_t*>& constraints, const Statement& s, const GAL& gal,
                                  const NameIndexMap& varToInt);

}  // namespace its
