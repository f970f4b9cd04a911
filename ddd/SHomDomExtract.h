#pragma once
// The values one variable takes in an SDD, as a one-level SDD of that
// variable (or the terminal one when no path carries it). The inverses of
// local applications read their potential through it. Built by sdomExtract()
// (ddd/SHom.h).

#include "ddd/SHom.h"

namespace sns {

class SDomExtract : public _GShom {
 public:
  explicit SDomExtract(int var) : var(var) {}

  bool operator==(const _GShom& other) const override;
  size_t hash() const override;
  _GShom* clone() const override { return new SDomExtract(*this); }
  GSDD eval(const GSDD& d) const override;
  void print(std::ostream& os) const override;

  const int var;
};

}  // namespace sns
