#pragma once
// Inductive SDD homomorphisms written arc by arc. A subclass says what the
// terminal one becomes (on_one) and, for an arc var = values, which
// homomorphism is applied to its son (on_arc); the images of all arcs are
// united. A subclass also provides equals, hash, clone and print, and as it
// needs skip_variable, is_selector and touched_variables.

#include "ddd/SHom.h"

class StrongShom : public _GShom {
 public:
  // Default: SDD::top (the homomorphism does not expect paths to end here).
  virtual GSDD on_one() const;
  // The homomorphism applied to the son of the arc var = values.
  virtual GShom on_arc(int var, const DataSet& values) const = 0;
  // Field equality with a homomorphism of the same dynamic type.
  virtual bool equals(const StrongShom& other) const = 0;

  bool operator==(const _GShom& other) const final;
  GSDD image_witness(const GSDD& d) const override;
  GSDD eval(const GSDD& d) const override;
  void print(std::ostream& os) const override;

 protected:
  StrongShom() = default;
  StrongShom(const StrongShom&) = default;
};
