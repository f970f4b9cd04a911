#pragma once
// The two simplest homomorphisms: the identity (the global GHom::id) and the
// constant of a DDD (the null constant is GHom(GDDD::null)).

#include "ddd/Hom.h"

class Identity : public _GHom {
 public:
  // Built once, for GHom::id: counted and immediate, so no collection frees it.
  Identity(int reference_count, bool immediate) : _GHom(reference_count, immediate) {}

  bool skip_variable(int) const override { return true; }
  bool is_selector() const override { return true; }
  bool may_drop() const override { return false; }
  GHom invert(const GDDD& potential) const override;
  bool operator==(const _GHom&) const override { return true; }
  size_t hash() const override { return 17; }
  _GHom* clone() const override { return new Identity(*this); }
  GDDD eval(const GDDD& d) const override { return d; }
  GDDD image_witness(const GDDD& d) const override { return d; }
  GHom negate() const override;
  void print(std::ostream& os) const override;
};

class Constant : public _GHom {
 public:
  explicit Constant(const GDDD& value) : _GHom(0, true), value(value) {}

  bool is_selector() const override;
  // Every path maps to the value: only the null constant drops them.
  bool may_drop() const override { return value == GDDD::null; }
  // The constant of the potential; the null constant is its own inverse.
  GHom invert(const GDDD& potential) const override;
  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  _GHom* clone() const override { return new Constant(*this); }
  GDDD eval(const GDDD& d) const override;
  void mark() const override;
  // Only the null constant has a complement (the identity); any other
  // constant throws std::invalid_argument.
  GHom negate() const override;
  void print(std::ostream& os) const override;

  const GDDD value;
};
