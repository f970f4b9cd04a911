#include "ddd/SHomCompose.h"

#include <cstdint>
#include <iostream>

#include "ddd/Hash.h"
#include "ddd/SDD.h"
#include "ddd/SHomLocalApply.h"
#include "ddd/SHomTouched.h"

namespace {

template <typename T>
const T* as(const GShom& h) {
  return dynamic_cast<const T*>(h.node());
}

// The conjunction of terms, without the simplifications of composition.
GShom conjunction(const std::vector<GShom>& terms) {
  if (terms.empty()) return GShom::id;
  if (terms.size() == 1) return terms.front();
  return GShom(sns::And(terms));
}

// Merges f, applied before every factor of the list, into the first local
// application on the same variable and of the same kind. The list commutes
// pairwise, so found can be moved next to f; the merged factor only keeps the
// list commuting when f commutes with every other factor. When it does not
// (a selector that reads the variable the assignment f writes, say), nothing
// is merged and false is returned.
template <typename Local>
bool merge_local(const Local& f, std::vector<GShom>& factors) {
  for (size_t i = 0; i < factors.size(); ++i) {
    if (!is_exactly<Local>(factors[i])) continue;
    const auto* found = static_cast<const Local*>(factors[i].node());
    if (found->var != f.var) continue;
    const GShom fh(&f);
    for (size_t j = 0; j < factors.size(); ++j) {
      if (j != i && !factors[j].commutes_with(fh)) return false;
    }
    factors[i] = localApply(found->h & f.h, f.var);
    return true;
  }
  return false;
}

}  // namespace

// ---- the shared default composition ----

GShom _GShom::compose(const GShom& g) const {
  const GShom self(this);
  if (self == Shom::null || g == Shom::null) return Shom::null;
  if (self == GShom::id) return g;
  if (g == GShom::id) return self;
  return GShom(sns::Compose(self, g));
}

GShom GShom::compose(const GShom& g) const { return concrete_->compose(g); }

GShom operator&(const GShom& a, const GShom& b) {
  if (a == GShom::id) return b;
  if (b == GShom::id) return a;
  if (a == Shom::null || b == Shom::null) return Shom::null;
  const GShom r = a.compose(b);
  if (!is_exactly<sns::Compose>(r)) return r;
  std::vector<GShom> factors;
  a.push_factor(factors);
  b.push_factor(factors);
  if (factors.empty()) {
    std::cerr << " WTF ?? (SHOM in operator&)" << std::endl;
    return Shom::null;
  }
  if (factors.size() == 1) return factors.front();
  return GShom(sns::And(factors));
}

bool GShom::commutes_with(const GShom& other) const {
  if (is_selector() && other.is_selector()) return true;
  const std::set<int> mine = touched_variables();
  const std::set<int> theirs = other.touched_variables();
  if (mine.empty() || theirs.empty()) return false;
  for (int var : mine) {
    if (theirs.count(var) != 0) return false;
  }
  return true;
}

void GShom::push_factor(std::vector<GShom>& factors) const {
  if (const auto* conj = as<sns::And>(*this)) {
    for (const GShom& t : conj->terms) t.push_factor(factors);
    return;
  }
  if (const auto* comp = as<sns::Compose>(*this)) {
    comp->left.push_factor(factors);
    comp->right.push_factor(factors);
    return;
  }
  if (is_exactly<sns::LocalApply>(*this) && merge_local(*as<sns::LocalApply>(*this), factors)) return;
  if (is_exactly<sns::SLocalApply>(*this) && merge_local(*as<sns::SLocalApply>(*this), factors)) return;

  std::vector<GShom> commuting;
  std::vector<GShom> others;
  for (const GShom& x : factors) (x.commutes_with(*this) ? commuting : others).push_back(x);
  factors = commuting;
  if (others.empty()) {
    factors.push_back(*this);
  } else if (others.size() == 1) {
    const GShom& n = others.front();
    const auto* comp = as<sns::Compose>(n);
    if (comp != nullptr && comp->right.commutes_with(*this)) {
      factors.push_back(GShom(sns::Compose(comp->left, GShom(sns::And({comp->right, *this})))));
    } else {
      factors.push_back(GShom(sns::Compose(n, *this)));
    }
  } else {
    factors.push_back(GShom(sns::Compose(GShom(sns::And(others)), *this)));
  }
}

