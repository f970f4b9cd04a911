#pragma once
// Multi-level DDD homomorphisms: hash-consed operations that, applied to a
// DDD, return pairs (upper homomorphism, lower DDD), each standing for the
// image of its lower part under its upper homomorphism. The upper
// homomorphisms of a result are pairwise distinct. GHom(const MLHom&)
// (ddd/MLHomAdapter.h) turns one into an ordinary homomorphism.
//
// An MLHom is a plain handle: it keeps nothing alive across a collection. A
// node survives a collection while its reference count is not zero (the
// identity, and the nodes held by ordinary homomorphisms that adapt them);
// surviving nodes keep the homomorphisms and DDDs they refer to.

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/Hom.h"

class _MLHom;

class MLHom {
 public:
  using result_t = std::vector<std::pair<GHom, GDDD>>;

  static const MLHom id;

  // The identity.
  MLHom();
  // Wraps a pointer that is already canonical.
  MLHom(const _MLHom* canonical) : concret(canonical) {}
  // Canonises a temporary.
  MLHom(const _MLHom& candidate);
  // [(GHom::id, h(d))].
  explicit MLHom(const GHom& h);
  // up applied after the upper parts of lower.
  MLHom(const GHom& up, const MLHom& lower);
  // The arc var = value put above the lower parts of lower.
  MLHom(int var, int value, const MLHom& lower);
  virtual ~MLHom() = default;
  MLHom(const MLHom&) = default;
  MLHom& operator=(const MLHom&) = default;

  // Memoised until the next collection.
  result_t operator()(const GDDD& d) const;
  // Not memoised.
  result_t eval(const GDDD& d) const;

  const _MLHom* node() const { return concret; }
  bool operator==(const MLHom& h) const { return concret == h.concret; }
  bool operator!=(const MLHom& h) const { return concret != h.concret; }
  bool operator<(const MLHom& h) const { return concret < h.concret; }
  // pointer_hash of the canonical object's address.
  std::size_t hash() const;

  // Keeps the node and what it refers to through the collection in progress.
  void mark() const;

  // The multi-level step of the global collection: empties the evaluation
  // cache, keeps the nodes with a non-zero reference count and what they
  // refer to, deletes the others.
  static void collect_garbage();
  static size_t unique_table_size();
  static size_t eval_cache_size();

 private:
  const _MLHom* concret;
};

// The sum: one term per distinct operand, no flattening.
MLHom operator+(const MLHom& a, const MLHom& b);

// Adds (upper, lower) to a result: unites lower into the pair of the same
// upper homomorphism, or appends the pair.
void merge_pair(MLHom::result_t& result, const GHom& upper, const GDDD& lower);

// Abstract base of the multi-level DDD homomorphism nodes.
class _MLHom {
 public:
  // Marks the homomorphisms, DDDs and multi-level nodes held.
  virtual void mark() const {}
  virtual bool is_not_identity() const { return true; }
  virtual ~_MLHom() = default;
  virtual MLHom::result_t eval(const GDDD& d) const = 0;
  virtual size_t hash() const = 0;
  // Called only with a node of the same dynamic type.
  virtual bool operator==(const _MLHom& other) const = 0;
  virtual _MLHom* clone() const = 0;

  int reference_count() const { return ref_counter; }

 protected:
  explicit _MLHom(int reference_count = 0) : ref_counter(reference_count), marking(false) {}
  _MLHom(const _MLHom&) = default;
  _MLHom& operator=(const _MLHom&) = delete;

 private:
  friend class MLHom;
  friend class MLHomAdapter;
  mutable int32_t ref_counter;
  mutable bool marking;
};

// Multi-level homomorphisms written arc by arc.
class StrongMLHom : public _MLHom {
 public:
  using arc_result_t = std::vector<std::pair<GHom, MLHom>>;

  MLHom::result_t eval(const GDDD& d) const override;
  bool operator==(const _MLHom& other) const final;
  virtual bool equals(const StrongMLHom& other) const = 0;
  // For the arc var = value: pairs (u, m); m is applied to the arc's son and
  // u is applied after the upper parts of m's result.
  virtual arc_result_t on_arc(int var, int value) const = 0;
  // The result for GDDD::one, returned unmerged.
  virtual MLHom::result_t on_one() const = 0;
};
