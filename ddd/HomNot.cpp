/*
 * Complements a selector by subtracting what it keeps from the argument. The ! operator settles
 * the constant and doubly negated cases itself, then leaves the rest to the condition's own
 * negate, whose default wraps it in a NotCond.
 */
#include "ddd/HomNot.h"

#include <iostream>

#include "ddd/Hash.h"
#include "ddd/SelectorAdvice.h"

bool NotCond::skip_variable(int var) const { return cond.skip_variable(var); }

std::set<int> NotCond::touched_variables() const { return cond.touched_variables(); }

bool NotCond::operator==(const _GHom& other) const { return cond == static_cast<const NotCond&>(other).cond; }

size_t NotCond::hash() const { return address_word(cond.node()) * 16863630389633ULL; }

GDDD NotCond::eval(const GDDD& d) const {
  if (d == GDDD::one || d == GDDD::null || d == GDDD::top) return d;
  return d - cond(d);
}

void NotCond::mark() const { cond.mark(); }

GDDD NotCond::image_witness(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  // The default negate gives back this very node, and asking that for its witness would recurse
  // without end, hence the comparison below.
  const GHom negation = cond.negate();
  // A class that negates its condition directly knows a shorter witness.
  if (negation.node() == this) return d - cond(d);
  return negation.image_witness(d);
}

void NotCond::print(std::ostream& os) const { os << "(NOT: ! " << cond << ")"; }

GHom _GHom::negate() const { return GHom(NotCond(GHom(this))); }

GHom operator!(const GHom& cond) {
  if (!cond.is_selector()) {
    std::cerr << "Creating a complement condition with operator! :  ! cond" << std::endl;
    warn_not_a_selector(cond);
  }
  // The identity keeps every path, so its complement keeps none; the null constant is the reverse.
  if (cond == GHom::id) return GHom(GDDD::null);
  if (cond.is_null_constant()) return GHom::id;
  if (const auto* n = dynamic_cast<const NotCond*>(cond.node())) {
    std::cerr << "double not simplification" << std::endl;
    return n->cond;
  }
  return cond.negate();
}
