#pragma once
// The single store of DDD nodes: hash-consing by content, ids, reference counts
// of counted handles and the mark bits of collections.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ddd/Check.h"
#include "ddd/DDD.h"
#include "ddd/DDDNode.h"
#include "ddd/HugePageAllocator.h"

class DDDNodeTable {
 public:
  using id_t = GDDD::id_t;

  // The table, made on first use together with the three terminals (ids 2, 3,
  // 4), and never destroyed: nodes stay valid during the destruction of other
  // statics. Inline, as every handle operation starts here.
  static DDDNodeTable& instance() {
    DDDNodeTable* const table = instance_.load(std::memory_order_acquire);
    return table != nullptr ? *table : make_instance();
  }

  // Id of the node with this variable and these arcs, storing a copy first
  // when there is none (a lookup that finds its node allocates nothing). The
  // id freed last by a collection is handed out first. Throws
  // std::overflow_error when every 32-bit id is taken.
  id_t find_or_insert(int var, const DDD::edge_t* arcs, std::size_t count);

  // The node of a live id (inline: every walk over arcs reads nodes).
  const _GDDD& node(id_t id) const {
    QV_CHECK(id >= 2 && id < next_id && nodes[id] != nullptr);
    return static_cast<const _GDDD&>(*nodes[id]);
  }

  // Inline: counted handles are made and dropped all the time.
  void add_reference(id_t id) {
    if (id >= reference_counts.size()) grow_references(id);
    ++reference_counts[id];
  }
  void remove_reference(id_t id) {
    QV_CHECK(id < reference_counts.size() && reference_counts[id] > 0);
    --reference_counts[id];
  }
  // Number of counted handles on id (0 when none).
  int reference_count(id_t id) const;
  // Entries of the reference table (it grows to 3/2 of an id beyond it).
  std::size_t reference_table_size() const { return reference_counts.size(); }

  // Marks id and every node below it for the collection in progress.
  void mark(id_t id);
  bool is_marked(id_t id) const { return id / 64 < marks.size() && marked(id); }
  // Marks the terminals, the counted nodes and everything below them.
  void mark_roots();
  // Frees every node not marked and not reached by mark_roots(), and clears
  // all marks.
  void sweep();

  std::size_t size() const { return count; }
  // Records the current node count as peak if larger; returns the peak.
  std::size_t peak_size();

  DDDNodeTable(const DDDNodeTable&) = delete;
  DDDNodeTable& operator=(const DDDNodeTable&) = delete;

 private:
  // One slot of the open-addressing index: a node id (0 for an empty slot)
  // and 32 bits of the node's hash, which place it again when the index is
  // rebuilt and spare most node comparisons on a search.
  struct slot {
    id_t id;
    std::uint32_t hash;
  };
  // Zeroed (all slots empty) without a write, and on huge pages once it is
  // large: every search starts with a random read of it, and a miss in the
  // address translation costs as much as the read itself.
  using slot_array = std::vector<slot, HugePageAllocator<slot, true>>;

  DDDNodeTable();
  // The first call of instance() makes the table here, out of line, so that
  // instance() stays small enough to inline.
  static DDDNodeTable& make_instance();
  id_t take_id();
  // Doubles the room for ids (out of line: the common take_id stays light).
  // Throws std::overflow_error when every 32-bit id is taken.
  [[gnu::noinline]] void grow_nodes();
  // Hands the handles the current address and length of nodes.
  void publish() const;
  // Gives every id a mark bit.
  void cover_marks();
  bool marked(id_t id) const { return (marks[id / 64] >> (id % 64)) & 1; }
  void set_mark(id_t id) { marks[id / 64] |= std::uint64_t{1} << (id % 64); }
  // Makes room in the reference table for id.
  void grow_references(id_t id);
  // Hands the counted handles the current address and length of reference_counts.
  void publish_references();
  std::size_t home(std::uint32_t hash) const;
  void place(slot s);
  // Rebuilds the index with room for `expected` nodes.
  void rebuild_index(std::size_t expected, const std::vector<slot>& live);
  // Doubles the index (out of line: the common insertion stays light).
  [[gnu::noinline]] void grow_index();

  // Nodes by id, in room for node_room ids; ids 0 and 1 are never used,
  // freed ids hold null.
  std::unique_ptr<const GDDD::node_header*[]> nodes;
  std::size_t node_room = 0;
  // The first id never given; ids below it are live or free.
  std::size_t next_id = 2;
  slot_array index;
  unsigned shift = 64;
  std::size_t count = 0;
  // Freed ids, the one freed last at the back.
  std::vector<id_t> free_ids;
  std::vector<int> reference_counts;
  // Mark bits by id, 64 to a word, sized to the ids only when a collection
  // starts: making a node does not touch them, and a sweep clears them all
  // word by word.
  std::vector<std::uint64_t> marks;
  std::size_t peak = 0;

  static inline constinit std::atomic<DDDNodeTable*> instance_{nullptr};
};
