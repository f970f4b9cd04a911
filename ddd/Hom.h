#pragma once
// DDD homomorphisms: hash-consed operations that map a DDD to a DDD.
//
// A `GHom` is a one-pointer handle on a canonical `_GHom` node: equal
// homomorphisms are one object, so handles compare by address. A `GHom` keeps
// nothing alive across a garbage collection; `Hom` holds one counted reference
// and does. Applications are memoised per (homomorphism, node) pair until the
// next collection.
//
// Sets of homomorphisms (`std::set<GHom>`) list the most recently created
// homomorphism first; sums and conjunctions built from such sets keep that
// order, so it shows in their printed forms.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <set>
#include <typeinfo>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/FixObserver.h"
#include "ddd/NodePool.h"

class _GHom;
class MLHom;
class ValueEffect;

class GHom {
 public:
  // The identity; built at start-up with one counted reference, never collected.
  static const GHom id;

  // The identity.
  GHom();
  // Canonises a temporary: the canonical homomorphism equal to `candidate`.
  GHom(const _GHom& candidate);
  // Wraps a pointer that is already canonical (a node passing itself on).
  explicit GHom(const _GHom* canonical) : concret_(canonical) {}
  // Stores made, a node on the heap whose owner is the only maker of nodes
  // equal to it and makes each once (a saturation level or firing, made
  // once per key of its plan's caches), as the canonical one of its class,
  // without canonising a temporary first. The collector deletes it as any.
  static GHom store_new(_GHom* made);
  // The constant homomorphism of d: every non-empty DDD maps to d.
  // GHom(GDDD::null) is the null constant.
  explicit GHom(const GDDD& d);
  // The arc var = value put above the image of h. The value keeps only its
  // low 16 bits (a signed DDD::val_t), as the arc type requires.
  GHom(int var, int value, const GHom& h = GHom::id);
  // The union of upper(lower) over the pairs of a multi-level homomorphism
  // (ddd/MLHomAdapter.h).
  explicit GHom(const MLHom& h);

  // Application: the image of d.
  GDDD operator()(const GDDD& d) const;
  // The generic descent over skipped variables, without the memo table, for
  // callers that memoise the application themselves.
  GDDD eval_or_descend(const GDDD& d) const;
  // Not GDDD::null exactly when the image of d is not empty (a part of the
  // image or all of it); memoised.
  GDDD image_witness(const GDDD& d) const;
  // The same without the test for GDDD::null (for witnesses of sons).
  GDDD image_witness_cached(const GDDD& d) const;
  // The image test of the generic descent without the memo table.
  GDDD image_witness_or_descend(const GDDD& d) const;

  bool skip_variable(int var) const;
  bool is_selector() const;
  // _GHom::raises() and _GHom::drops().
  bool raises() const;
  bool drops() const;
  // The variables read or changed; an empty set means any variable.
  std::set<int> touched_variables() const;
  // The inverse relation, restricted to the states of `potential`.
  GHom invert(const GDDD& potential) const;
  // The complement of a selector.
  GHom negate() const;
  // This homomorphism applied after g.
  GHom compose(const GHom& g) const;
  bool is_null_constant() const;

  // The sum of a set of terms; nested sums are flattened and the null
  // constant dropped.
  static GHom add(const std::set<GHom>& terms);
  // The conjunction of factors known to commute pairwise.
  static GHom conjunction(const std::set<GHom>& factors);

  const _GHom* node() const { return concret_; }
  bool operator==(const GHom& h) const { return concret_ == h.concret_; }
  bool operator!=(const GHom& h) const { return concret_ != h.concret_; }
  // Newest first: a < b when a was created after b.
  bool operator<(const GHom& h) const;
  // pointer_hash of the canonical object's address.
  size_t hash() const;

  int reference_count() const;
  // Keeps the homomorphism, and what it holds, through the collection in
  // progress.
  void mark() const;

