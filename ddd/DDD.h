#pragma once
// Data decision diagrams: hash-consed sets of sequences of (variable, value)
// assignments. A GDDD is a 32-bit node id; equal ids mean equal sets, so
// comparing and hashing handles costs constant time.
//
// A GDDD does not keep its node alive: after GarbageCollector::collect it may
// name a freed or recycled id unless a DDD (counted handle) or a mark held it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ddd/DataSet.h"
#include "ddd/Hash.h"

class GDDD {
 public:
  // Arc values are signed 16 bits; a node holds at most 65535 arcs.
  using val_t = std::int16_t;
  // One arc: value, then son.
  using edge_t = std::pair<val_t, GDDD>;
  using id_t = std::uint32_t;

  // The set holding only the empty sequence (variable 1), the empty set
  // (variable 0) and the undefined result of an operation on operands of
  // incompatible shape (variable -1). Created before any other node, never collected.
  static const GDDD one;
  static const GDDD null;
  static const GDDD top;

  // The empty set.
  constexpr GDDD() noexcept : concrete(null_id) {}
  // Node of var with these arcs, sorted by strictly increasing value, no null
  // son; an empty vector gives null. Throws std::length_error beyond 65535 arcs.
  GDDD(int var, const std::vector<edge_t>& arcs);
  // Node with the single arc value -> son; a null son gives null.
  GDDD(int var, val_t value, const GDDD& son = one);
  // Node with one arc to son for every value of [low, high]; null when high < low
  // or son is null. Throws std::length_error for the full 65536-value range.
  GDDD(int var, val_t low, val_t high, const GDDD& son);

  bool operator==(const GDDD& other) const { return concrete == other.concrete; }
  bool operator!=(const GDDD& other) const { return concrete != other.concrete; }
  // Order of node ids; it does not follow the structure of the sets.
  bool operator<(const GDDD& other) const { return concrete < other.concrete; }

  // 1 for one, 0 for null, -1 for top; any int for a node with arcs.
  int get_variable() const { return header().var; }
  std::uint16_t arc_count() const { return header().count; }
  // The arcs, valid until a collection frees the node.
  const edge_t* arcs_begin() const { return reinterpret_cast<const edge_t*>(&header() + 1); }
  const edge_t* arcs_end() const {
    const node_header& h = header();
    return reinterpret_cast<const edge_t*>(&h + 1) + h.count;
  }
  bool is_terminal() const { return concrete == one_id || concrete == null_id || concrete == top_id; }

  id_t node_id() const { return concrete; }
  // wang32_hash of the id.
  std::size_t hash() const { return wang32_hash(concrete); }

  // Number of paths (memoised until the next collection).
  long double count_states() const;
  // Number of arcs of the DDD unfolded into a tree plus its number of paths.
  long double count_unfolded_size() const;
  // Distinct nodes reachable from this one, itself and terminals included.
  int node_count() const;

  // Calls fn once per path with the values along it (once with an empty path
  // for a terminal). An empty fn throws std::bad_function_call.
  using path_callback = std::function<void(std::vector<val_t>&)>;
  void for_each_path(const path_callback& fn) const;
  void for_each_path(const path_callback& fn, std::vector<val_t>& path) const;

  static void set_variable_name(int var, const std::string& name);
  // The registered name, or "var" followed by var in decimal.
  static std::string get_variable_name(int var);
  // One line per path: "[ " prefix name(value) ... "]".
  void print_paths(std::ostream& os, std::string prefix) const;
  static void print_statistics();

  // Keeps this node and everything below it through the collection in progress.
  void mark() const;
  // The DDD step of a collection: empties the counting memos and sweeps the
  // node table, keeping the terminals, counted and marked nodes.
  static void collect_garbage();

 private:
  friend class DDDNodeTable;
  friend class _GDDD;

  static constexpr id_t one_id = 2;
  static constexpr id_t null_id = 3;
  static constexpr id_t top_id = 4;

  // Empties the memos of the counters; part of collect_garbage.
  static void clear_count_memos();

