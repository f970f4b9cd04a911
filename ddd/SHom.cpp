#include "ddd/SHom.h"

#include <iostream>
#include <utility>

#include "ddd/Check.h"
#include "ddd/EvaluationScope.h"
#include "ddd/FixObserver.h"
#include "ddd/Hash.h"
#include "ddd/MemoTable.h"
#include "ddd/SDD.h"
#include "ddd/SDDArcMap.h"
#include "ddd/SHomAdd.h"
#include "ddd/SHomConstant.h"
#include "ddd/SHomIdentity.h"
#include "ddd/UniqueTable.h"

namespace {

struct NodeAddressHash {
  size_t operator()(const GSDD& d) const { return pointer_hash(d.node()); }
};

// Memo tables of applications and of image witnesses.
using ApplicationCache = ApplicationMemo<GShom, GSDD, GSDD, NodeAddressHash>;

// The canonical identity is a static object with one counted reference: it
// exists before any dynamic initialiser runs, so GShom::id may be used from
// any of them, and no collection removes it.
constinit sns::Identity canonical_identity(1);

// Built on first use, so that homomorphisms may be canonised from any static
// initialiser.
UniqueTable<_GShom>& unique_table() {
  static UniqueTable<_GShom> table;
  static const bool seeded = table.insert(&canonical_identity);
  QV_CHECK(seeded);
  return table;
}

ApplicationCache& eval_cache() {
  static ApplicationCache cache;
  return cache;
}

ApplicationCache& image_cache() {
  static ApplicationCache cache;
  return cache;
}

std::vector<const std::type_info*>& fixpoint_types() {
  static std::vector<const std::type_info*> types;
  return types;
}

}  // namespace

constinit const GShom GShom::id(&canonical_identity);

// ---- GShom ----

GShom::GShom(const _GShom& candidate) : concrete_(unique_table().find_or_insert(candidate)) {}

GShom::GShom(const GSDD& d) : GShom(sns::Constant(d)) {}

GShom GShom::make_identity() { return GShom(sns::Identity(1)); }

size_t GShom::hash() const { return pointer_hash(concrete_); }

// Only computed images count for the observer's pulse; a memoised one costs
// a search.
GSDD GShom::operator()(const GSDD& d) const {
  const EvaluationScope scope;
  if (concrete_->immediate()) {
    fobs::count_application();
    return concrete_->eval_or_descend(d);
  }
  if (d == SDD::null) return SDD::null;
  return memoised(
      eval_cache(), {*this, d},
      [&] {
        fobs::count_application();
        return concrete_->eval_or_descend(d);
      },
      [&] { return mayCacheFixpointResult(*this); });
}

GSDD GShom::image_witness(const GSDD& d) const {
  const EvaluationScope scope;
  if (d == SDD::null) return SDD::null;
  return memoised(
      image_cache(), {*this, d},
      [&] {
        fobs::count_application();
        return concrete_->image_witness_or_descend(d);
      },
      [] { return true; });
}

GSDD GShom::eval_or_descend(const GSDD& d) const {
  const EvaluationScope scope;
  fobs::count_application();
  return concrete_->eval_or_descend(d);
}

GSDD GShom::image_witness_or_descend(const GSDD& d) const {
  const EvaluationScope scope;
  fobs::count_application();
  return concrete_->image_witness_or_descend(d);
}

bool GShom::skip_variable(int var) const { return concrete_->skip_variable(var); }

bool GShom::is_selector() const { return concrete_->is_selector(); }

std::set<int> GShom::touched_variables() const { return concrete_->touched_variables(); }

GShom GShom::invert(const GSDD& potential) const { return concrete_->invert(potential); }

unsigned GShom::reference_count() const { return concrete_->reference_count(); }

void GShom::mark() const { concrete_->set_mark(); }

size_t GShom::unique_table_size() { return unique_table().size(); }

size_t GShom::eval_cache_size() { return eval_cache().size(); }

size_t GShom::eval_cache_peak() { return eval_cache().peak(); }

void GShom::collect_garbage() {
  sns::clear_sum_cache();
  eval_cache().clear();
  image_cache().clear();

  unique_table().for_each([](const _GShom* h) {
    if (h->reference_count() != 0) h->set_mark();
  });
  unique_table().sweep([](const _GShom* h) {
    if (!h->is_marked()) return false;
    h->ref_word_ &= ~1u;
    return true;
  });
}