  static size_t unique_table_size();
  static size_t eval_cache_size();
  static size_t eval_cache_peak();
  static size_t image_cache_size();
  static size_t image_cache_peak();
  // The DDD homomorphism step of the global collection: keeps the counted
  // homomorphisms and what they hold, and empties the memos; in a fixpoint,
  // it keeps the memoised applications whose homomorphism and argument
  // survive (with their images), and empties the image memo only.
  static void collect_garbage(bool in_fixpoint);
  static void print_statistics();

 private:
  friend class Hom;
  const _GHom* concret_;
};

// A GHom that holds one counted reference: the homomorphism survives every
// collection while the Hom exists.
class Hom : public GHom {
 public:
  Hom(const GHom& h = GHom::id);
  Hom(const Hom& h);
  explicit Hom(const GDDD& d);
  Hom(int var, int value, const GHom& h = GHom::id);
  ~Hom();
  Hom& operator=(const GHom& h);
  Hom& operator=(const Hom& h);
};

std::ostream& operator<<(std::ostream& os, const GHom& h);

// Abstract base of every DDD homomorphism. A concrete class fills a temporary
// and canonises it through GHom(const _GHom&); canonical objects never change
// afterwards, except for their reference count, marking flag and the caches
// some classes keep inside.
class _GHom {
 public:
  // True when the arcs of a node of var are kept and only their sons change:
  // the generic descent then rebuilds such nodes from their sons' images.
  virtual bool skip_variable(int var) const;
  // True when every image is a subset of the argument.
  virtual bool is_selector() const;
  virtual std::set<int> touched_variables() const;
  // Whether an application may raise an error on a state: a
  // std::runtime_error, such as the std::overflow_error of a value that does
  // not fit an arc, or a loop that never settles. No by default; the classes
  // that raise say when they may, and the homomorphisms built of others ask
  // their parts.
  virtual bool may_raise() const;
  // Whether an application may map a path to nothing: yes by default, no
  // where a class knows it keeps every path (the identity, the assignment of
  // a constant). A step that may raise does not commute with one applied
  // after it that may drop: the error stands on the paths that step drops.
  virtual bool may_drop() const;
  // This homomorphism as a step on the values of one variable
  // (ddd/ValueEffect.h), or null. Saturation asks it of every factor it
  // splits, where a dynamic_cast across the class hierarchy costs far more.
  virtual const ValueEffect* value_effect() const { return nullptr; }
  // Default: a selector is its own inverse; any other homomorphism has none,
  // and asking for it ends the process after a message.
  virtual GHom invert(const GDDD& potential) const;
  virtual ~_GHom() = default;
  // Called only with an argument of the same dynamic type.
  virtual bool operator==(const _GHom& other) const = 0;
  virtual size_t hash() const = 0;
  virtual _GHom* clone() const = 0;
  // The image of d: the terminal one and nodes whose variable is not skipped
  // (every argument, GDDD::null included, for an immediate homomorphism).
  virtual GDDD eval(const GDDD& d) const = 0;
  // Marks the DDDs and homomorphisms held.
  virtual void mark() const {}
  // Called on every node of the table that survives a collection, its mark
  // cleared: a node that owns nodes kept out of the table clears theirs.
  virtual void survived_collection() const {}
  // Default: the full memoised application.
  virtual GDDD image_witness(const GDDD& d) const;
  // Default: the NotCond of this homomorphism.
  virtual GHom negate() const;
  // This after g when this homomorphism knows a simpler form for it than a
  // composition node; nothing by default. Neither side is the identity or
  // the null constant.
  virtual std::optional<GHom> simplified_compose(const GHom& g) const;
  // This after g: the simplified form, or a composition without refactoring.
  GHom compose(const GHom& g) const;
  virtual void print(std::ostream& os) const = 0;

  GDDD eval_or_descend(const GDDD& d) const;
  GDDD image_witness_or_descend(const GDDD& d) const;
  bool operator<(const _GHom& other) const { return creation_stamp > other.creation_stamp; }
  bool is_immediate() const { return immediate; }
  // Clears the collection mark of a node kept out of the table, which its
  // owner does in survived_collection().
  void clear_mark() const { marking = false; }
  // A selector with a value effect: a guard on the values of one variable.
  // Asked of every memoised application, answered from the node after the
  // first time.
  bool is_value_guard() const {
    if (value_guard_ < 0) value_guard_ = value_effect() != nullptr && is_selector() ? 1 : 0;
    return value_guard_ != 0;
  }

