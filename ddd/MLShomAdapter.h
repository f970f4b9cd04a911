#pragma once
// The ordinary SDD homomorphism of a multi-level one: the union of the images
// upper(lower) over the pairs of its result. Built by GShom(const MLShom&).
//
// The adapter holds a counted reference on its multi-level homomorphism, so
// that the multi-level node lives as long as the adapter, and with it the
// homomorphisms and SDDs it refers to.

#include "ddd/MLShom.h"
#include "ddd/SHom.h"

// One counted reference on a multi-level SDD homomorphism node.
class MLShomAdapterReference {
 public:
  explicit MLShomAdapterReference(const MLShom& h) : h(h) { ++h.node()->ref_counter; }
  MLShomAdapterReference(const MLShomAdapterReference& other) : h(other.h) { ++h.node()->ref_counter; }
  MLShomAdapterReference& operator=(const MLShomAdapterReference&) = delete;
  ~MLShomAdapterReference() { --h.node()->ref_counter; }

  const MLShom h;
};

namespace sns {

class MLShomAdapter : public _GShom {
 public:
  explicit MLShomAdapter(const MLShom& h) : h(h), held(h) {}

  // A multi-level homomorphism does not tell what its parts raise.
  bool may_raise() const override { return true; }
  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new MLShomAdapter(*this); }
  GSDD eval(const GSDD& d) const override;
  void print(std::ostream& os) const override;

  const MLShom h;

 private:
  MLShomAdapterReference held;
};

}  // namespace sns
