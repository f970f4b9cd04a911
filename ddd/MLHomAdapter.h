#pragma once
// The ordinary DDD homomorphism of a multi-level one: the union of the images
// upper(lower) over the pairs of its result. Built by GHom(const MLHom&).
//
// The adapter holds a counted reference on its multi-level homomorphism, so
// that the multi-level node (swept before the DDD homomorphisms) lives as long
// as the adapter, and with it the homomorphisms and DDDs it refers to.

#include "ddd/Hom.h"
#include "ddd/MLHom.h"

class MLHomAdapter : public _GHom {
 public:
  explicit MLHomAdapter(const MLHom& h);
  MLHomAdapter(const MLHomAdapter& other);
  ~MLHomAdapter() override;

  bool operator==(const _GHom& other) const override;
  size_t hash() const override;
  _GHom* clone() const override { return new MLHomAdapter(*this); }
  GDDD eval(const GDDD& d) const override;
  void print(std::ostream& os) const override;

  const MLHom h;
};
