#include "ddd/DDDNodeTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>

#include "ddd/Check.h"
#include "ddd/DDDNode.h"
#include "ddd/Hash.h"

namespace {

constexpr std::size_t initial_capacity = 4096;
// Ids 0 and 1 are reserved: 0 marks an empty index slot.
constexpr DDDNodeTable::id_t first_id = 2;

// An odd 64-bit multiplier per arc value. An arc adds its son's id times its
// value's multiplier: one product per arc, and the products of different
// values do not cancel as plain sums of ids would.
constexpr std::uint64_t value_multiplier(int value) {
  return avalanche64(static_cast<std::uint32_t>(value) + 0x9e3779b9ull) | 1u;
}

// The multipliers of the small values that most arcs carry, looked up rather
// than computed.
constexpr int tabled_values = 256;
constexpr std::array<std::uint64_t, tabled_values> small_value_multipliers = [] {
  std::array<std::uint64_t, tabled_values> multipliers{};
  for (int v = 0; v < tabled_values; ++v) multipliers[v] = value_multiplier(v);
  return multipliers;
}();

std::uint64_t node_hash(int var, const DDD::edge_t* arcs, std::size_t count) {
  std::uint64_t h = static_cast<std::uint32_t>(var) * 0x9e3779b97f4a7c15ull;
  for (const DDD::edge_t* arc = arcs; arc != arcs + count; ++arc) {
    const int v = arc->first;
    const std::uint64_t multiplier = v >= 0 && v < tabled_values ? small_value_multipliers[v] : value_multiplier(v);
    h += multiplier * arc->second.node_id();
  }
  return h;
}

std::uint32_t folded(std::uint64_t h) { return static_cast<std::uint32_t>(h ^ (h >> 32)); }

bool same_node(const _GDDD& n, int var, const DDD::edge_t* arcs, std::size_t count) {
  return n.variable() == var && n.arc_count() == count && std::equal(arcs, arcs + count, n.arcs_begin());
}

}  // namespace

DDDNodeTable::DDDNodeTable() {
  nodes = std::make_unique_for_overwrite<const GDDD::node_header*[]>(initial_capacity);
  node_room = initial_capacity;
  nodes[0] = nodes[1] = nullptr;
  publish();
  reference_counts.resize(initial_capacity);
  publish_references();
  rebuild_index(initial_capacity, {});
  // The terminals come first and keep the ids GDDD knows them by.
  static const int terminal_variables[] = {1, 0, -1};
  const id_t expected_ids[] = {GDDD::one_id, GDDD::null_id, GDDD::top_id};
  for (int i = 0; i < 3; ++i) {
    const id_t id = find_or_insert(terminal_variables[i], nullptr, 0);
    QV_CHECK(id == expected_ids[i]);
  }
}

DDDNodeTable& DDDNodeTable::make_instance() {
  static DDDNodeTable* const table = new DDDNodeTable();
  instance_.store(table, std::memory_order_release);
  return *table;
}

DDDNodeTable::id_t DDDNodeTable::take_id() {
  if (!free_ids.empty()) {
    const id_t id = free_ids.back();
    free_ids.pop_back();
    return id;
  }
  if (next_id == node_room) grow_nodes();
  nodes[next_id] = nullptr;
  const id_t id = static_cast<id_t>(next_id++);
  GDDD::published_count_ = next_id;
  return id;
}

void DDDNodeTable::grow_nodes() {
  constexpr std::size_t id_count = std::size_t{std::numeric_limits<id_t>::max()} + 1;
  if (node_room == id_count) throw std::overflow_error("DDD node table is full: every 32-bit node id is in use");
  // Left uninitialised: the room beyond the ids given is neither read nor
  // touched, so it costs no memory until ids reach it.
  const std::size_t room = std::min(2 * node_room, id_count);
  auto larger = std::make_unique_for_overwrite<const GDDD::node_header*[]>(room);
  std::copy(nodes.get(), nodes.get() + next_id, larger.get());
  nodes = std::move(larger);
  node_room = room;
  publish();
}

void DDDNodeTable::publish() const {
  GDDD::published_nodes_ = nodes.get();
  GDDD::published_count_ = next_id;
}

std::size_t DDDNodeTable::home(std::uint32_t hash) const {
  // Fibonacci hashing: every bit of the hash takes part in the choice.
  return static_cast<std::size_t>((hash * 0x9e3779b97f4a7c15ull) >> shift);
}

void DDDNodeTable::place(slot s) {
  const std::size_t mask = index.size() - 1;
  std::size_t i = home(s.hash);
  while (index[i].id != 0) i = (i + 1) & mask;
  index[i] = s;
}

void DDDNodeTable::rebuild_index(std::size_t expected, const std::vector<slot>& live) {
  // At most half full, and doubled when it passes that: linear probing slows
  // down sharply in a fuller index, and a larger step would leave most of a
  // large index empty (it is among the largest arrays of a run).
  std::size_t capacity = 1024;
  while (capacity < expected * 2) capacity *= 2;
  // The old index goes first: a collection rebuilds from the slots it kept.
  index = slot_array();
  index = slot_array(capacity);
  shift = 64;
  for (std::size_t c = capacity; c > 1; c /= 2) --shift;
  for (const slot& s : live) place(s);
}