  // may_raise() and may_drop(), answered from the node after the first time:
  // a composition asks them of the factors it pushes.
  bool raises() const {
    if (!(effects_ & raise_known)) effects_ |= raise_known | (may_raise() ? raise_bit : 0);
    return effects_ & raise_bit;
  }
  bool drops() const {
    if (!(effects_ & drop_known)) effects_ |= drop_known | (may_drop() ? drop_bit : 0);
    return effects_ & drop_bit;
  }

  // Advanced by every construction of a _GHom, temporaries included.
  static uint64_t creation_counter;

  // Nodes come from the pools of ddd/NodePool.h.
  static void* operator new(std::size_t bytes) { return take_node_block(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept { give_node_block(block, bytes); }

 protected:
  explicit _GHom(int reference_count = 0, bool immediate = false);
  _GHom(const _GHom& other) = default;
  _GHom& operator=(const _GHom&) = delete;

 private:
  friend class GHom;
  friend class Hom;
  mutable int32_t ref_counter;
  mutable bool marking;
  bool immediate;
  // is_value_guard(): -1 until asked, then 0 or 1. It lies in the padding
  // before the stamp, costing no room.
  mutable int8_t value_guard_ = -1;
  // raises() and drops(), each once known. In the padding too.
  static constexpr uint8_t raise_known = 1;
  static constexpr uint8_t raise_bit = 2;
  static constexpr uint8_t drop_known = 4;
  static constexpr uint8_t drop_bit = 8;
  mutable uint8_t effects_ = 0;
  uint64_t creation_stamp;
};

inline bool GHom::raises() const { return concret_->raises(); }
inline bool GHom::drops() const { return concret_->drops(); }

// ---- Operators (simplify first, then canonise) ----

// Union of the images.
GHom operator+(const GHom& a, const GHom& b);
// Composition: b applied first.
GHom operator&(const GHom& a, const GHom& b);
// Complement of a selector (a warning on standard error otherwise).
GHom operator!(const GHom& cond);
// Intersection of the images; b should be a selector.
GHom operator*(const GHom& a, const GHom& b);
// t where the selector c holds, e where it does not.
GHom ite(const GHom& c, const GHom& t, const GHom& e);
// h's touched variables are known and share none with vars.
bool commutes_with_variables(const std::set<int>& vars, const GHom& h);

// ---- Homomorphisms combined with a fixed DDD ----

// left ^ h(x): the fixed DDD put above the image.
GHom operator^(const GDDD& left, const GHom& h);
// h(x) ^ right: the fixed DDD put below the image.
GHom operator^(const GHom& h, const GDDD& right);
// h(x) * d.
GHom operator*(const GDDD& d, const GHom& h);
GHom operator*(const GHom& h, const GDDD& d);
// h(x) - d.
GHom operator-(const GHom& h, const GDDD& d);

// ---- Special nodes ----

// The values var takes in d, as a one-level DDD of var (memoised).
GDDD extractDomain(int var, const GDDD& d);
// Applies a two-level relation (source value above its target values) to the
// top variable of its argument.
GHom apply2k(const GDDD& relation);
// Applies the terms again and again until nothing changes.
GHom Monotonic(const std::set<GHom>& terms);

// ---- Application through the DDD operation cache ----

// h(d), memoised in the DDD operation cache instead of the memo table.
GDDD apply_through_cache(const GHom& h, const GDDD& d);

// ---- Fixpoint observer exception ----

// The fixpoint nodes declare their exact types here: while the fixpoint
// observer reports an interruption, applications of homomorphisms of those
// types are not memoised, so a partial result is never reused.
void declare_fixpoint_type(const std::type_info& type);
bool is_declared_fixpoint(const GHom& h);
// Asked after every memoised application: inline, so that it costs one test
// while no observer can interrupt.
inline bool mayCacheFixpointResult(const GHom& h) { return !fobs::was_interrupted() || !is_declared_fixpoint(h); }
