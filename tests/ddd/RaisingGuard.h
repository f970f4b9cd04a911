#pragma once
// A selector that may raise, for tests of how steps commute: a guard on one
// variable that raises where it holds one value and keeps every other path.

#include <cstddef>
#include <ostream>
#include <set>
#include <stdexcept>

#include "ddd/DDD.h"
#include "ddd/Hom.h"

class RaisingGuard : public _GHom {
 public:
  RaisingGuard(int var, int raising) : var_(var), raising_(raising) {}
  bool skip_variable(int var) const override { return var != var_; }
  bool is_selector() const override { return true; }
  bool may_raise() const override { return true; }
  bool may_drop() const override { return false; }
  std::set<int> touched_variables() const override { return {var_}; }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const RaisingGuard&>(other);
    return var_ == o.var_ && raising_ == o.raising_;
  }
  size_t hash() const override { return static_cast<size_t>(var_) * 7919 + static_cast<size_t>(raising_); }
  _GHom* clone() const override { return new RaisingGuard(*this); }
  GDDD eval(const GDDD& d) const override {
    if (d.is_terminal()) return d;
    for (const GDDD::edge_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
      if (a->first == raising_) throw std::overflow_error("raised");
    }
    return d;
  }
  void print(std::ostream& os) const override { os << "RaisingGuard(" << var_ << ")"; }

 private:
  int var_;
  int raising_;
};