  struct from_id_tag {};
  constexpr GDDD(id_t id, from_id_tag) noexcept : concrete(id) {}

  // The fields every node starts with; its arcs follow it in the same block.
  struct node_header {
    std::int32_t var;
    std::uint16_t count;
  };
  // The node table publishes its nodes by id here (null for a free id), so
  // that reading a node costs no call: every walk over arcs reads nodes.
  static inline const node_header* const* published_nodes_ = nullptr;
  static inline std::size_t published_count_ = 0;
  const node_header& header() const {
    if (concrete < published_count_ && published_nodes_[concrete] != nullptr) [[likely]]
      return *published_nodes_[concrete];
    return checked_header();
  }
  // Out of line: makes the table on first use, and stops on an id that names
  // no live node.
  const node_header& checked_header() const;

  id_t concrete;
};

// Counted handle: a GDDD that keeps its node alive across collections, and a
// value set for SDD arcs.
class DDD : public GDDD, public DataSet {
 public:
  DDD() : GDDD() { take_reference(); }
  DDD(const DDD& other) : GDDD(other), DataSet() { take_reference(); }
  DDD(const GDDD& other) : GDDD(other) { take_reference(); }
  DDD(int var, val_t value, const GDDD& son = GDDD::one);
  DDD(int var, val_t low, val_t high, const GDDD& son);
  ~DDD() override { drop_reference(); }

  // Inline, as the handles' counts are: saturation assigns the sons it
  // closes at every merge.
  DDD& operator=(const DDD& other) { return *this = static_cast<const GDDD&>(other); }
  DDD& operator=(const GDDD& other) {
    // Release before taking: the count of a self-assignment ends where it started.
    drop_reference();
    GDDD::operator=(other);
    take_reference();
    return *this;
  }

  DataSet* clone() const override;
  DataSet* intersect(const DataSet& other) const override;
  DataSet* unite(const DataSet& other) const override;
  DataSet* subtract(const DataSet& other) const override;
  bool is_empty() const override;
  DataSet* make_empty() const override;
  bool equals(const DataSet& other) const override;
  bool precedes(const DataSet& other) const override;
  long double cardinality() const override;
  std::size_t hash_value() const override;
  void print(std::ostream& os) const override;
  void mark() const override;

 private:
  friend class DDDNodeTable;

  // The node table publishes its reference counts by id here, so that making
  // and dropping a counted handle, which happens all the time, costs no call.
  static inline int* published_references_ = nullptr;
  static inline std::size_t published_reference_count_ = 0;
  void take_reference() {
    if (node_id() < published_reference_count_) [[likely]]
      ++published_references_[node_id()];
    else
      take_reference_slowly();
  }
  void drop_reference() {
    if (node_id() < published_reference_count_ && published_references_[node_id()] > 0) [[likely]]
      --published_references_[node_id()];
    else
      drop_reference_slowly();
  }
  // Out of line: make the table on first use or the room for the id, and
  // stop on a count that would go below zero.
  void take_reference_slowly();
  void drop_reference_slowly();
};

// Set algebra. Operands of incompatible shape give GDDD::top, which later
// operations propagate. Results are plain handles.
GDDD operator+(const GDDD& a, const GDDD& b);
GDDD operator*(const GDDD& a, const GDDD& b);
GDDD operator-(const GDDD& a, const GDDD& b);
// The second DDD put below every path of the first, in place of the terminal one.
GDDD operator^(const GDDD& a, const GDDD& b);
GDDD union_of(const std::set<GDDD>& operands);
// The same of an array, in any order and with repeats (a set costs an
// allocation per operand).
GDDD union_of_all(std::vector<GDDD> operands);

// Every path, one line each.
std::ostream& operator<<(std::ostream& os, const GDDD& d);

template <>
struct std::hash<GDDD> {
  std::size_t operator()(const GDDD& d) const noexcept { return d.hash(); }
};
template <>
struct std::hash<DDD> {
  std::size_t operator()(const DDD& d) const noexcept { return d.hash(); }
};
