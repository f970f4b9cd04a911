/*
 * Builds and applies multi-level homomorphisms. Each constructor passes a temporary node to the
 * unique table, so equal nodes share one address and handles compare by pointer. Applying a handle
 * goes through the memo cache to the node's eval, which applies its operands in turn and folds
 * their pairs with merge_pair. A collection empties the cache, marks from the counted nodes, then
 * sweeps.
 */
#include "ddd/MLHom.h"

#include "ddd/EvaluationScope.h"
#include "ddd/FixObserver.h"
#include "ddd/Hash.h"
#include "ddd/MLHomNodes.h"
#include "ddd/MemoTable.h"
#include "ddd/UniqueTable.h"

namespace {

// Built at first use, so the static initialiser of MLHom::id can already store its node here.
UniqueTable<_MLHom>& mlhom_table() {
  static UniqueTable<_MLHom> table;
  return table;
}

using EvalCache = ApplicationMemo<MLHom, GDDD, MLHom::result_t>;

EvalCache& eval_cache() {
  static EvalCache cache;
  return cache;
}

}  // namespace

// The count of 1 makes the identity a root of each collection, so handles copied from id stay
// valid.
const MLHom MLHom::id(nsMLHom::Identity(1));

// ---------------------------------------------------------------- MLHom

MLHom::MLHom() : concret(id.concret) {}

MLHom::MLHom(const _MLHom& candidate) : concret(mlhom_table().find_or_insert(candidate)) {}

MLHom::MLHom(const GHom& h) : MLHom(nsMLHom::GHomAdapter(h)) {}

MLHom::MLHom(const GHom& up, const MLHom& lower) : MLHom(nsMLHom::ConstantUp(up, lower)) {}

MLHom::MLHom(int var, int value, const MLHom& lower)
    : MLHom(nsMLHom::LeftConcat(GDDD(var, static_cast<DDD::val_t>(value), GDDD::one), lower)) {}

MLHom::result_t MLHom::operator()(const GDDD& d) const {
  const EvaluationScope scope;
  return memoised(
      eval_cache(), {*this, d},
      [&] {
        fobs::count_application();
        return concret->eval(d);
      },
      [] { return true; });
}

// Skips the cache for this node only: the operands its eval applies with operator() are still
// memoised.
MLHom::result_t MLHom::eval(const GDDD& d) const {
  const EvaluationScope scope;
  fobs::count_application();
  return concret->eval(d);
}

size_t MLHom::hash() const { return pointer_hash(concret); }

void MLHom::mark() const {
  // A node shared by several parents is descended into once; the sweep resets the flag.
  if (concret->marking) return;
  concret->marking = true;
  concret->mark();
}

void MLHom::collect_garbage() {
  // The cache goes first: its keys and results are handles that keep nothing alive, and would
  // point to freed nodes after the sweep.
  eval_cache().clear();
  for (const _MLHom* h : mlhom_table()) {
    if (h->ref_counter != 0) MLHom(h).mark();
  }
  mlhom_table().sweep([](_MLHom* h) { return std::exchange(h->marking, false); });
}

size_t MLHom::unique_table_size() { return mlhom_table().size(); }

size_t MLHom::eval_cache_size() { return eval_cache().size(); }

// The operands form a set, so a + b and b + a are one node, and a + a is a sum with a single term.
MLHom operator+(const MLHom& a, const MLHom& b) { return MLHom(nsMLHom::Add({a, b})); }

void merge_pair(MLHom::result_t& result, const GHom& upper, const GDDD& lower) {
  // With (u, x) present, adding (u, y) leaves (u, x + y), while adding (v, y) appends a pair.
  for (auto& pair : result) {
    if (pair.first == upper) {
      pair.second = pair.second + lower;
      return;
    }
  }
  result.emplace_back(upper, lower);
}

// ---------------------------------------------------------------- StrongMLHom

MLHom::result_t StrongMLHom::eval(const GDDD& d) const {
  if (d == GDDD::null || d == GDDD::top) return {{GHom::id, d}};
  if (d == GDDD::one) return on_one();
  const int var = d.get_variable();
  MLHom::result_t result;
  for (const DDD::edge_t* e = d.arcs_begin(); e != d.arcs_end(); ++e) {
    for (const auto& [upper, lower] : on_arc(var, e->first)) {
      // If on_arc gives (u, m) and m gives (w, s) on the son, the pair is (u after w, s). The arc
      // itself is gone unless on_arc puts it back, through u or m.
      for (const auto& [inner_upper, image] : lower(e->second)) merge_pair(result, upper.compose(inner_upper), image);
    }
  }
  return result;
}

bool StrongMLHom::operator==(const _MLHom& other) const {
  if (typeid(*this) != typeid(other)) return false;
  return equals(static_cast<const StrongMLHom&>(other));
}

// ---------------------------------------------------------------- nodes

namespace nsMLHom {

MLHom::result_t Identity::eval(const GDDD& d) const { return {{GHom::id, d}}; }

void GHomAdapter::mark() const { h.mark(); }

MLHom::result_t GHomAdapter::eval(const GDDD& d) const { return {{GHom::id, h(d)}}; }

size_t GHomAdapter::hash() const { return static_cast<size_t>(address_word(h.node()) * 46317249593689ULL); }

bool GHomAdapter::operator==(const _MLHom& other) const { return h == static_cast<const GHomAdapter&>(other).h; }

void ConstantUp::mark() const {
  up.mark();
  lower.mark();
}

MLHom::result_t ConstantUp::eval(const GDDD& d) const {
  MLHom::result_t result;
  // Distinct upper parts may become equal once composed with up, hence the merge.
  for (const auto& [upper, image] : lower(d)) merge_pair(result, up.compose(upper), image);
  return result;
}

size_t ConstantUp::hash() const {
  return static_cast<size_t>(((pointer_hash(lower.node()) + 37) ^ pointer_hash(up.node())) * 10159ULL);
}

bool ConstantUp::operator==(const _MLHom& other) const {
  const auto& o = static_cast<const ConstantUp&>(other);
  return up == o.up && lower == o.lower;
}

void LeftConcat::mark() const {
  head.mark();
  lower.mark();
}

MLHom::result_t LeftConcat::eval(const GDDD& d) const {
  MLHom::result_t result;
  // The arc goes on the lower part, so upper is applied to a diagram that already starts with
  // head.
  for (const auto& [upper, image] : lower(d)) merge_pair(result, upper, head ^ image);
  return result;
}

size_t LeftConcat::hash() const {
  return static_cast<size_t>((uint64_t{wang32_hash(head.node_id())} ^ pointer_hash(lower.node())) * 19471ULL);
}

bool LeftConcat::operator==(const _MLHom& other) const {
  const auto& o = static_cast<const LeftConcat&>(other);
  return lower == o.lower && head == o.head;
}

void Add::mark() const {
  for (const MLHom& t : terms) t.mark();
}

MLHom::result_t Add::eval(const GDDD& d) const {
  MLHom::result_t result;
  for (const MLHom& t : terms) {
    for (const auto& [upper, image] : t(d)) merge_pair(result, upper, image);
  }
  return result;
}

size_t Add::hash() const {
  // Exclusive or ignores order, as equality of the sets does.
  size_t h = 0;
  for (const MLHom& t : terms) h ^= pointer_hash(t.node());
  return h;
}

bool Add::operator==(const _MLHom& other) const { return terms == static_cast<const Add&>(other).terms; }

}  // namespace nsMLHom