DDDNodeTable::id_t DDDNodeTable::find_or_insert(int var, const DDD::edge_t* arcs, std::size_t arc_count) {
  const std::uint32_t hash = folded(node_hash(var, arcs, arc_count));
  const std::size_t mask = index.size() - 1;
  std::size_t i = home(hash);
  for (; index[i].id != 0; i = (i + 1) & mask) {
    if (index[i].hash == hash && same_node(static_cast<const _GDDD&>(*nodes[index[i].id]), var, arcs, arc_count))
      return index[i].id;
  }
  const _GDDD* copy = _GDDD::create(var, arcs, arc_count);
  id_t id;
  try {
    id = take_id();
  } catch (...) {
    _GDDD::destroy(const_cast<_GDDD*>(copy));
    throw;
  }
  nodes[id] = copy;
  ++count;
  index[i] = slot{id, hash};
  if (count * 2 > index.size()) grow_index();
  return id;
}

void DDDNodeTable::grow_index() {
  slot_array old;
  old.swap(index);
  rebuild_index(count, {});
  // The old slots are read in order, and each huge page of them given back
  // once read: the new index, filled nearly in the order of the first slots,
  // takes its pages as the old one gives its own back. Growing near the peak
  // of a run, the two arrays held whole would add the old one's size to that
  // peak.
  drain_zeroed_array(std::span<slot>(old), [this](const slot& s) {
    if (s.id != 0) place(s);
  });
}

void DDDNodeTable::grow_references(id_t id) {
  reference_counts.resize(
      std::max<std::size_t>(static_cast<std::size_t>(id) * 3 / 2, static_cast<std::size_t>(id) + 1));
  publish_references();
}

void DDDNodeTable::publish_references() {
  DDD::published_references_ = reference_counts.data();
  DDD::published_reference_count_ = reference_counts.size();
}

int DDDNodeTable::reference_count(id_t id) const { return id < reference_counts.size() ? reference_counts[id] : 0; }

void DDDNodeTable::cover_marks() {
  const std::size_t words = (next_id + 63) / 64;
  if (marks.size() < words) marks.resize(words, 0);
}

void DDDNodeTable::mark(id_t id) {
  cover_marks();
  // An explicit stack: the depth of a DDD is not bounded by the call stack.
  std::vector<id_t> pending{id};
  while (!pending.empty()) {
    const id_t current = pending.back();
    pending.pop_back();
    if (marked(current)) continue;
    set_mark(current);
    const _GDDD& n = node(current);
    // A son's node is far from its parent's: loading it while the other
    // sons are marked overlaps the cache misses, which are most of the cost.
    for (const DDD::edge_t* arc = n.arcs_end(); arc != n.arcs_begin();) {
      --arc;
      const id_t son = arc->second.node_id();
      if (marked(son)) continue;
      pending.push_back(son);
      __builtin_prefetch(nodes[son]);
    }
  }
}

void DDDNodeTable::mark_roots() {
  cover_marks();
  for (id_t id : {GDDD::one_id, GDDD::null_id, GDDD::top_id}) set_mark(id);
  const std::size_t counted = std::min(reference_counts.size(), next_id);
  for (std::size_t id = first_id; id < counted; ++id) {
    if (reference_counts[id] != 0 && !marked(static_cast<id_t>(id))) mark(static_cast<id_t>(id));
  }
}

void DDDNodeTable::sweep() {
  peak = std::max(peak, count);
  mark_roots();
  // Survivors keep their ids and their index slots, with which the index is
  // rebuilt for them alone. The marks count them: every marked id is in the
  // index once.
  std::size_t survivors = 0;
  for (const std::uint64_t word : marks) survivors += static_cast<std::size_t>(std::popcount(word));
  std::vector<slot> live;
  // Few survivors in a large index, as after a computation that left a small
  // result: their slots are made again from their nodes in the pass over the
  // ids below, instead of a search through the whole index.
  const bool from_nodes = survivors * 8 < index.size();
  if (from_nodes) {
    live.reserve(survivors);
  } else {
    // Every slot is copied and only a survivor's kept, without a branch:
    // which slots hold survivors is random, and a branch on it was
    // mispredicted at every other slot. An empty slot's id 0 is never marked;
    // one slot more takes the last copy.
    live.resize(survivors + 1);
    std::size_t kept = 0;
    for (const slot& s : index) {
      live[kept] = s;
      kept += marked(s.id) ? 1 : 0;
    }
    live.resize(kept);
  }
  // The freed blocks go back in the order of the ids, which is mostly the
  // order of their addresses (the index order is random, and a block read
  // there is a cache miss). From the top down, so that the lowest freed id
  // is handed out first.
  for (std::size_t id = next_id; id-- > first_id;) {
    const _GDDD* n = static_cast<const _GDDD*>(nodes[id]);
    if (n == nullptr) continue;
    if (marked(static_cast<id_t>(id))) {
      if (from_nodes) {
        const std::uint32_t hash = folded(node_hash(n->variable(), n->arcs_begin(), n->arc_count()));
        live.push_back(slot{static_cast<id_t>(id), hash});
      }
      continue;
    }
    _GDDD::destroy(const_cast<_GDDD*>(n));
    nodes[id] = nullptr;
    free_ids.push_back(static_cast<id_t>(id));
  }
  QV_CHECK(live.size() == survivors);
  std::fill(marks.begin(), marks.end(), 0);
  count = survivors;
  // Room for half as many nodes again before the index grows.
  rebuild_index(std::max(initial_capacity, count + count / 2), live);
}

std::size_t DDDNodeTable::peak_size() {
  peak = std::max(peak, count);
  return peak;
}
