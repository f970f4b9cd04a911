#pragma once
// Entries of the DDD operation cache. An entry names one operation and its
// operands; it computes its result when the cache copies it in, after the
// lookup missed, so each distinct operation is computed once between two
// collections. Further entry kinds (homomorphism applications) derive from
// _DED and implement hash, operator==, clone (through computed_copy) and eval.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/UniqueTable.h"

class _DED {
 public:
  virtual ~_DED() = default;
  // Neither hash nor equality looks at result.
  virtual std::size_t hash() const = 0;
  // Called only with an entry of this entry's own dynamic type.
  virtual bool operator==(const _DED& other) const = 0;
  // Heap copy carrying its computed result.
  virtual _DED* clone() const = 0;
  // The computation; called only while cloning.
  virtual GDDD eval() const = 0;

  // The result of the operation candidate names: found in the cache (a hit) or
  // computed and stored (a miss).
  static GDDD lookup(const _DED& candidate);

  static UniqueTable<_DED>& operation_cache();
  // Empties the cache; a step of GarbageCollector::collect.
  static void collect_garbage();
  // "*\nCache Stats : size=...\n\nCache hit ratio : ...%" on standard output.
  static void print_statistics(bool reset = true);
  static std::size_t cache_size();
  // Raises the peak to the current size when larger, then returns it.
  static std::size_t cache_peak_size();
  static std::uint32_t hits();
  static std::uint32_t misses();

  // Holds the result once the entry sits in the cache.
  GDDD result = GDDD::null;

 protected:
  _DED() = default;
  _DED(const _DED&) = default;
  _DED& operator=(const _DED&) = default;

  template <typename Entry>
  static _DED* computed_copy(const Entry& entry) {
    auto copy = std::make_unique<Entry>(entry);
    copy->result = copy->eval();
    return copy.release();
  }
};

// Union of two or more non-terminal nodes of one variable, ids increasing.
class _DED_Add : public _DED {
 public:
  explicit _DED_Add(std::vector<GDDD> operands) : operands(std::move(operands)) {}
  std::size_t hash() const override;
  bool operator==(const _DED& other) const override;
  _DED* clone() const override { return computed_copy(*this); }
  GDDD eval() const override;

  std::vector<GDDD> operands;
};

// An operation on two operands: equal when both operands are.
class _DED_Binary : public _DED {
 public:
  bool operator==(const _DED& other) const override;

  GDDD first;
  GDDD second;

 protected:
  _DED_Binary(const GDDD& a, const GDDD& b) : first(a), second(b) {}
};

// Intersection of two distinct non-terminal nodes of one variable; first has
// the smaller wang32_hash of its id, so a * b and b * a are one entry.
class _DED_Mult : public _DED_Binary {
 public:
  _DED_Mult(const GDDD& a, const GDDD& b);
  std::size_t hash() const override;
  _DED* clone() const override { return computed_copy(*this); }
  GDDD eval() const override;
};

// Difference first - second of two distinct non-terminal nodes of one variable.
class _DED_Minus : public _DED_Binary {
 public:
  _DED_Minus(const GDDD& a, const GDDD& b) : _DED_Binary(a, b) {}
  std::size_t hash() const override;
  _DED* clone() const override { return computed_copy(*this); }
  GDDD eval() const override;
};

// Concatenation first ^ second: first a non-terminal node, second not null.
class _DED_Concat : public _DED_Binary {
 public:
  _DED_Concat(const GDDD& a, const GDDD& b) : _DED_Binary(a, b) {}
  std::size_t hash() const override;
  _DED* clone() const override { return computed_copy(*this); }
  GDDD eval() const override;
};
