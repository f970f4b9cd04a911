#include "ddd/Hom.h"

#include <cstddef>
#include <iostream>
#include <utility>
#include <vector>

#include "ddd/ArcFrame.h"
#include "ddd/Check.h"
#include "ddd/DDDNode.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/EvaluationScope.h"
#include "ddd/FixObserver.h"
#include "ddd/Hash.h"
#include "ddd/HomConstant.h"
#include "ddd/KeptApplications.h"
#include "ddd/MemoTable.h"
#include "ddd/SkipAnswers.h"
#include "ddd/StackFrame.h"
#include "ddd/UniqueTable.h"
#include "ddd/ValueEffect.h"

namespace {

using HomTable = UniqueTable<_GHom>;

// Function-local so that a homomorphism built by another module's static
// initialiser still finds the table.
HomTable& unique_table() {
  static HomTable table;
  return table;
}

// Memo tables of applications and of image witnesses.
using HomMemo = ApplicationMemo<GHom, GDDD, GDDD>;

HomMemo& eval_cache() {
  static HomMemo table;
  return table;
}

// Unbounded: see ddd/KeptApplications.h.
using KeptMemo = MemoTable<application_key<GHom, GDDD>, GDDD, application_key_hash<GHom, GDDD>>;

KeptMemo& kept_cache() {
  static KeptMemo table;
  return table;
}

HomMemo& image_cache() {
  static HomMemo table;
  return table;
}

// Function-local, so that declarations from any static initialiser find it.
std::vector<const std::type_info*>& fixpoint_types() {
  static std::vector<const std::type_info*> types;
  return types;
}

// Whether h is a guard on the values of d's own variable: its image is d
// with the arcs that fail dropped, made for about the cost of the memo
// search, which on a large memo is a cache miss. Such an image is made
// afresh while the memo mostly misses; where it mostly hits (the regular
// models), a found image spares the node-table search and the memo stays
// the cheaper path. (An assignment's image may merge sons, and its entries
// are found again more often: it stays memoised.)
bool is_local_guard(const _GHom& h, const GDDD& d) {
  return h.is_value_guard() && !d.is_terminal() && d.get_variable() == h.value_effect()->effect_variable();
}

// h(d), memoised, for h not immediate and d not null: the path of every
// application and of every son a skipping descent meets. Only a computed
// image counts for the observer's pulse; a memoised one costs a search.
GDDD memoised_application(const GHom& h, const GDDD& d) {
  const EvaluationScope scope;
  HomMemo& memo = eval_cache();
  if (!memo.hits_are_frequent() && is_local_guard(*h.node(), d)) {
    fobs::count_application();
    return h.node()->eval(d);
  }
  return memoised(
      memo, {h, d},
      [&] {
        fobs::count_application();
        return h.node()->eval_or_descend(d);
      },
      [&] { return mayCacheFixpointResult(h); });
}

// The arcs of a run's nodes, top down, with their variables, on a per-thread
// stack that nested runs share and give back as they found it. Copied while
// the run is walked: nothing is read from the nodes once the image below them
// is being made.
class RunFrame {
 public:
  void push(const _GDDD& node) const { arcs_.push(node.variable(), node.arcs_begin()->first); }
  // The arcs put above image, from the bottom up.
  GDDD above(GDDD image) const {
    const auto arcs = arcs_.items();
    for (auto a = arcs.rbegin(); a != arcs.rend(); ++a) image = GDDD(a->first, a->second, image);
    return image;
  }

 private:
  stack_frame<std::pair<int, DDD::val_t>> arcs_;
};

// h(d) for a node d with a single arc whose variable h skips: the arc put
// above the image of its son. Down a run of such nodes the images are made
// without a memo search: the run's first node is memoised by the caller and
// the node that ends the run here, so a node of the run reached again from
// elsewhere costs a walk down the run, never a computation below it. Nearly
// every node of a run is reached through its parent alone, and a search per
// node found almost nothing. A long run is cut every `run_limit` nodes, so
// that such a walk stays short: the node that ends a piece is memoised.
GDDD descend_run(const _GHom& h, const _GDDD& node, const GDDD& d) {
  constexpr std::size_t run_limit = 64;
  const DDDNodeTable& table = DDDNodeTable::instance();
  const RunFrame run;
  run.push(node);
  GDDD end = node.arcs_begin()->second;
  for (std::size_t length = 1; length < run_limit && !end.is_terminal(); ++length) {
    const _GDDD& next = table.node(end.node_id());
    if (next.arc_count() != 1 || !h.skip_variable(next.variable())) break;
    run.push(next);
    end = next.arcs_begin()->second;
  }
  const GHom self(&h);
  const GDDD image = h.is_immediate() ? self(end) : memoised_application(self, end);
  // The end its own image: so is every node of the run, found without a
  // search of the node table.
  if (image == end) return d;
  if (image == GDDD::null) return GDDD::null;
  return run.above(image);
}

}  // namespace

