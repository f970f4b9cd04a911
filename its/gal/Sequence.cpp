/*
 * Keeps a list of owned raw pointers: copying clones each statement, moving hands the pointers
 * over, and clear() deletes them for both the destructor and the assignments. Printing and support
 * visit the statements in list order.
 */
#include "its/gal/Sequence.h"

#include <ostream>
#include <utility>

#include "ddd/Check.h"

namespace its {

Sequence::Sequence(const Sequence& other) {
  statements_.reserve(other.statements_.size());
  for (const Statement* s : other.statements_) {
    statements_.push_back(s->clone());
  }
}

Sequence::Sequence(Sequence&& other) noexcept : statements_(std::move(other.statements_)) { other.statements_.clear(); }

Sequence& Sequence::operator=(const Sequence& other) {
  if (this != &other) {
    // The clones are made before clear(), so a clone() that throws leaves the old statements in
    // place, and other may even be nested in this list.
    Sequence copy(other);
    clear();
    statements_ = std::move(copy.statements_);
    copy.statements_.clear();
  }
  return *this;
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    clear();
    statements_ = std::move(other.statements_);
    other.statements_.clear();
  }
  return *this;
}

Sequence::~Sequence() { clear(); }

void Sequence::clear() {
  for (Statement* s : statements_) {
    delete s;
  }
  statements_.clear();
}

// The pointer must not already belong to a sequence, or clear() would delete it twice.
void Sequence::add(Statement* s) {
  QV_CHECK(s != nullptr);
  statements_.push_back(s);
}

Statement* Sequence::clone() const { return new Sequence(*this); }

void Sequence::accept(StatementVisitor& visitor) const { visitor.visitSequence(*this); }

void Sequence::print(std::ostream& os, int indent) const {
  for (const Statement* s : statements_) {
    s->print(os, indent);
    const StatementType type = s->getType();
    if (type != ABORT && type != FIXPOINT && type != ITE) {
      os << ";" << std::endl;
    }
  }
}

// A variable used by several statements appears once.
std::set<VarName> Sequence::getSupport() const {
  std::set<VarName> support;
  for (const Statement* s : statements_) {
    std::set<VarName> part = s->getSupport();
    support.insert(part.begin(), part.end());
  }
  return support;
}

}  // namespace its
