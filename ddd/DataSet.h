#pragma once
// Abstract value set carried on the arcs of hierarchical set diagrams. The SDD
// code copies, combines, compares, hashes, counts, prints and marks arc labels
// only through this interface.
//
// Contract: the operand of a two-operand operation has the same dynamic type as
// this set (not checked). Every operation returning a DataSet* returns a new
// heap object owned by the caller.

#include <cstddef>
#include <iosfwd>

class DataSet {
 public:
  virtual ~DataSet() = default;

  virtual DataSet* clone() const = 0;
  virtual DataSet* intersect(const DataSet& other) const = 0;
  virtual DataSet* unite(const DataSet& other) const = 0;
  virtual DataSet* subtract(const DataSet& other) const = 0;
  virtual bool is_empty() const = 0;
  virtual DataSet* make_empty() const = 0;
  virtual bool equals(const DataSet& other) const = 0;
  // A strict total order over sets of one type; sorts the arcs of an SDD node.
  virtual bool precedes(const DataSet& other) const = 0;
  virtual long double cardinality() const = 0;
  // Consistent with equals().
  virtual std::size_t hash_value() const = 0;
  virtual void print(std::ostream& os) const = 0;
  // Marks everything the set holds as live for the collection in progress.
  virtual void mark() const = 0;

 protected:
  DataSet() = default;
  DataSet(const DataSet&) = default;
  DataSet& operator=(const DataSet&) = default;
};
