/*
 * Complements a selector by subtracting what it keeps from the argument. operator! tries simpler
 * forms first and makes an SNotCond only when none applies. The subtraction is a complement only
 * if cond keeps a subset of its argument, so a homomorphism without the selector flag is reported
 * on std::cerr and yields Shom::null.
 */
#include "ddd/SHomNot.h"

#include <cstdint>
#include <iostream>

#include "ddd/Hash.h"
#include "ddd/SDD.h"
#include "ddd/SHomLocalApply.h"

void selectorWarning(const GShom& h) {
  std::cerr << " but the homomorphism passed :" << std::endl;
  std::cerr << h << std::endl;
  std::cerr << "Does not have selector flag set to true. If your logic is correct, check that"
            << " you implement : bool is_selector() const { return true; }\n"
            << " in all selector inductive homomorphisms." << std::endl;
}

GShom operator!(const GShom& cond) {
  if (!cond.is_selector()) {
    std::cerr << "Creating a complement condition with operator! :  ! cond" << std::endl;
    selectorWarning(cond);
    return Shom::null;
  }
  if (cond == GShom::id) return Shom::null;
  if (cond == Shom::null) return GShom::id;
  // The complement moves inside the value sets: where h keeps {1} of {1,2,3}, !h keeps {2,3}.
  if (const auto* local = dynamic_cast<const sns::SLocalApply*>(cond.node())) return localApply(!local->h, local->var);
  if (const auto* local = dynamic_cast<const sns::LocalApply*>(cond.node())) return localApply(!local->h, local->var);
  // A double negation gives back the selector it started from.
  if (const auto* negated = dynamic_cast<const sns::SNotCond*>(cond.node())) return negated->cond;
  return GShom(sns::SNotCond(cond));
}

namespace sns {

bool SNotCond::operator==(const _GShom& other) const { return cond == static_cast<const SNotCond&>(other).cond; }

size_t SNotCond::hash() const { return address_word(cond.node()) * uint64_t{16863630389633ull}; }

GSDD SNotCond::eval(const GSDD& d) const {
  if (d == SDD::one || d == SDD::null || d == SDD::top) return d;
  return d - cond(d);
}

GSDD SNotCond::image_witness(const GSDD& d) const {
  if (d == SDD::null) return SDD::null;
  // An empty witness means cond keeps nothing of d, so d is its own complement and needs no
  // subtraction.
  if (cond.image_witness(d) == SDD::null) return d;
  return GShom(this)(d);
}

void SNotCond::print(std::ostream& os) const { os << "(NOT: ! " << cond << ")"; }

}  // namespace sns
