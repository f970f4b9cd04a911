#pragma once
// Multi-level SDD homomorphisms: the twin of ddd/MLHom.h over SDDs. Applied
// to an SDD, one returns pairs (upper SDD homomorphism, lower SDD), each
// standing for the image of its lower part under its upper homomorphism; the
// upper homomorphisms of a result are pairwise distinct. Results are not
// memoised. GShom(const MLShom&) (ddd/MLShomAdapter.h) turns one into an
// ordinary SDD homomorphism.
//
// An MLShom is a plain handle. The global collection sweeps these nodes too:
// a node survives while its reference count is not zero (the identity, and
// the nodes held by SDD homomorphisms that adapt them), and surviving nodes
// keep the homomorphisms and SDDs they refer to, so none outlives what it
// names.

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "ddd/SDD.h"
#include "ddd/SHom.h"

class _MLShom;

class MLShom {
 public:
  using result_t = std::vector<std::pair<GShom, GSDD>>;

  static const MLShom id;

  // The identity.
  MLShom();
  // Wraps a pointer that is already canonical.
  MLShom(const _MLShom* canonical) : concret(canonical) {}
  // Canonises a temporary.
  MLShom(const _MLShom& candidate);
  // [(GShom::id, h(d))].
  explicit MLShom(const GShom& h);
  // up applied after the upper parts of lower.
  MLShom(const GShom& up, const MLShom& lower);
  // The arc var = values put above the lower parts of lower (an empty value
  // set gives the head SDD::null).
  MLShom(int var, const DataSet& values, const MLShom& lower);
  virtual ~MLShom() = default;
  MLShom(const MLShom&) = default;
  MLShom& operator=(const MLShom&) = default;

  // Computed anew at every call.
  result_t operator()(const GSDD& d) const;

  const _MLShom* node() const { return concret; }
  bool operator==(const MLShom& h) const { return concret == h.concret; }
  bool operator!=(const MLShom& h) const { return concret != h.concret; }
  bool operator<(const MLShom& h) const { return concret < h.concret; }

  // Keeps the node and what it refers to through the collection in progress.
  void mark() const;

  // Mark and sweep of the node table (a step of the global collection).
  static void collect_garbage();
  static size_t unique_table_size();

 private:
  const _MLShom* concret;
};

// The sum: one term per distinct operand, no flattening.
MLShom operator+(const MLShom& a, const MLShom& b);

// Adds (upper, lower) to a result: unites lower into the pair of the same
// upper homomorphism, or appends the pair.
void merge_pair(MLShom::result_t& result, const GShom& upper, const GSDD& lower);

// Abstract base of the multi-level SDD homomorphism nodes.
class _MLShom {
 public:
  // Marks the homomorphisms, SDDs and multi-level nodes held.
  virtual void mark() const {}
  virtual bool is_not_identity() const { return true; }
  virtual ~_MLShom() = default;
  virtual MLShom::result_t eval(const GSDD& d) const = 0;
  virtual size_t hash() const = 0;
  // Called only with a node of the same dynamic type.
  virtual bool operator==(const _MLShom& other) const = 0;
  virtual _MLShom* clone() const = 0;

  int reference_count() const { return ref_counter; }

 protected:
  explicit _MLShom(int reference_count = 0) : ref_counter(reference_count), marking(false) {}
  _MLShom(const _MLShom&) = default;
  _MLShom& operator=(const _MLShom&) = delete;

 private:
  friend class MLShom;
  friend class MLShomAdapterReference;
  mutable int32_t ref_counter;
  mutable bool marking;
};

// Multi-level SDD homomorphisms written arc by arc.
class StrongMLShom : public _MLShom {
 public:
  using arc_result_t = std::vector<std::pair<GShom, MLShom>>;

  MLShom::result_t eval(const GSDD& d) const override;
  bool operator==(const _MLShom& other) const final;
  virtual bool equals(const StrongMLShom& other) const = 0;
  // For the arc var = values: pairs (u, m); m is applied to the arc's son and
  // u is applied after the upper parts of m's result.
  virtual arc_result_t on_arc(int var, const DataSet& values) const = 0;
  // The result for SDD::one, returned unmerged.
  virtual MLShom::result_t on_one() const = 0;
};
