/*
 * Applies other to a set and closes the outcome under sum, level by level where other is a
 * conjunction. At a node, the factors of other and the terms of sum are sorted into those for the
 * sons and those for the values; each arc is rebuilt from its two images, and the arcs are united.
 * eval calls recFireSat again for the sons and for SDD value sets, so the scheme repeats further
 * down.
 */
#include "ddd/SRecFireSat.h"

#include <ostream>
#include <vector>

#include "ddd/Fixpoint.h"
#include "ddd/Hash.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SFixpoint.h"
#include "ddd/SHomAdd.h"
#include "ddd/SHomCompose.h"
#include "ddd/SHomLocalApply.h"

GShom recFireSat(const GShom& sum, const GShom& other) {
  if (dynamic_cast<const sns::Add*>(sum.node()) != nullptr) return GShom(sns::RecFireSat(sum, other));
  return sum & other;
}

namespace sns {

namespace {}  // namespace

bool RecFireSat::skip_variable(int var) const { return sum.skip_variable(var) && other.skip_variable(var); }

bool RecFireSat::is_selector() const { return sum.is_selector() && other.is_selector(); }

std::set<int> RecFireSat::touched_variables() const {
  std::set<int> result = sum.touched_variables();
  // An empty set stands for any variable and absorbs the union: {1} with {2} gives {1,2}, but {1}
  // with {} gives {}.
  if (result.empty()) return {};
  const std::set<int> more = other.touched_variables();
  if (more.empty()) return {};
  result.insert(more.begin(), more.end());
  return result;
}

bool RecFireSat::operator==(const _GShom& o) const {
  const auto& r = static_cast<const RecFireSat&>(o);
  return sum == r.sum && other == r.other;
}

size_t RecFireSat::hash() const {
  return static_cast<size_t>(address_word(sum.node()) * 51445619483941ULL +
                             address_word(other.node()) * 52241950212241ULL);
}

void RecFireSat::mark() const {
  sum.mark();
  other.mark();
}

void RecFireSat::print(std::ostream& os) const { os << "(RecFireSat:" << sum << " , " << other << ")"; }

GShom RecFireSat::invert(const GSDD& potential) const { return other.invert(potential) & sum.invert(potential); }

GSDD RecFireSat::eval(const GSDD& d) const {
  if (d == SDD::null) return SDD::null;
  // A conjunction that keeps its steps as written is applied whole.
  const auto* factors = is_exactly<And>(other) ? static_cast<const And*>(other.node()) : nullptr;
  if (d == SDD::one || d == SDD::top || factors == nullptr) return (fixpoint(sum, false) & other)(d);

  const int var = d.get_variable();
  std::vector<GShom> below;
  GHom ld = GHom::id;
  GShom ls = GShom::id;
  for (const GShom& f : factors->terms) {
    if (f.skip_variable(var)) {
      below.push_back(f);
    } else if (const auto* l = dynamic_cast<const LocalApply*>(f.node())) {
      ld = l->h;
    } else if (const auto* s = dynamic_cast<const SLocalApply*>(f.node())) {
      ls = s->h;
    }
  }
  GShom g1 = GShom::id;
  if (below.size() == 1) {
    g1 = below.front();
  } else if (below.size() > 1) {
    g1 = GShom(And(below));
  }

  GShom fp = GShom::id;
  GShom local_sdd = GShom::id;
  GHom local_ddd = GHom::id;
  bool fire = false;
  const auto* add = dynamic_cast<const Add*>(sum.node());
  if (add != nullptr && add->has_identity) {
    const Add::partition p = add->partition_of(var);
    // Terms in G act on this variable without being purely local, so closing values and sons apart
    // cannot account for them; the united result must then go through the whole fixpoint.
    fire = !p.G.empty();
    fp = p.F;
    if (!p.has_local) {
      local_sdd = ls;
      local_ddd = ld;
    } else if (const auto* l = dynamic_cast<const LocalApply*>(p.L.node())) {
      local_ddd = fixpoint(l->h, false) & ld;
    } else if (const auto* s = dynamic_cast<const SLocalApply*>(p.L.node())) {
      local_sdd = recFireSat(s->h, ls);
    }
  }
  fp = recFireSat(fp, g1);

  std::set<GSDD> nodes;
  // The first arc decides for all: the static_casts below rely on a node's value sets being of one
  // kind.
  const bool ddd_values = d.arcs_begin() != d.arcs_end() && dynamic_cast<const DDD*>(d.arcs_begin()->first) != nullptr;
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    if (ddd_values) {
      const auto& values = static_cast<const DDD&>(*arc->first);
      if (ld(values) == GDDD::null) continue;
      const GSDD son = fp(arc->second);
      if (son == SDD::null) continue;
      nodes.insert(GSDD(var, DDD(local_ddd(values)), son));
    } else {
      const auto& values = static_cast<const GSDD&>(*arc->first);
      // The witness only tells whether ls leaves anything, so a rejected arc costs neither the
      // full image nor the descent into its son.
      if (ls.image_witness(values) == SDD::null) continue;
      const GSDD son = fp(arc->second);
      if (son == SDD::null) continue;
      const GSDD image = local_sdd(values);
      if (image == SDD::null) continue;
      nodes.insert(GSDD(var, image, son));
    }
  }
  if (nodes.empty()) return SDD::null;
  // Images of different arcs may overlap, as when {1} and {2} both become {1,2}, so the one-arc
  // nodes need a real union.
  const GSDD result = union_of(nodes);
  return fire ? fixpoint(sum, false)(result) : result;
}

}  // namespace sns
