#pragma once
// Inductive homomorphisms written arc by arc. A subclass says what the
// terminal one becomes (on_one) and, for an arc var = value, which
// homomorphism replaces it (on_arc); the images of all arcs are united.
// A subclass also provides equals, hash, clone and print, and as it needs
// skip_variable, is_selector and touched_variables: with the default
// skip_variable (false) every node reaches on_arc.

#include "ddd/Hom.h"

class StrongHom : public _GHom {
 public:
  // Default: GDDD::top (the hom does not expect paths to end here).
  virtual GDDD on_one() const;
  // The homomorphism applied to the son of the arc var = value.
  virtual GHom on_arc(int var, int value) const = 0;
  // Field equality with a hom of the same dynamic type.
  virtual bool equals(const StrongHom& other) const = 0;

  bool operator==(const _GHom& other) const final;
  GDDD eval(const GDDD& d) const override;
  GDDD image_witness(const GDDD& d) const override;
  void print(std::ostream& os) const override;

 protected:
  StrongHom() = default;
  StrongHom(const StrongHom&) = default;
};