uint64_t _GHom::creation_counter = 0;

const GHom GHom::id(Identity(1, true));

// ---------------------------------------------------------------- _GHom

_GHom::_GHom(int reference_count, bool immediate)
    : ref_counter(reference_count), marking(false), immediate(immediate), creation_stamp(creation_counter++) {}

bool _GHom::skip_variable(int) const { return false; }

bool _GHom::is_selector() const { return false; }

std::set<int> _GHom::touched_variables() const { return {}; }

bool _GHom::may_raise() const { return false; }

bool _GHom::may_drop() const { return true; }

GHom _GHom::invert(const GDDD&) const {
  if (is_selector()) return GHom(this);
  std::cerr << "Cannot invert homomorphism : ";
  print(std::cerr);
  std::cerr << std::endl;
  // Going on would answer with a relation that is not the inverse.
  QV_CHECK(!"homomorphism has no inverse");
  return GHom(this);
}

GDDD _GHom::image_witness(const GDDD& d) const { return GHom(this)(d); }

GDDD _GHom::eval_or_descend(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  if (d == GDDD::top) return GDDD::top;
  if (d == GDDD::one) return eval(d);
  // The node is read once: its arcs stay where they are while the sons'
  // images are made.
  const _GDDD& node = DDDNodeTable::instance().node(d.node_id());
  const int var = node.variable();
  if (!skip_variable(var)) return eval(d);
  if (this == GHom::id.node()) return d;
  if (node.arc_count() == 1) return descend_run(*this, node, d);
  const GHom self(this);
  const ArcFrame arcs;
  // Sons are never null: the application's own checks are left out.
  bool unchanged = true;
  for (const DDD::edge_t *e = node.arcs_begin(), *end = node.arcs_end(); e != end; ++e) {
    const GDDD image = immediate ? self(e->second) : memoised_application(self, e->second);
    unchanged = unchanged && image == e->second;
    if (image != GDDD::null) arcs.add(e->first, image);
  }
  // Every son its own image (a selector that keeps all it sees): the node is
  // its own image, found without a search of the node table.
  return unchanged ? d : arcs.node(var);
}

GDDD _GHom::image_witness_or_descend(const GDDD& d) const {
  if (d == GDDD::null || d == GDDD::top) return d;
  if (d != GDDD::one && skip_variable(d.get_variable())) {
    if (this == GHom::id.node()) return d;
    const GHom self(this);
    for (const DDD::edge_t* e = d.arcs_begin(); e != d.arcs_end(); ++e) {
      if (e->second == GDDD::null) continue;
      const GDDD w = self.image_witness_cached(e->second);
      if (w != GDDD::null) return GDDD(d.get_variable(), e->first, w);
    }
    return GDDD::null;
  }
  return image_witness(d);
}

// ---------------------------------------------------------------- GHom

GHom::GHom() : concret_(id.concret_) {}

GHom::GHom(const _GHom& candidate) : concret_(unique_table().find_or_insert(candidate)) {}

GHom GHom::store_new(_GHom* made) {
  QV_CHECK(unique_table().insert(made));
  return GHom(made);
}

GHom::GHom(const GDDD& d) : GHom(Constant(d)) {}

GDDD GHom::operator()(const GDDD& d) const {
  if (concret_->immediate) {
    const EvaluationScope scope;
    fobs::count_application();
    return concret_->eval(d);
  }
  if (d == GDDD::null) return GDDD::null;
  return memoised_application(*this, d);
}

GDDD GHom::eval_or_descend(const GDDD& d) const {
  const EvaluationScope scope;
  fobs::count_application();
  return concret_->eval_or_descend(d);
}

GDDD GHom::image_witness(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  return image_witness_cached(d);
}

GDDD GHom::image_witness_cached(const GDDD& d) const {
  const EvaluationScope scope;
  return memoised(
      image_cache(), {*this, d},
      [&] {
        fobs::count_application();
        return concret_->image_witness_or_descend(d);
      },
      [] { return true; });
}

GDDD GHom::image_witness_or_descend(const GDDD& d) const {
  const EvaluationScope scope;
  fobs::count_application();
  return concret_->image_witness_or_descend(d);
}

