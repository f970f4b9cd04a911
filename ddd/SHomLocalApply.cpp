/*
 * Applies a homomorphism to the value sets on the arcs of one variable and keeps the sons as they
 * are. LocalApply works on DDD values and SLocalApply on SDD values, along the same path. Their
 * eval and image_witness take the root's variable without comparing it with var, so they rely on
 * being given nodes of var. Inversion first extracts the values var takes in the potential, then
 * inverts h against those alone.
 */
#include "ddd/SHomLocalApply.h"

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

#include "ddd/Check.h"
#include "ddd/Hash.h"
#include "ddd/SDD.h"

namespace {

constexpr uint64_t golden = 2654435761u;

// var * factor computed in 32 bits with wrap-around, then sign-extended.
uint64_t mix_var(int var, uint32_t factor) {
  // The unsigned product avoids signed overflow. For var -1 and factor 2177 the result is -2177,
  // whose sign then fills the upper 32 bits.
  const auto product = static_cast<int32_t>(static_cast<uint32_t>(var) * factor);
  return static_cast<uint64_t>(static_cast<int64_t>(product));
}

// The value sets of var in a DDD local application are DDDs.
const DDD& ddd_values(const DataSet& values) {
  const auto* ddd = dynamic_cast<const DDD*>(&values);
  QV_CHECK(ddd != nullptr);
  return *ddd;
}

const GSDD& sdd_values(const DataSet& values) {
  const auto* sdd = dynamic_cast<const GSDD*>(&values);
  QV_CHECK(sdd != nullptr);
  return *sdd;
}

// The single value set of var in the potential: the domain extraction of a
// potential whose paths all carry var has one arc to the terminal one. Null
// when var takes no value there (the extraction has no arc).
const DataSet* potential_values(int var, const GSDD& domain) {
  // Tested before the arcs are read, since an undefined potential has no value set to give.
  if (domain == SDD::top) {
    throw std::invalid_argument("Cannot invert the local application at variable " + std::to_string(var) +
                                ": the potential is undefined (SDD::top)");
  }
  // The pointer returned below is the arc's own, not a copy, so callers must keep domain until
  // they have used it.
  if (domain.arc_count() != 1) return nullptr;
  return domain.arcs_begin()->first;
}

}  // namespace

GShom localApply(const GHom& h, int var) {
  // An h that keeps or drops all values does the same to the states carrying var, so no local node
  // is needed.
  if (h == GHom::id) return GShom::id;
  if (h.is_null_constant()) return Shom::null;
  return GShom(sns::LocalApply(h, var));
}

GShom localApply(const GShom& h, int var) {
  // Either trivial h is already a GShom and can stand for the whole local application.
  if (h == GShom::id || h == Shom::null) return h;
  return GShom(sns::SLocalApply(h, var));
}

namespace sns {

// ---- LocalApply ----

bool LocalApply::is_selector() const { return h.is_selector(); }

bool LocalApply::may_raise() const { return h.raises(); }

bool LocalApply::may_drop() const { return h.drops(); }

bool LocalApply::operator==(const _GShom& other) const {
  const auto& o = static_cast<const LocalApply&>(other);
  return h == o.h && var == o.var;
}

// The factor for var differs from the one in SLocalApply::hash, which keeps the two kinds apart
// for equal operands.
size_t LocalApply::hash() const { return (address_word(h.node()) * golden) ^ mix_var(var, 21727); }

GSDD LocalApply::eval(const GSDD& d) const {
  // Terminals carry neither variable nor arcs, so they must leave before get_variable().
  if (d == SDD::one || d == SDD::null || d == SDD::top) return d;
  const int v = d.get_variable();
  std::set<GSDD> images;
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    const GDDD image = h(ddd_values(*arc->first));
    // An arc whose image is empty vanishes together with its son.
    if (image != GDDD::null) images.insert(GSDD(v, DDD(image), arc->second));
  }
  // Value sets that were disjoint may overlap after h. If {1} leads to s, {2} to t, and h sends
  // both to 3, the union gives {3} leading to s united with t.
  return union_of(images);
}

GSDD LocalApply::image_witness(const GSDD& d) const {
  if (d == SDD::one || d == SDD::null || d == SDD::top) return d;
  const int v = d.get_variable();
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    const GDDD witness = h.image_witness(ddd_values(*arc->first));
    // The first arc with a witness is enough. Only its values are narrowed; the son stays whole,
    // so the result may still hold many states.
    if (witness != GDDD::null) return GSDD(v, DDD(witness), arc->second);
  }
  return SDD::null;
}

void LocalApply::mark() const { h.mark(); }

void LocalApply::print(std::ostream& os) const { os << "(Local:" << h << "," << var << ")"; }

GShom LocalApply::invert(const GSDD& potential) const {
  // The local domain must outlive the use of values, which points into it.
  const GSDD domain = sdomExtract(var)(potential);
  const DataSet* values = potential_values(var, domain);
  // If var takes no value in the potential, no state can lead back, hence the null inverse.
  if (values == nullptr) return Shom::null;
  return localApply(h.invert(ddd_values(*values)), var);
}

// ---- SLocalApply ----

bool SLocalApply::is_selector() const { return h.is_selector(); }

bool SLocalApply::operator==(const _GShom& other) const {
  const auto& o = static_cast<const SLocalApply&>(other);
  return h == o.h && var == o.var;
}

size_t SLocalApply::hash() const { return (address_word(h.node()) * golden) ^ mix_var(var, 2177); }

GSDD SLocalApply::eval(const GSDD& d) const {
  if (d == SDD::one || d == SDD::null || d == SDD::top) return d;
  const int v = d.get_variable();
  std::set<GSDD> images;
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    const GSDD image = h(sdd_values(*arc->first));
    // The image is itself an SDD and labels the new arc directly.
    if (image != SDD::null) images.insert(GSDD(v, image, arc->second));
  }
  // Images of different arcs may overlap here too, so they are united rather than put side by side
  // in one node.
  return union_of(images);
}

GSDD SLocalApply::image_witness(const GSDD& d) const {
  if (d == SDD::one || d == SDD::null || d == SDD::top) return d;
  const int v = d.get_variable();
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    const GSDD witness = h.image_witness(sdd_values(*arc->first));
    if (witness != SDD::null) return GSDD(v, witness, arc->second);
  }
  // Reached when h leaves no value on any arc, which means the image is empty.
  return SDD::null;
}

void SLocalApply::mark() const { h.mark(); }

void SLocalApply::print(std::ostream& os) const { os << "(SLocal:" << h << "," << var << ")"; }

GShom SLocalApply::invert(const GSDD& potential) const {
  const GSDD domain = sdomExtract(var)(potential);
  const DataSet* values = potential_values(var, domain);
  if (values == nullptr) return Shom::null;
  // h sees only the values of var, as the rest of the state is untouched; localApply again reduces
  // an identity or null inverse.
  return localApply(h.invert(sdd_values(*values)), var);
}

}  // namespace sns
