/*
 * Represents multi-level homomorphisms as a graph of nodes: leaves stand alone or wrap an ordinary
 * homomorphism, and composites refer to further nodes through handles. Operands sit in const
 * fields, so a built node never changes them. Kinds with operands override mark(), through which a
 * collection keeps what they name.
 */
#pragma once
// The node classes of multi-level SDD homomorphisms, built by the MLShom
// constructors and operator+ (ddd/MLShom.h).

#include "ddd/MLShom.h"

namespace nsMLShom {

class Identity : public _MLShom {
 public:
  // A nonzero count lets the node survive sweeps without being marked.
  explicit Identity(int reference_count = 0) : _MLShom(reference_count) {}
  bool is_not_identity() const override { return false; }
  MLShom::result_t eval(const GSDD& d) const override;
  size_t hash() const override { return 8291; }
  // The other node has this same type, which carries no state, so two identities are equal.
  bool operator==(const _MLShom&) const override { return true; }
  _MLShom* clone() const override { return new Identity(*this); }
};

class GShomAdapter : public _MLShom {
 public:
  explicit GShomAdapter(const GShom& h) : h(h) {}
  void mark() const override;
  MLShom::result_t eval(const GSDD& d) const override;
  size_t hash() const override;
  bool operator==(const _MLShom& other) const override;
  _MLShom* clone() const override { return new GShomAdapter(*this); }

  const GShom h;
};

class ConstantUp : public _MLShom {
 public:
  ConstantUp(const GShom& up, const MLShom& lower) : up(up), lower(lower) {}
  void mark() const override;
  MLShom::result_t eval(const GSDD& d) const override;
  size_t hash() const override;
  bool operator==(const _MLShom& other) const override;
  _MLShom* clone() const override { return new ConstantUp(*this); }

  const GShom up;
  // A plain handle that counts no reference: it lasts through a collection by being marked from
  // here.
  const MLShom lower;
};

class LeftConcat : public _MLShom {
 public:
  LeftConcat(const GSDD& head, const MLShom& lower) : head(head), lower(lower) {}
  void mark() const override;
  MLShom::result_t eval(const GSDD& d) const override;
  size_t hash() const override;
  bool operator==(const _MLShom& other) const override;
  _MLShom* clone() const override { return new LeftConcat(*this); }

  const GSDD head;
  const MLShom lower;
};

class Add : public _MLShom {
 public:
  explicit Add(const std::set<MLShom>& terms) : terms(terms) {}
  void mark() const override;
  MLShom::result_t eval(const GSDD& d) const override;
  size_t hash() const override;
  bool operator==(const _MLShom& other) const override;
  _MLShom* clone() const override { return new Add(*this); }

  // Ordered by node address, so a + b and b + a give equal sets, and a + a leaves one term.
  const std::set<MLShom> terms;
};

}  // namespace nsMLShom