namespace sns {

// ---- Compose ----

bool Compose::skip_variable(int var) const { return left.skip_variable(var) && right.skip_variable(var); }

bool Compose::is_selector() const { return left.is_selector() && right.is_selector(); }

std::set<int> Compose::touched_variables() const { return united_touched_variables(std::vector<GShom>{left, right}); }

bool Compose::operator==(const _GShom& other) const {
  const auto& o = static_cast<const Compose&>(other);
  return left == o.left && right == o.right;
}

size_t Compose::hash() const {
  return address_word(left.node()) * 34507664893ull + address_word(right.node()) * 18581050327ull;
}

GSDD Compose::image_witness(const GSDD& d) const {
  const GSDD w = right.image_witness(d);
  if (w == SDD::null) return SDD::null;
  const GSDD w2 = left.image_witness(w);
  if (w2 != SDD::null) return w2;
  return GShom(this)(d);
}

GSDD Compose::eval(const GSDD& d) const { return left(right(d)); }

void Compose::mark() const {
  left.mark();
  right.mark();
}

void Compose::print(std::ostream& os) const { os << "(SCompose:" << left << " & " << right << ")"; }

GShom Compose::invert(const GSDD& potential) const {
  const GSDD reached = right(potential);
  if (reached == SDD::null) return Shom::null;
  return right.invert(potential) & left.invert(reached);
}

// ---- And ----

bool And::skip_variable(int var) const {
  for (const GShom& t : terms) {
    if (!t.skip_variable(var)) return false;
  }
  return true;
}

bool And::is_selector() const {
  for (const GShom& t : terms) {
    if (!t.is_selector()) return false;
  }
  return true;
}

std::set<int> And::touched_variables() const { return united_touched_variables(terms); }

bool And::operator==(const _GShom& other) const { return terms == static_cast<const And&>(other).terms; }

size_t And::hash() const {
  uint64_t h = 0;
  for (const GShom& t : terms) h ^= address_word(t.node()) * 2654435761ull;
  return 40693 ^ h;
}

GSDD And::eval(const GSDD& d) const {
  if (d == SDD::null) return SDD::null;
  GSDD y = d;
  if (d == SDD::one || d == SDD::top) {
    for (const GShom& t : terms) y = t(y);
    return y;
  }
  const int var = d.get_variable();
  std::vector<GShom> skipping;
  for (const GShom& t : terms) {
    if (t.skip_variable(var)) {
      skipping.push_back(t);
    } else {
      y = t(y);
    }
  }
  return conjunction(skipping)(y);
}

GSDD And::image_witness(const GSDD& d) const {
  if (d == SDD::null) return SDD::null;
  if (d == SDD::one || d == SDD::top) return eval(d);
  const int var = d.get_variable();
  GSDD y = d;
  std::vector<GShom> skipping;
  for (const GShom& t : terms) {
    if (t.skip_variable(var)) {
      skipping.push_back(t);
      continue;
    }
    if (t.image_witness(y) == SDD::null) return SDD::null;
    y = t(y);
  }
  return conjunction(skipping).image_witness(y);
}

void And::mark() const {
  for (const GShom& t : terms) t.mark();
}

void And::print(std::ostream& os) const {
  os << "(SAnd:";
  for (size_t i = 0; i < terms.size(); ++i) os << (i == 0 ? "" : " && ") << terms[i];
  os << ")";
}

GShom And::invert(const GSDD& potential) const {
  GShom r = GShom::id;
  for (const GShom& t : terms) r = r & t.invert(potential);
  return r;
}

}  // namespace sns
