// Shortcut rules of the DDD set operations; what they leave is computed
// through the operation cache.

#include <set>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/DED.h"

namespace {

bool is_one_or_top(const GDDD& d) { return d == GDDD::one || d == GDDD::top; }

}  // namespace

GDDD union_of(const std::set<GDDD>& operands) {
  if (operands.empty()) return GDDD::null;
  if (operands.size() == 1) return *operands.begin();
  std::vector<GDDD> nodes;
  nodes.reserve(operands.size());
  for (const GDDD& d : operands) {
    if (d != GDDD::null) nodes.push_back(d);
  }
  if (nodes.empty()) return GDDD::null;
  if (nodes.size() == 1) return nodes.front();
  for (const GDDD& d : nodes) {
    if (is_one_or_top(d)) return GDDD::top;
  }
  const int var = nodes.front().get_variable();
  for (const GDDD& d : nodes) {
    if (d.get_variable() != var) return GDDD::top;
  }
  return _DED::lookup(_DED_Add(std::move(nodes)));
}

GDDD operator+(const GDDD& a, const GDDD& b) { return union_of({a, b}); }

GDDD operator*(const GDDD& a, const GDDD& b) {
  if (a == b) return a;
  if (a == GDDD::null || b == GDDD::null) return GDDD::null;
  if (is_one_or_top(a) || is_one_or_top(b)) return GDDD::top;
  if (a.get_variable() != b.get_variable()) return GDDD::null;
  return _DED::lookup(_DED_Mult(a, b));
}

GDDD operator-(const GDDD& a, const GDDD& b) {
  if (a == GDDD::top && b == GDDD::top) return GDDD::top;
  if (a == b) return GDDD::null;
  if (a == GDDD::null) return GDDD::null;
  if (b == GDDD::null) return a;
  if (is_one_or_top(a) || is_one_or_top(b)) return GDDD::top;
  if (a.get_variable() != b.get_variable()) return a;
  return _DED::lookup(_DED_Minus(a, b));
}

GDDD operator^(const GDDD& a, const GDDD& b) {
  if (a == GDDD::null || b == GDDD::null) return GDDD::null;
  if (a == GDDD::one) return b;
  if (a == GDDD::top) return GDDD::top;
  return _DED::lookup(_DED_Concat(a, b));
}
