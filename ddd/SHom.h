#pragma once
// SDD homomorphisms: hash-consed operations that map an SDD to an SDD.
//
// A `GShom` is a one-pointer handle on a canonical `_GShom` node: equal
// homomorphisms are one object, so handles compare and hash by address and a
// `std::set<GShom>` orders them by address. A `GShom` keeps nothing alive
// across a garbage collection; `Shom` holds one counted reference and does.
// Applications are memoised per (homomorphism, node) until the next collection.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <set>
#include <typeinfo>
#include <vector>

class DataSet;
class GHom;
class GSDD;
class MLShom;
class _GShom;

class GShom {
 public:
  // The identity; never collected.
  static const GShom id;

  // An empty handle, holding no homomorphism (used where "none" is a value).
  GShom() = default;
  // Wraps a pointer that is already canonical.
  constexpr GShom(const _GShom* canonical) : concrete_(canonical) {}
  // Canonises a temporary: the canonical homomorphism equal to `candidate`.
  GShom(const _GShom& candidate);
  // The constant homomorphism of `d` (the image of every non-empty SDD is d).
  explicit GShom(const GSDD& d);
  // Puts the arc var = values above the image of h; an empty value set gives
  // the null constant.
  GShom(int var, const DataSet& values, const GShom& h = GShom::id);
  // The union of upper(lower) over the pairs of a multi-level homomorphism
  // (ddd/MLShomAdapter.h).
  explicit GShom(const MLShom& h);

  // Application: the image of d.
  GSDD operator()(const GSDD& d) const;
  // Not SDD::null exactly when the image of d is not empty; memoised.
  GSDD image_witness(const GSDD& d) const;
  // The generic descent and image test without the memo tables.
  GSDD eval_or_descend(const GSDD& d) const;
  GSDD image_witness_or_descend(const GSDD& d) const;

  bool skip_variable(int var) const;
  bool is_selector() const;
  // The variables read or changed; an empty set means any variable.
  std::set<int> touched_variables() const;
  // _GShom::may_raise() and _GShom::may_drop(), answered from the node after
  // the first time.
  bool raises() const;
  bool drops() const;
  // The inverse relation, restricted to the states of `potential`.
  GShom invert(const GSDD& potential) const;

  // This homomorphism applied after g.
  GShom compose(const GShom& g) const;
  // Appends this homomorphism, applied before all of them, to a list of
  // pairwise commuting factors.
  void push_factor(std::vector<GShom>& factors) const;
  bool commutes_with(const GShom& other) const;

  // The canonical sum of a set of terms (memoised until the next collection).
  static GShom add(const std::set<GShom>& terms);

  const _GShom* node() const { return concrete_; }
  bool operator==(const GShom& h) const { return concrete_ == h.concrete_; }
  bool operator!=(const GShom& h) const { return concrete_ != h.concrete_; }
  bool operator<(const GShom& h) const { return concrete_ < h.concrete_; }
  size_t hash() const;

  unsigned reference_count() const;
  // Keeps the homomorphism (and what it holds) through the collection in
  // progress.
  void mark() const;

  static GShom make_identity();
  static size_t unique_table_size();
  static size_t eval_cache_size();
  static size_t eval_cache_peak();
  // The SDD homomorphism step of the global collection.
  static void collect_garbage();
  static void print_statistics();

 private:
  const _GShom* concrete_ = nullptr;
};

// A GShom holding one counted reference: it survives every collection.
class Shom : public GShom {
 public:
  // The constant homomorphism of SDD::null: neutral in sums, absorbing in
  // compositions.
  static const Shom null;

  Shom(const GShom& h = GShom::id);
  Shom(const Shom& h);
  explicit Shom(const GSDD& d);
  Shom(int var, const DataSet& values, const GShom& h = GShom::id);
  ~Shom();
  Shom& operator=(const Shom& h);
  Shom& operator=(const GShom& h);
};

// Abstract base of every SDD homomorphism. The single field is a reference
// word: the count of counted references shifted left by one, with the
// collection mark in bit 0.
class _GShom {
 public:
  explicit constexpr _GShom(unsigned references = 0) : ref_word_(references << 1) {}

