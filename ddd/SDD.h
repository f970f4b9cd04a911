#pragma once
// Hierarchical set decision diagrams (SDD).
//
// An SDD node carries an integer variable and arcs; each arc is labelled by a
// whole value set (any DataSet: a DDD, a nested SDD, an IntDataSet) and leads
// to a son SDD. A path down to SDD::one stands for the Cartesian product of the
// value sets along it; a node stands for the union of its paths.
//
// Nodes are hash-consed: equal sets are one node, so handles compare and hash
// by address. A `GSDD` is a plain handle and keeps nothing alive across a
// garbage collection; an `SDD` holds one counted reference and does (together
// with everything reachable from its node, nested value sets included).
//
// Because GSDD implements DataSet, an SDD can itself label an arc of another
// SDD. The set operations (+ * - ^) are declared here and computed through the
// SDD operation cache (ddd/SDED.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <set>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/DataSet.h"

class _GSDD;
class SDD;
template <typename T, typename H, typename E>
class UniqueTable;
struct sdd_node_hash;
struct sdd_node_equal;

class GSDD : public DataSet {
 public:
  // One arc: the value set (owned by the node that holds the arc) and the son.
  using edge_t = std::pair<DataSet*, GSDD>;
  using const_iterator = const edge_t*;
  using node_table_t = UniqueTable<_GSDD, sdd_node_hash, sdd_node_equal>;

  // The terminals: the set holding only the empty sequence, the empty set, and
  // the undefined result of operations on operands of incompatible shape.
  // Created before any other node and never collected.
  static const GSDD one;
  static const GSDD null;
  static const GSDD top;

  // The empty set.
  GSDD() : concret(null.concret) {}
  GSDD(const GSDD&) = default;
  GSDD& operator=(const GSDD&) = default;
  // A handle on a canonical node.
  constexpr explicit GSDD(const _GSDD* canonical) : concret(canonical) {}
  // The canonical node equal to `node` (find-or-insert).
  explicit GSDD(const _GSDD& node);
  // The node of `var` with these arcs; an empty vector gives null. Takes
  // ownership of the value sets in `arcs`: the caller makes them on the heap
  // for this call and neither uses nor deletes them afterwards. The caller
  // guarantees non-empty, pairwise disjoint value sets of one dynamic type,
  // pairwise distinct sons and no null son; the arcs are sorted here.
  GSDD(int var, const std::vector<edge_t>& arcs);
  // The one-arc node var -- values --> son; null when son is null or values is
  // empty. The caller keeps `values`.
  GSDD(int var, const DataSet& values, const GSDD& son);
  GSDD(int var, const DDD& values, const GSDD& son) : GSDD(var, static_cast<const DataSet&>(values), son) {}
  // The one-arc node whose value set is the SDD `values` (null when values is
  // empty).
  GSDD(int var, const GSDD& values, const GSDD& son);
  ~GSDD() override = default;

  // Accessors of the root node. Arc iterators stay valid until a collection
  // deletes the node.
  int get_variable() const;
  std::size_t arc_count() const;
  const_iterator arcs_begin() const;
  const_iterator arcs_end() const;
  unsigned reference_count() const;
  const _GSDD* node() const { return concret; }

  bool operator==(const GSDD& g) const { return concret == g.concret; }
  bool operator!=(const GSDD& g) const { return concret != g.concret; }

  // Number of states: paths, each counted as the product of the sizes of its
  // value sets (memoised until the next collection).
  long double count_states() const;
  // Number of memoised state counts (they are dropped by every collection).
  static std::size_t state_count_memo_size();

  // Distinct SDD nodes reachable through sons and nested SDD value sets,
  // terminals included.
  static std::uint32_t count_sdd_nodes(const GSDD& g);
  // (the same SDD node count, distinct DDD nodes of its DDD value sets).
  static std::pair<std::uint32_t, std::uint32_t> count_nodes(const GSDD& g);
  // Calls fn on every canonical node, terminals included, in table order.
  static void for_each_node(void (*fn)(const GSDD&));

  using path_callback_t = std::function<void(std::vector<DDD::val_t>&)>;
  // Calls fn once per complete path, DDD and nested SDD value sets unfolded
  // level by level; fn sees the values of the current path.
  void for_each_path(const path_callback_t& fn) const;
  void for_each_path(const path_callback_t& fn, std::vector<DDD::val_t>& path) const;

  // DataSet interface. Two-operand operations read their argument as a GSDD.
  DataSet* clone() const override;
  DataSet* intersect(const DataSet& other) const override;
  DataSet* unite(const DataSet& other) const override;
  DataSet* subtract(const DataSet& other) const override;
  bool is_empty() const override { return *this == null; }
  DataSet* make_empty() const override;
  bool equals(const DataSet& other) const override;
  bool precedes(const DataSet& other) const override;
  long double cardinality() const override { return count_states(); }
  std::size_t hash_value() const override;
  void print(std::ostream& os) const override;
  // Keeps the node, its value sets and its sons through the collection in
  // progress.
  void mark() const override;

  // Node table (every canonical node, terminals included), its statistics
  // and its collection.
  static node_table_t& get_unique_table();
  static std::size_t table_size();
  static std::size_t peak_table_size();
  static void print_statistics();
  // The SDD node step of the global collection: keeps the nodes that counted
  // handles reach or that were marked earlier in the same collection.
  static void collect_garbage();

 private:
  friend class SDD;
  // Part of the SDD node collection: state counts are keyed by nodes that the
  // sweep may free.
  static void clear_state_count_memo();
  const _GSDD* concret;
};

// The SDD order: terminals top < null < one; smaller variables first; then by
// arc count and the addresses of the arcs' value-set objects. A strict total
// order on the canonical nodes of one run, which follows allocation addresses
// and may differ from run to run.
bool operator<(const GSDD& a, const GSDD& b);

// Set operations; each returns a canonical node and keeps no counted reference.
// Operands of incompatible shape give GSDD::top.
GSDD operator+(const GSDD& a, const GSDD& b);
GSDD operator*(const GSDD& a, const GSDD& b);
GSDD operator-(const GSDD& a, const GSDD& b);
// Concatenation: every path of a that ends in one continues with b.
GSDD operator^(const GSDD& a, const GSDD& b);
// The union of a set of SDDs.
GSDD union_of(const std::set<GSDD>& sdds);

// Writes every path of the SDD, each record opened by "[ " and closed by the
// terminal's mark and an end of line.
std::ostream& operator<<(std::ostream& os, const GSDD& g);

// A GSDD holding one counted reference on its node.
class SDD : public GSDD {
 public:
  SDD() : GSDD() { take(); }
  SDD(const SDD& s) : GSDD(s) { take(); }
  SDD(const GSDD& g) : GSDD(g) { take(); }
  SDD(int var, const DataSet& values, const GSDD& son) : GSDD(var, values, son) { take(); }
  SDD(int var, const DDD& values, const GSDD& son) : GSDD(var, values, son) { take(); }
  SDD(int var, const GSDD& values, const GSDD& son) : GSDD(var, values, son) { take(); }
  ~SDD() override { release(); }
  SDD& operator=(const GSDD& g);
  SDD& operator=(const SDD& s) { return *this = static_cast<const GSDD&>(s); }

 private:
  void take() const;
  void release() const;
};
