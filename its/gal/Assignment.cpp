/*
 * Prints, compares and collects the variables of the three assigning statements. Plain and
 * incrementing assignments hold one pair of expressions and differ here only in the operator
 * printed, so both go through the same two helpers. The simultaneous one repeats the work over its
 * pairs.
 */
#include "its/gal/Assignment.h"

#include <ostream>

#include "its/gal/Binding.h"

namespace its {
namespace {

std::set<VarName> supportOf(const IntExpression& lhs, const IntExpression& rhs) {
  std::set<VarName> support = lhs.getSupport();
  // Kept in a local so that begin and end below come from the same set.
  std::set<VarName> right = rhs.getSupport();
  support.insert(right.begin(), right.end());
  return support;
}

// The right sides count only when the left sides are equal, so statements on one target sort
// together.
bool lessThan(const IntExpression& lhs1, const IntExpression& rhs1, const IntExpression& lhs2,
              const IntExpression& rhs2) {
  if (lhs1 == lhs2) {
    return rhs1 < rhs2;
  }
  return lhs1 < lhs2;
}

}  // namespace

void Assignment::print(std::ostream& os, int indent) const {
  writeIndent(os, indent);
  os << lhs_ << " = " << rhs_;
}

std::set<VarName> Assignment::getSupport() const { return supportOf(lhs_, rhs_); }

bool Assignment::operator==(const Assignment& other) const { return lhs_ == other.lhs_ && rhs_ == other.rhs_; }

bool Assignment::operator<(const Assignment& other) const { return lessThan(lhs_, rhs_, other.lhs_, other.rhs_); }

void IncrAssignment::print(std::ostream& os, int indent) const {
  writeIndent(os, indent);
  os << lhs_ << " += " << rhs_;
}

std::set<VarName> IncrAssignment::getSupport() const { return supportOf(lhs_, rhs_); }

bool IncrAssignment::operator==(const IncrAssignment& other) const { return lhs_ == other.lhs_ && rhs_ == other.rhs_; }

bool IncrAssignment::operator<(const IncrAssignment& other) const {
  return lessThan(lhs_, rhs_, other.lhs_, other.rhs_);
}

// With i bound to 2, the pair t[i] := i + 1 becomes t[i] := 3: the target still reads i.
SyncAssignment::SyncAssignment(const SyncAssignment& other, const Binding& b) {
  assignments_.reserve(other.assignments_.size());
  for (const Pair& p : other.assignments_) {
    assignments_.emplace_back(p.first, p.second.substitute(b).eval());
  }
}

// Ends its last line itself, unlike the two single assignments, which leave theirs open.
void SyncAssignment::print(std::ostream& os, int indent) const {
  writeIndent(os, indent);
  os << "Sync Assignment { " << std::endl;
  for (const Pair& p : assignments_) {
    writeIndent(os, indent + 1);
    os << p.first << " := " << p.second << std::endl;
  }
  writeIndent(os, indent);
  os << "}" << std::endl;
}

std::set<VarName> SyncAssignment::getSupport() const {
  std::set<VarName> support;
  for (const Pair& p : assignments_) {
    std::set<VarName> part = supportOf(p.first, p.second);
    support.insert(part.begin(), part.end());
  }
  return support;
}

}  // namespace its
