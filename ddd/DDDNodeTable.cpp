#include "ddd/DDDNodeTable.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "ddd/Check.h"
#include "ddd/DDDNode.h"
#include "ddd/Hash.h"

namespace {

constexpr std::size_t initial_capacity = 4096;
// Ids 0 and 1 are reserved: the deleted key and the parked candidate.
constexpr DDDNodeTable::id_t candidate_slot = 1;

}  // namespace

std::size_t DDDNodeTable::node_hash::operator()(id_t id) const {
  const _GDDD& n = *(*nodes)[id];
  std::uint64_t h = shift_mix64(n.variable());
  for (const DDD::edge_t* arc = n.arcs_begin(); arc != n.arcs_end(); ++arc) {
    const std::uint32_t value = wang32_hash(static_cast<std::uint32_t>(static_cast<std::int32_t>(arc->first))) + 1011u;
    const std::uint32_t son = wang32_hash(arc->second.node_id());
    h += static_cast<std::uint64_t>(value) * son;
  }
  return static_cast<std::size_t>(h);
}

bool DDDNodeTable::node_equal::operator()(id_t a, id_t b) const {
  if (a == 0 || b == 0) return false;
  if (a == b) return true;
  const _GDDD& x = *(*nodes)[a];
  const _GDDD& y = *(*nodes)[b];
  return x.variable() == y.variable() && x.arc_count() == y.arc_count() &&
         std::equal(x.arcs_begin(), x.arcs_end(), y.arcs_begin());
}

DDDNodeTable::id_set DDDNodeTable::make_id_set(std::size_t expected) const {
  id_set set(expected, node_hash{&nodes}, node_equal{&nodes});
  set.set_deleted_key(0);
  return set;
}

DDDNodeTable::DDDNodeTable() : canonical_ids(make_id_set(initial_capacity)) {
  nodes.reserve(initial_capacity);
  nodes.assign(2, nullptr);
  reference_counts.resize(initial_capacity);
  marks.reserve(initial_capacity);
  marks.assign(2, false);
  // The terminals come first and keep the ids GDDD knows them by.
  static const int terminal_variables[] = {1, 0, -1};
  const id_t expected_ids[] = {GDDD::one_id, GDDD::null_id, GDDD::top_id};
  for (int i = 0; i < 3; ++i) {
    _GDDD* terminal = _GDDD::create(terminal_variables[i], nullptr, 0);
    const id_t id = find_or_insert(*terminal);
    _GDDD::destroy(terminal);
    QV_CHECK(id == expected_ids[i]);
  }
}

DDDNodeTable& DDDNodeTable::instance() {
  // Never destroyed: nodes stay valid during the destruction of other statics.
  static DDDNodeTable* table = new DDDNodeTable();
  return *table;
}

const _GDDD& DDDNodeTable::node(id_t id) const {
  QV_CHECK(id > candidate_slot && id < nodes.size() && nodes[id] != nullptr);
  return *nodes[id];
}

DDDNodeTable::id_t DDDNodeTable::take_id() {
  if (!free_ids.empty()) {
    const id_t id = free_ids.back();
    free_ids.pop_back();
    marks[id] = false;
    return id;
  }
  if (nodes.size() > std::numeric_limits<id_t>::max())
    throw std::overflow_error("DDD node table is full: every 32-bit node id is in use");
  nodes.push_back(nullptr);
  marks.push_back(false);
  return static_cast<id_t>(nodes.size() - 1);
}

DDDNodeTable::id_t DDDNodeTable::find_or_insert(const _GDDD& candidate) {
  if (!canonical_ids.empty()) {
    nodes[candidate_slot] = &candidate;
    auto found = canonical_ids.find(candidate_slot);
    nodes[candidate_slot] = nullptr;
    if (found != canonical_ids.end()) return *found;
  }
  const _GDDD* copy = _GDDD::create(candidate.variable(), candidate.arcs_begin(), candidate.arc_count());
  id_t id;
  try {
    id = take_id();
  } catch (...) {
    _GDDD::destroy(const_cast<_GDDD*>(copy));
    throw;
  }
  nodes[id] = copy;
  canonical_ids.insert(id);
  return id;
}

void DDDNodeTable::add_reference(id_t id) {
  if (id >= reference_counts.size())
    reference_counts.resize(
        std::max<std::size_t>(static_cast<std::size_t>(id) * 3 / 2, static_cast<std::size_t>(id) + 1));
  const int count = reference_counts.test(id) ? reference_counts.get(id) : 0;
  reference_counts.set(id, count + 1);
}

void DDDNodeTable::remove_reference(id_t id) {
  const int count = reference_count(id);
  QV_CHECK(count > 0);
  if (count == 1) {
    reference_counts.erase(id);
  } else {
    reference_counts.set(id, count - 1);
  }
}

int DDDNodeTable::reference_count(id_t id) const {
  if (id >= reference_counts.size() || !reference_counts.test(id)) return 0;
  return reference_counts.get(id);
}

void DDDNodeTable::mark(id_t id) {
  // An explicit stack: the depth of a DDD is not bounded by the call stack.
  std::vector<id_t> pending{id};
  while (!pending.empty()) {
    const id_t current = pending.back();
    pending.pop_back();
    if (marks[current]) continue;
    marks[current] = true;
    const _GDDD& n = node(current);
    for (const DDD::edge_t* arc = n.arcs_end(); arc != n.arcs_begin();) {
      --arc;
      if (!marks[arc->second.node_id()]) pending.push_back(arc->second.node_id());
    }
  }
}

void DDDNodeTable::sweep() {
  const std::size_t count = size();
  peak = std::max(peak, count);
  const auto& counts = reference_counts;
  for (auto it = counts.nonempty_begin(); it != counts.nonempty_end(); ++it) {
    mark(static_cast<id_t>(counts.get_pos(it)));
  }
  id_set survivors = make_id_set(count == 0 ? 0 : 2 * count);
  for (id_t id : canonical_ids) {
    if (marks[id]) {
      survivors.insert(id);
    } else {
      _GDDD::destroy(const_cast<_GDDD*>(nodes[id]));
      nodes[id] = nullptr;
      free_ids.push_back(id);
    }
    marks[id] = false;
  }
  canonical_ids.swap(survivors);
}

std::size_t DDDNodeTable::peak_size() {
  peak = std::max(peak, size());
  return peak;
}
