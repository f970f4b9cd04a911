#pragma once
// The single store of DDD nodes: hash-consing by content, ids, reference counts
// of counted handles and the mark bits of collections.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sparsehash/sparse_hash_set>
#include <sparsehash/sparsetable>

#include "ddd/DDD.h"

class _GDDD;

class DDDNodeTable {
 public:
  using id_t = GDDD::id_t;

  // The table, made on first use together with the three terminals (ids 2, 3, 4).
  static DDDNodeTable& instance();

  // Id of the node equal to candidate, storing a copy first when there is none.
  // The id freed last by a collection is handed out first. Throws
  // std::overflow_error when every 32-bit id is taken.
  id_t find_or_insert(const _GDDD& candidate);

  // The node of a live id.
  const _GDDD& node(id_t id) const;

  void add_reference(id_t id);
  void remove_reference(id_t id);
  // Number of counted handles on id (0 when none).
  int reference_count(id_t id) const;
  // Entries of the reference table (it grows to 3/2 of an id beyond it).
  std::size_t reference_table_size() const { return reference_counts.size(); }

  // Marks id and every node below it for the collection in progress.
  void mark(id_t id);
  bool is_marked(id_t id) const { return id < marks.size() && marks[id]; }
  // Frees every node neither counted nor marked and clears all marks.
  void sweep();

  std::size_t size() const { return canonical_ids.size(); }
  // Records the current node count as peak if larger; returns the peak.
  std::size_t peak_size();

  DDDNodeTable(const DDDNodeTable&) = delete;
  DDDNodeTable& operator=(const DDDNodeTable&) = delete;

 private:
  struct node_hash {
    const std::vector<const _GDDD*>* nodes;
    std::size_t operator()(id_t id) const;
  };
  struct node_equal {
    const std::vector<const _GDDD*>* nodes;
    bool operator()(id_t a, id_t b) const;
  };
  using id_set = google::sparse_hash_set<id_t, node_hash, node_equal>;

  DDDNodeTable();
  id_t take_id();
  id_set make_id_set(std::size_t expected) const;

  // Slot 0 is the deleted key of canonical_ids, slot 1 parks the candidate of
  // a lookup; freed slots hold null.
  std::vector<const _GDDD*> nodes;
  id_set canonical_ids;
  // Freed ids, the one freed last at the back.
  std::vector<id_t> free_ids;
  google::sparsetable<int> reference_counts;
  std::vector<bool> marks;
  std::size_t peak = 0;
};