void GShom::print_statistics() {
  std::cout << "*\nGSHom Stats : size unicity table = " << unique_table_size() << std::endl;
  std::cout << "sizeof(_GShom):" << sizeof(_GShom) << std::endl;
  std::cout << "sizeof(SIdentity):" << sizeof(sns::Identity) << std::endl;
}

std::ostream& operator<<(std::ostream& os, const GShom& h) {
  h.node()->print(os);
  return os;
}

void declare_sdd_fixpoint_type(const std::type_info& type) { fixpoint_types().push_back(&type); }

bool mayCacheFixpointResult(const GShom& h) {
  // Without an interruption every result may be stored: the type test,
  // which compares type names, is only needed once a fixpoint stopped early.
  if (!fobs::was_interrupted()) return true;
  const _GShom& node = *h.node();
  const std::type_info& type = typeid(node);
  for (const std::type_info* t : fixpoint_types()) {
    if (*t == type) return false;
  }
  return true;
}

// ---- Shom ----

namespace {

// The SDD terminals are built by the SDD module's static initialiser, which
// must have run first (it precedes this module in the link order).
const GSDD& initialised_null_terminal() {
  QV_CHECK(GSDD::null.node() != nullptr);
  return GSDD::null;
}

}  // namespace

const Shom Shom::null(initialised_null_terminal());

Shom::Shom(const GShom& h) : GShom(h) { node()->ref_word_ += 2; }

Shom::Shom(const Shom& h) : GShom(h) { node()->ref_word_ += 2; }

Shom::Shom(const GSDD& d) : Shom(GShom(d)) {}

Shom::Shom(int var, const DataSet& values, const GShom& h) : Shom(GShom(var, values, h)) {}

Shom::~Shom() { node()->ref_word_ -= 2; }

Shom& Shom::operator=(const Shom& h) { return *this = static_cast<const GShom&>(h); }

Shom& Shom::operator=(const GShom& h) {
  node()->ref_word_ -= 2;
  GShom::operator=(h);
  node()->ref_word_ += 2;
  return *this;
}

// ---- _GShom: defaults and the generic descent ----

bool _GShom::immediate() const { return false; }

bool _GShom::skip_variable(int) const { return false; }

bool _GShom::is_selector() const { return false; }

std::set<int> _GShom::touched_variables() const { return {}; }

bool _GShom::may_raise() const { return false; }

bool _GShom::may_drop() const { return true; }

GSDD _GShom::image_witness(const GSDD& d) const { return GShom(this)(d); }

void _GShom::mark() const {}

GShom _GShom::invert(const GSDD&) const {
  if (is_selector()) return GShom(this);
  std::cerr << "Cannot invert homomorphism : " << GShom(this) << std::endl;
  return Shom::null;
}

void _GShom::set_mark() const {
  if (is_marked()) return;
  ref_word_ |= 1u;
  mark();
}

GSDD _GShom::eval_or_descend(const GSDD& d) const {
  if (d == SDD::null) return SDD::null;
  if (d == SDD::top) return SDD::top;
  if (d == SDD::one) return eval(d);
  const int var = d.get_variable();
  if (!skip_variable(var)) return eval(d);
  if (this == GShom::id.node()) return d;
  const GShom self(this);
  // Arcs whose sons have the same image are merged, so that the sons of the
  // rebuilt node stay distinct.
  SddArcMap arcs;
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    const GSDD image = self(arc->second);
    if (image != SDD::null && !arc->first->is_empty()) arcs.merge(image, *arc->first);
  }
  return arcs.build(var);
}

GSDD _GShom::image_witness_or_descend(const GSDD& d) const {
  if (d == SDD::null || d == SDD::top) return d;
  if (d == SDD::one) return image_witness(d);
  const int var = d.get_variable();
  if (!skip_variable(var)) return image_witness(d);
  if (this == GShom::id.node()) return d;
  const GShom self(this);
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    const GSDD witness = self.image_witness(arc->second);
    if (witness != SDD::null && !arc->first->is_empty()) return GSDD(var, *arc->first, witness);
  }
  return SDD::null;
}
