#include "ddd/WritableNode.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "ddd/ClosingLevel.h"
#include "ddd/SonsNode.h"

namespace {

using SonsVector = std::vector<std::pair<int, DDD>>;

// The entry of value v in sons, sorted by value: added with s when missing
// (true), else the one there (false). Values mostly come in order: a new
// one past the last costs no search.
std::pair<SonsVector::iterator, bool> entry_of(SonsVector& sons, int v, const GDDD& s) {
  if (sons.empty() || sons.back().first < v) {
    sons.emplace_back(v, s);
    return {sons.end() - 1, true};
  }
  // Values are mostly dense from the first: v is then found at once.
  if (const std::ptrdiff_t k = std::ptrdiff_t{v} - sons.front().first;
      k >= 0 && k < std::ssize(sons) && sons[k].first == v)
    return {sons.begin() + k, false};
  const auto at = std::lower_bound(sons.begin(), sons.end(), v, [](const auto& son, int x) { return son.first < x; });
  if (at != sons.end() && at->first == v) return {at, false};
  return {sons.emplace(at, v, s), true};
}

// An array given back keeps its room up to this many entries; a larger one
// is freed, so that the pool holds little after a node of many values.
constexpr std::size_t kept_room = 256;
// The pool keeps the arrays of this many nodes at most: as many as are
// closed at once on a path of a model of a few dozen variables. Where many
// more are (a level per variable of a large order), the arrays of the
// deepest are freed, not held through the rest of the run.
constexpr std::size_t pooled_nodes = 64;

void empty_array(SonsVector& array) {
  array.clear();
  if (array.capacity() > kept_room) SonsVector().swap(array);
}

}  // namespace

struct WritableNode::Arrays {
  Sons sons;
  std::vector<Sons> pending;
  Sons batch;

  // Arrays from the pool, with at least `terms` pending arrays.
  static std::unique_ptr<Arrays> take(std::size_t terms) {
    auto& free = pool();
    std::unique_ptr<Arrays> arrays;
    if (free.empty()) {
      arrays = std::make_unique<Arrays>();
    } else {
      arrays = std::move(free.back());
      free.pop_back();
    }
    if (arrays->pending.size() < terms) arrays->pending.resize(terms);
    return arrays;
  }
  // Empties the arrays of a node with `terms` terms (no diagram stays
  // counted from the pool) and puts them back; frees them when the pool is full.
  static void give_back(std::unique_ptr<Arrays> arrays, std::size_t terms) {
    auto& free = pool();
    if (free.size() >= pooled_nodes) return;
    empty_array(arrays->sons);
    empty_array(arrays->batch);
    for (std::size_t i = 0; i < terms; ++i) empty_array(arrays->pending[i]);
    free.push_back(std::move(arrays));
  }
  // The nodes still open own theirs: only the pooled arrays go.
  static void release() { pool().clear(); }

 private:
  static std::vector<std::unique_ptr<Arrays>>& pool() {
    thread_local std::vector<std::unique_ptr<Arrays>> free;
    return free;
  }
};

void WritableNode::release_arrays() { Arrays::release(); }

WritableNode::WritableNode(int var, const GHom& below, const SplitTerms& terms)
    : var_(var),
      below_(below),
      terms_(terms),
      arrays_(Arrays::take(terms.terms.size())),
      sons_(arrays_->sons),
      pending_(arrays_->pending),
      batch_(arrays_->batch) {}

WritableNode::WritableNode(const GDDD& d, const GDDD& closed, const GHom& below, const SplitTerms& terms)
    : WritableNode(d.get_variable(), below, terms) {
  // closed's arcs, all of them among d's, are met in the same order.
  const DDD::edge_t* c = closed == GDDD::null ? nullptr : closed.arcs_begin();
  const DDD::edge_t* const closed_end = closed == GDDD::null ? nullptr : closed.arcs_end();
  for (const DDD::edge_t* e = d.arcs_begin(); e != d.arcs_end(); ++e) {
    while (c != closed_end && c->first < e->first) ++c;
    if (c != closed_end && c->first == e->first) {
      // The son closed from closed's holds it: only the difference is pending.
      const GDDD son = below_ == GHom::id ? e->second : closing_level(below_).saturate_over(c->second, e->second);
      sons_.emplace_back(e->first, son);
      if (son != c->second) add_pending(e->first, son - c->second);
      continue;
    }
    const GDDD son = below_ == GHom::id ? e->second : below_(e->second);
    if (son != GDDD::null) merge(e->first, son);
  }
}

WritableNode::WritableNode(int var, SonsArray sons, const GHom& below, const SplitTerms& terms)
    : WritableNode(var, below, terms) {
  sons_.assign(sons.begin(), sons.end());
  // Every son is new, whole pending for each term that takes its value.
  for (std::size_t i = 0; i < terms_.terms.size(); ++i) {
    for (const auto& son : sons_) {
      if (terms_.terms[i].accepts(son.first)) pending_[i].push_back(son);
    }
  }
}

WritableNode::~WritableNode() { Arrays::give_back(std::move(arrays_), terms_.terms.size()); }

bool WritableNode::fire_round() {
  bool grew = false;
  for (std::size_t i = 0; i < terms_.terms.size(); ++i) {
    const LevelTerm& term = terms_.terms[i];
    // The batch takes the pending array, which takes the batch's emptied
    // one: the arrays go round without being made again.
    batch_.swap(pending_[i]);
    for (const auto& [x, part] : batch_) {
      const GDDD closed = terms_.firings[i](part);
      if (closed == GDDD::null) continue;
      const std::optional<int> v = term.value_after(x);
      if (v && merge(*v, closed)) grew = true;
    }
    batch_.clear();
  }
  return grew;
}

bool WritableNode::merge(int v, const GDDD& s) {
  auto [at, fresh] = entry_of(sons_, v, s);
  DDD added(s);
  if (!fresh) {
    added = s - at->second;
    if (added == GDDD::null) return false;
    at->second = at->second + added;
  }
  add_pending(v, added);
  return true;
}

void WritableNode::add_pending(int v, const GDDD& added) {
  for (std::size_t i = 0; i < terms_.terms.size(); ++i) {
    if (!terms_.terms[i].accepts(v)) continue;
    auto [pending, first] = entry_of(pending_[i], v, added);
    if (!first) pending->second = pending->second + added;
  }
}

GDDD WritableNode::node() const { return sons_node(var_, sons_); }