bool GHom::skip_variable(int var) const { return concret_->skip_variable(var); }

bool GHom::is_selector() const { return concret_->is_selector(); }

std::set<int> GHom::touched_variables() const { return concret_->touched_variables(); }

GHom GHom::invert(const GDDD& potential) const { return concret_->invert(potential); }

GHom GHom::negate() const { return concret_->negate(); }

GHom GHom::compose(const GHom& g) const { return concret_->compose(g); }

bool GHom::is_null_constant() const {
  return typeid(*concret_) == typeid(Constant) && static_cast<const Constant*>(concret_)->value == GDDD::null;
}

bool GHom::operator<(const GHom& h) const { return *concret_ < *h.concret_; }

size_t GHom::hash() const { return pointer_hash(concret_); }

int GHom::reference_count() const { return concret_->ref_counter; }

void GHom::mark() const {
  if (concret_->marking) return;
  concret_->marking = true;
  concret_->mark();
}

size_t GHom::unique_table_size() { return unique_table().size(); }
size_t GHom::eval_cache_size() { return eval_cache().size(); }
size_t GHom::eval_cache_peak() { return eval_cache().peak(); }
size_t GHom::image_cache_size() { return image_cache().size(); }
size_t GHom::image_cache_peak() { return image_cache().peak(); }

void GHom::collect_garbage(bool in_fixpoint) {
  forget_skip_answers();
  unique_table().for_each([](const _GHom* h) {
    if (h->ref_counter != 0) {
      h->marking = true;
      h->mark();
    }
  });
  if (in_fixpoint) {
    image_cache().clear();
    // An application whose homomorphism and argument survive stays memoised,
    // and keeps its image: a fixpoint that collects between its iterations
    // applies its terms again to the parts of its iterate that did not
    // change, and finds those images instead of redoing them.
    DDDNodeTable& nodes = DDDNodeTable::instance();
    nodes.mark_roots();
    const auto keep = [&nodes](const application_key<GHom, GDDD>& k, const GDDD& image) {
      if (!k.hom.node()->marking || !nodes.is_marked(k.argument.node_id())) return false;
      if (!nodes.is_marked(image.node_id())) nodes.mark(image.node_id());
      return true;
    };
    kept_cache().retain(keep);
    eval_cache().retain(keep);
  } else {
    // Nothing is applied again soon: sorting out what survives would cost
    // more than the few images found again later.
    image_cache().discard();
    kept_cache().discard();
    eval_cache().discard();
  }
  unique_table().sweep([](_GHom* h) {
    if (!std::exchange(h->marking, false)) return false;
    h->survived_collection();
    return true;
  });
}

void GHom::print_statistics() {
  std::cout << "*\nGHom Stats : size unicity table = " << unique_table_size() << std::endl;
  std::cout << "sizeof(_GHom):" << sizeof(_GHom) << std::endl;
  std::cout << "sizeof(Identity):" << sizeof(Identity) << std::endl;
}

std::ostream& operator<<(std::ostream& os, const GHom& h) {
  h.node()->print(os);
  return os;
}

// ---------------------------------------------------------------- Hom

Hom::Hom(const GHom& h) : GHom(h) { ++concret_->ref_counter; }

Hom::Hom(const Hom& h) : GHom(h) { ++concret_->ref_counter; }

Hom::Hom(const GDDD& d) : GHom(d) { ++concret_->ref_counter; }

Hom::Hom(int var, int value, const GHom& h) : GHom(var, value, h) { ++concret_->ref_counter; }

Hom::~Hom() { --concret_->ref_counter; }

Hom& Hom::operator=(const GHom& h) {
  --concret_->ref_counter;
  concret_ = h.node();
  ++concret_->ref_counter;
  return *this;
}

Hom& Hom::operator=(const Hom& h) { return *this = static_cast<const GHom&>(h); }

// ---------------------------------------------------------------- kept applications

GDDD apply_kept(const GHom& h, const GDDD& d, kept_computation compute) {
  return memoised(kept_cache(), {h, d}, compute, [&] { return mayCacheFixpointResult(h); });
}

// ---------------------------------------------------------------- fixpoint observer

void declare_fixpoint_type(const std::type_info& type) { fixpoint_types().push_back(&type); }

bool is_declared_fixpoint(const GHom& h) {
  // The type test compares type names: it is only made once a fixpoint
  // stopped early.
  const _GHom& node = *h.node();
  const std::type_info& type = typeid(node);
  for (const std::type_info* t : fixpoint_types()) {
    if (*t == type) return true;
  }
  return false;
}
