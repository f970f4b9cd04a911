#pragma once
// A two-state element for the ring tests: one variable "tok" (DDD variable 0
// under SDD variable 0), the states "token" (tok = 1) and "empty" (tok = 0),
// and the labels "give" (1 -> 0) and "take" (0 -> 1). GAL types have a single
// initial state, so a ring holding one token needs this type.

#include <ostream>
#include <string>

#include "ddd/DDD.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "ddd/VarHom.h"
#include "its/DefaultPredicate.h"
#include "its/ObserveHom.h"
#include "its/StatePrinter.h"
#include "its/TypeBasics.h"

namespace its::test {

class TokenCell : public TypeBasics {
 public:
  const std::string& getName() const override { return name_; }
  Labels getStateLabels() const override { return {"empty", "token"}; }
  Labels getTransLabels() const override { return {"give", "take"}; }
  Shom getLocals() const override { return Shom::null; }
  Shom getSuccs(const Labels& labels) const override {
    GHom h = GHom::id;
    for (const std::string& label : labels) {
      h = (label == "give" ? setVarConst(0, 0) & varEqConst(0, 1) : setVarConst(0, 1) & varEqConst(0, 0)) & h;
    }
    return localApply(h, 0);
  }
  State getState(const std::string& label) const override {
    if (label != "token" && label != "empty") return State(GSDD::null);
    return State(0, DDD(GDDD(0, label == "token" ? 1 : 0, GDDD::one)), GSDD::one);
  }
  State getPotential(State reachable) const override { return reachable; }
  void visit(TypeVisitor*) const override {}
  std::ostream& print(std::ostream& os) const override { return os << "TokenCell " << name_ << "\n"; }
  int printState(State states, std::ostream& os, int limit) const override {
    return printDDDStates(states, os, limit, getVarOrder());
  }
  void getNamedLocals(NamedTransitions&) const override {}
  Shom observe(Labels, State potential) const override { return Shom(potential); }
  Labels getVarSet() const override { return {"tok"}; }
  Shom getAtomicPredicate(const std::string& atom) const override {
    const VarCompAtom a = parseVarCompAtom(*this, atom);
    return localApply(a.comparator(a.var, a.value), 0);
  }

 private:
  std::string name_ = "cell";
};

}  // namespace its::test
