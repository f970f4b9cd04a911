/*
 * Fires a transition relation stored as an SDD on a state SDD, one level at a time. The factory
 * turns the terminal relations into constants or the identity, so a node is built only for a
 * relation with a variable on top. Evaluation pairs the arcs of state and relation, maps the
 * values with the DDD relation on the arc, and recurses into the sons through a new node for the
 * level below.
 */
#include "ddd/SHomApply2k.h"

#include <cstdint>
#include <ostream>
#include <set>
#include <vector>

#include "ddd/Check.h"
#include "ddd/Hash.h"
#include "ddd/Hom.h"

namespace {

const DDD& ddd_values(const DataSet& values) {
  const auto* ddd = dynamic_cast<const DDD*>(&values);
  QV_CHECK(ddd != nullptr);
  return *ddd;
}

}  // namespace

GShom apply2k(const GSDD& relation) {
  if (relation == SDD::null || relation == SDD::top) return GShom(relation);
  if (relation == SDD::one) return GShom::id;
  return GShom(sns::SApply2k(relation));
}

namespace sns {

bool SApply2k::operator==(const _GShom& other) const {
  return relation == static_cast<const SApply2k&>(other).relation;
}

size_t SApply2k::hash() const { return address_word(relation.node()) * 34507664893ull; }

std::set<int> SApply2k::touched_variables() const {
  std::set<int> vars;
  std::set<GSDD> seen;
  // Sons are shared between arcs, so `seen` keeps each node from being expanded twice.
  std::vector<GSDD> todo{relation};
  while (!todo.empty()) {
    const GSDD n = todo.back();
    todo.pop_back();
    if (n == SDD::one || n == SDD::null || n == SDD::top || !seen.insert(n).second) continue;
    vars.insert(n.get_variable());
    for (auto arc = n.arcs_begin(); arc != n.arcs_end(); ++arc) todo.push_back(arc->second);
  }
  return vars;
}

GSDD SApply2k::eval(const GSDD& x) const {
  if (x == SDD::null || relation == SDD::null) return SDD::null;
  const int var = x.get_variable();
  std::set<GSDD> images;
  for (auto xa = x.arcs_begin(); xa != x.arcs_end(); ++xa) {
    for (auto ra = relation.arcs_begin(); ra != relation.arcs_end(); ++ra) {
      const GDDD image = apply2k(static_cast<const GDDD&>(ddd_values(*ra->first)))(ddd_values(*xa->first));
      // No source value matched: for pairs (1,2) and (1,3), values {1,4} give {2,3}, while {4}
      // alone gives nothing and adds no arc.
      if (image == GDDD::null) continue;
      const GSDD& target = ra->second;
      // Same terminal cases as the factory: below SDD::one the rest of the state passes unchanged.
      GShom rest = GShom::id;
      if (target == SDD::null || target == SDD::top) {
        rest = GShom(target);
      } else if (target != SDD::one) {
        rest = GShom(SApply2k(target));
      }
      images.insert(GSDD(var, DDD(image), rest(xa->second)));
    }
  }
  // Images from different arc pairs may overlap in their values, so they are united rather than
  // listed as arcs of one node.
  return union_of(images);
}

void SApply2k::print(std::ostream& os) const { os << "(SApply2k:" << relation << ")"; }

GShom SApply2k::invert(const GSDD& potential) const { return GShom(potential); }

}  // namespace sns
