/*
 * Defines the nodes that the unique table stores. Operands are const handles, so hash and equality
 * cannot change while a node is stored. The kinds with operands override mark to pass a collection
 * on to them, and clone copies the handles, not the nodes behind them.
 */
#pragma once
// The node classes of multi-level DDD homomorphisms, built by the MLHom
// constructors and operator+ (ddd/MLHom.h).

#include "ddd/MLHom.h"

namespace nsMLHom {

// With no operand, any two instances are equal, so a constant hash is enough and the inherited
// empty mark suffices.
class Identity : public _MLHom {
 public:
  explicit Identity(int reference_count = 0) : _MLHom(reference_count) {}
  bool is_not_identity() const override { return false; }
  MLHom::result_t eval(const GDDD& d) const override;
  size_t hash() const override { return 8291; }
  bool operator==(const _MLHom&) const override { return true; }
  _MLHom* clone() const override { return new Identity(*this); }
};

class GHomAdapter : public _MLHom {
 public:
  explicit GHomAdapter(const GHom& h) : h(h) {}
  void mark() const override;
  MLHom::result_t eval(const GDDD& d) const override;
  size_t hash() const override;
  bool operator==(const _MLHom& other) const override;
  _MLHom* clone() const override { return new GHomAdapter(*this); }

  const GHom h;
};

class ConstantUp : public _MLHom {
 public:
  ConstantUp(const GHom& up, const MLHom& lower) : up(up), lower(lower) {}
  void mark() const override;
  MLHom::result_t eval(const GDDD& d) const override;
  size_t hash() const override;
  bool operator==(const _MLHom& other) const override;
  _MLHom* clone() const override { return new ConstantUp(*this); }

  const GHom up;
  const MLHom lower;
};

class LeftConcat : public _MLHom {
 public:
  LeftConcat(const GDDD& head, const MLHom& lower) : head(head), lower(lower) {}
  void mark() const override;
  MLHom::result_t eval(const GDDD& d) const override;
  size_t hash() const override;
  bool operator==(const _MLHom& other) const override;
  _MLHom* clone() const override { return new LeftConcat(*this); }

  const GDDD head;
  const MLHom lower;
};

class Add : public _MLHom {
 public:
  explicit Add(const std::set<MLHom>& terms) : terms(terms) {}
  void mark() const override;
  MLHom::result_t eval(const GDDD& d) const override;
  size_t hash() const override;
  bool operator==(const _MLHom& other) const override;
  _MLHom* clone() const override { return new Add(*this); }

  // Ordered by node address, so the order of the pairs in a result may differ from run to run.
  const std::set<MLHom> terms;
};

}  // namespace nsMLHom
