/*
 * Builds and applies multi-level homomorphisms on SDDs, whose arcs carry sets of values.
 * Constructors store nodes in the unique table, so handles compare by address. Applying a handle
 * runs the node's eval directly, with no memo table at this level, and the pairs obtained from the
 * operands are folded with merge_pair. A collection marks from the counted nodes, then sweeps.
 */
#include "ddd/MLShom.h"

#include "ddd/EvaluationScope.h"
#include "ddd/FixObserver.h"
#include "ddd/Hash.h"
#include "ddd/MLShomNodes.h"
#include "ddd/UniqueTable.h"

namespace {

// A local static, ready whenever a static initialiser such as that of MLShom::id needs it.
UniqueTable<_MLShom>& mlshom_table() {
  static UniqueTable<_MLShom> table;
  return table;
}

}  // namespace

const MLShom MLShom::id(nsMLShom::Identity(1));

MLShom::MLShom() : concret(id.concret) {}

MLShom::MLShom(const _MLShom& candidate) : concret(mlshom_table().find_or_insert(candidate)) {}

MLShom::MLShom(const GShom& h) : MLShom(nsMLShom::GShomAdapter(h)) {}

MLShom::MLShom(const GShom& up, const MLShom& lower) : MLShom(nsMLShom::ConstantUp(up, lower)) {}

// An empty set of values gives the head GSDD::null, so no arc with an empty label is built.
MLShom::MLShom(int var, const DataSet& values, const MLShom& lower)
    : MLShom(nsMLShom::LeftConcat(values.is_empty() ? GSDD::null : GSDD(var, values, GSDD::one), lower)) {}

// Each call computes the result again and counts one application.
MLShom::result_t MLShom::operator()(const GSDD& d) const {
  const EvaluationScope scope;
  fobs::count_application();
  return concret->eval(d);
}

void MLShom::mark() const {
  if (concret->marking) return;
  concret->marking = true;
  concret->mark();
}

void MLShom::collect_garbage() {
  for (const _MLShom* h : mlshom_table()) {
    // Marking also reaches the GShom and GSDD operands, so this must run before their own stores
    // are swept.
    if (h->ref_counter != 0) MLShom(h).mark();
  }
  // Returns the mark and clears it in one step, so surviving nodes start the next collection
  // unmarked.
  mlshom_table().sweep([](_MLShom* h) { return std::exchange(h->marking, false); });
}

size_t MLShom::unique_table_size() { return mlshom_table().size(); }

MLShom operator+(const MLShom& a, const MLShom& b) { return MLShom(nsMLShom::Add({a, b})); }

void merge_pair(MLShom::result_t& result, const GShom& upper, const GSDD& lower) {
  // A linear search keeps the upper homomorphisms distinct: (u, x) followed by (u, y) becomes (u,
  // x + y).
  for (auto& pair : result) {
    if (pair.first == upper) {
      pair.second = pair.second + lower;
      return;
    }
  }
  result.emplace_back(upper, lower);
}

MLShom::result_t StrongMLShom::eval(const GSDD& d) const {
  if (d == GSDD::null || d == GSDD::top) return {{GShom::id, d}};
  if (d == GSDD::one) return on_one();
  const int var = d.get_variable();
  MLShom::result_t result;
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    // on_arc receives the whole set labelling the arc, not one value at a time.
    for (const auto& [upper, lower] : on_arc(var, *arc->first)) {
      for (const auto& [inner_upper, image] : lower(arc->second)) merge_pair(result, upper & inner_upper, image);
    }
  }
  return result;
}

bool StrongMLShom::operator==(const _MLShom& other) const {
  // The type is compared first, so that equals may cast its argument to its own class.
  if (typeid(*this) != typeid(other)) return false;
  return equals(static_cast<const StrongMLShom&>(other));
}

namespace nsMLShom {

MLShom::result_t Identity::eval(const GSDD& d) const { return {{GShom::id, d}}; }

void GShomAdapter::mark() const { h.mark(); }

// The list holds one pair even when h(d) is GSDD::null.
MLShom::result_t GShomAdapter::eval(const GSDD& d) const { return {{GShom::id, h(d)}}; }

size_t GShomAdapter::hash() const { return static_cast<size_t>(address_word(h.node()) * 46317249593689ULL); }

bool GShomAdapter::operator==(const _MLShom& other) const { return h == static_cast<const GShomAdapter&>(other).h; }

void ConstantUp::mark() const {
  up.mark();
  lower.mark();
}

MLShom::result_t ConstantUp::eval(const GSDD& d) const {
  MLShom::result_t result;
  // Composing with up can make two upper parts equal, so the pairs are merged again.
  for (const auto& [upper, image] : lower(d)) merge_pair(result, up & upper, image);
  return result;
}

size_t ConstantUp::hash() const {
  return static_cast<size_t>(((pointer_hash(lower.node()) + 37) ^ pointer_hash(up.node())) * 10159ULL);
}

bool ConstantUp::operator==(const _MLShom& other) const {
  const auto& o = static_cast<const ConstantUp&>(other);
  return up == o.up && lower == o.lower;
}

void LeftConcat::mark() const {
  head.mark();
  lower.mark();
}

MLShom::result_t LeftConcat::eval(const GSDD& d) const {
  MLShom::result_t result;
  for (const auto& [upper, image] : lower(d)) merge_pair(result, upper, head ^ image);
  return result;
}

size_t LeftConcat::hash() const {
  return static_cast<size_t>((pointer_hash(head.node()) ^ pointer_hash(lower.node())) * 19471ULL);
}

bool LeftConcat::operator==(const _MLShom& other) const {
  const auto& o = static_cast<const LeftConcat&>(other);
  return lower == o.lower && head == o.head;
}

void Add::mark() const {
  for (const MLShom& t : terms) t.mark();
}

MLShom::result_t Add::eval(const GSDD& d) const {
  MLShom::result_t result;
  // If one term gives (u, x) and another (u, y) and (v, z), the sum gives (u, x + y) and (v, z).
  for (const MLShom& t : terms) {
    for (const auto& [upper, image] : t(d)) merge_pair(result, upper, image);
  }
  return result;
}

size_t Add::hash() const {
  size_t h = 0;
  for (const MLShom& t : terms) h ^= pointer_hash(t.node());
  return h;
}

bool Add::operator==(const _MLShom& other) const { return terms == static_cast<const Add&>(other).terms; }

}  // namespace nsMLShom
