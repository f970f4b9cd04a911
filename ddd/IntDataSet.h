#pragma once
// Sets of integers as SDD arc labels.
//
// An IntDataSet names one canonical, sorted, duplicate-free std::vector<int>
// of the store IntDataSet::unique_table: equal sets share one vector, so
// equality and hashing cost constant time. The order compares contents, so
// SDD arcs labelled by integer sets sort the same way in every run.
//
// The store is swept by the global collection: a vector survives only when an
// SDD node that the collection keeps holds a set on it (marking puts its
// address into IntDataSet::marked_values). An IntDataSet held outside every
// kept SDD must not be used after a collection.

#include <cstddef>
#include <iosfwd>
#include <set>
#include <vector>

#include "ddd/DataSet.h"

template <typename T, typename H, typename E>
class UniqueTable;
struct int_vector_hash;
struct int_vector_equal;

class IntDataSet : public DataSet {
 public:
  using vector_table_t = UniqueTable<std::vector<int>, int_vector_hash, int_vector_equal>;

  // The set of the given values, in any order, duplicates allowed.
  explicit IntDataSet(const std::vector<int>& values = {});
  IntDataSet(const IntDataSet&) = default;
  IntDataSet& operator=(const IntDataSet&) = default;
  ~IntDataSet() override = default;

  // The elements in increasing order.
  const std::vector<int>& values() const { return *data; }

  DataSet* clone() const override;
  DataSet* intersect(const DataSet& other) const override;
  DataSet* unite(const DataSet& other) const override;
  DataSet* subtract(const DataSet& other) const override;
  bool is_empty() const override { return data->empty(); }
  DataSet* make_empty() const override;
  bool equals(const DataSet& other) const override;
  // Lexicographic order of the sorted elements.
  bool precedes(const DataSet& other) const override;
  long double cardinality() const override { return static_cast<long double>(data->size()); }
  std::size_t hash_value() const override;
  // Writes "{", the elements separated by ",", then "}".
  void print(std::ostream& os) const override;
  void mark() const override;

  // The store of canonical vectors. It does not sort: [1, 2] and [2, 1] are
  // two canonical vectors (IntDataSet itself only stores sorted ones).
  static vector_table_t unique_table;
  // The store's hash of a vector: elements mixed in order, each sign-extended
  // to 64 bits first.
  static std::size_t vector_hash(const std::vector<int>& v);
  // The canonical vector equal to `v`; the candidate is never stored.
  static const std::vector<int>* canonical(const std::vector<int>& v);
  // The canonical empty vector, looked up at start-up. A collection that frees
  // it resets this pointer to null; read it through empty_vector().
  static const std::vector<int>* empty_values;
  // The canonical empty vector, looked up again when a collection freed it.
  static const std::vector<int>* empty_vector();
  // Vectors that survive the next collection of the store.
  static std::set<const std::vector<int>*> marked_values;
  // The store's step of the global collection: frees every unmarked vector
  // and empties the marked set.
  static void collect_garbage();

 private:
  struct canonical_tag {};
  IntDataSet(canonical_tag, const std::vector<int>* canonical_sorted) : data(canonical_sorted) {}
  // The set of sorted, duplicate-free values.
  static DataSet* make(const std::vector<int>& sorted);
  const std::vector<int>* data;
};