  // Applied without the memo table (the generic descent still applies).
  virtual bool immediate() const;
  // True when nodes of var are rebuilt arc by arc with the homomorphism
  // applied to their sons only.
  virtual bool skip_variable(int var) const;
  virtual bool is_selector() const;
  virtual std::set<int> touched_variables() const;
  // Whether an application may raise an error on a state (a
  // std::runtime_error: a value that does not fit an arc, a loop that never
  // settles): no by default; a local application asks its homomorphism, and
  // the homomorphisms built of others ask their parts.
  virtual bool may_raise() const;
  // Whether an application may map a state to nothing: yes by default, no
  // where a class knows it keeps every state. A step that may raise never
  // commutes with one applied after it that may drop: the error stands on
  // the states that step drops.
  virtual bool may_drop() const;
  virtual ~_GShom() = default;
  // Field equality; only called with an object of the same dynamic type.
  virtual bool operator==(const _GShom& other) const = 0;
  virtual size_t hash() const = 0;
  virtual _GShom* clone() const = 0;
  virtual GSDD image_witness(const GSDD& d) const;
  virtual GShom compose(const GShom& g) const;
  // The image of d; called for SDD::one and for nodes whose variable is not
  // skipped.
  virtual GSDD eval(const GSDD& d) const = 0;
  // Marks the diagrams and homomorphisms the object holds.
  virtual void mark() const;
  virtual void print(std::ostream& os) const = 0;
  virtual GShom invert(const GSDD& potential) const;

  GSDD eval_or_descend(const GSDD& d) const;
  GSDD image_witness_or_descend(const GSDD& d) const;
  // Sets the mark bit and marks what the object holds, once per collection.
  void set_mark() const;
  bool is_marked() const { return (ref_word_ & 1u) != 0; }
  unsigned reference_count() const { return ref_word_ >> 1; }
  // may_raise() and may_drop(), each asked once: a composition asks them of
  // every factor it pushes.
  bool raises() const {
    if (!(effects_ & raise_known)) effects_ |= raise_known | (may_raise() ? raise_bit : 0);
    return (effects_ & raise_bit) != 0;
  }
  bool drops() const {
    if (!(effects_ & drop_known)) effects_ |= drop_known | (may_drop() ? drop_bit : 0);
    return (effects_ & drop_bit) != 0;
  }

 protected:
  _GShom(const _GShom&) = default;
  _GShom& operator=(const _GShom&) = delete;

 private:
  friend class GShom;
  friend class Shom;
  mutable uint32_t ref_word_;
  // raises() and drops(), each once known; in the padding after the word.
  static constexpr uint8_t raise_known = 1;
  static constexpr uint8_t raise_bit = 2;
  static constexpr uint8_t drop_known = 4;
  static constexpr uint8_t drop_bit = 8;
  mutable uint8_t effects_ = 0;
};

inline bool GShom::raises() const { return concrete_->raises(); }
inline bool GShom::drops() const { return concrete_->drops(); }

std::ostream& operator<<(std::ostream& os, const GShom& h);

// The SDD fixpoint node declares its exact type here: while the fixpoint
// observer reports an interruption, applications of homomorphisms of that
// type are not memoised, so a partial result is never reused.
void declare_sdd_fixpoint_type(const std::type_info& type);
bool mayCacheFixpointResult(const GShom& h);

// Operators. Every one returns a canonical homomorphism.

// Composition: b applied first, then a.
GShom operator&(const GShom& a, const GShom& b);
// Sum: the union of the images.
GShom operator+(const GShom& a, const GShom& b);
// Intersection of the images; b should be a selector.
GShom operator*(const GShom& a, const GShom& b);
// Complement of a selector: x minus cond(x).
GShom operator!(const GShom& cond);
// then where cond holds, otherwise where it does not.
GShom ite(const GShom& cond, const GShom& then, const GShom& otherwise);

// Applies a DDD (or SDD) homomorphism to the value sets of one SDD variable.
GShom localApply(const GHom& h, int var);
GShom localApply(const GShom& h, int var);
// The values var takes in the argument, as a one-level SDD.
GShom sdomExtract(int var);

// h(x) intersected with d.
GShom operator*(const GShom& h, const GSDD& d);
GShom operator*(const GSDD& d, const GShom& h);
// h(x) minus d.
GShom operator-(const GShom& h, const GSDD& d);
// a(x) minus b(x).
GShom operator-(const GShom& a, const GShom& b);
// left put above h(x); h(x) put above right.
GShom operator^(const GSDD& left, const GShom& h);
GShom operator^(const GShom& h, const GSDD& right);
// The relation given as an SDD whose arcs carry two-level DDDs
// (source value, target value).
GShom apply2k(const GSDD& relation);

// Writes the advice given when a selector is expected and h is not one.
void selectorWarning(const GShom& h);
