#include "ddd/SHomCompose.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <stdexcept>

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

// Whether `later`, applied after `earlier`, commutes with it: a step that
// may raise never commutes with a later one that may drop, which would hide
// the error in the orders where it comes first, be both selectors; else two
// selectors always do; otherwise the two must touch known variables, none in
// common.
bool commutes_after(const GShom& later, const GShom& earlier) {
  const bool hides = earlier.raises() && later.drops();
  if (later.is_selector() && earlier.is_selector()) return !hides;
  return !hides && later.commutes_with(earlier);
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
      if (j != i && !commutes_after(factors[j], fh)) return false;
    }
    factors[i] = localApply(found->h & f.h, f.var);
    return true;
  }
  return false;
}

// The steps of `second` after `first` as written, when a step that may drop
// comes before one that may raise, or when two steps may raise (the one the
// written order runs first raises its error: in another order, the other
// may raise where the written order never runs it); none otherwise. A
// composition that keeps its steps gives them; a conjunction none of whose
// factors drops a state, or none of which raises, gives its factors (the
// conjunction itself then need not live on, its factors mostly do); any
// other is one step (a regrouped one included: its evaluation is that of its
// terms).
std::vector<sns::WrittenStep> steps_to_keep(const GShom& first, const GShom& second) {
  std::vector<sns::WrittenStep> kept;
  // Most compositions have no step that may raise.
  if (!(first.raises() || second.raises())) return kept;
  std::vector<GShom> steps;
  for (const GShom* h : {&first, &second}) {
    if (const std::vector<sns::WrittenStep>* written = written_steps(*h)) {
      for (const sns::WrittenStep& step : *written) steps.push_back(step.hom());
    } else if (const auto* conj = is_exactly<sns::And>(*h) ? static_cast<const sns::And*>(h->node()) : nullptr;
               conj != nullptr && !(h->drops() && h->raises())) {
      steps.insert(steps.end(), conj->terms.begin(), conj->terms.end());
    } else {
      steps.push_back(*h);
    }
  }
  // Whether a step may raise is asked only from the first one that may drop on.
  const auto dropping = std::find_if(steps.begin(), steps.end(), [](const GShom& h) { return h.drops(); });
  if (std::none_of(dropping, steps.end(), [](const GShom& h) { return h.raises(); }) &&
      std::count_if(steps.begin(), steps.end(), [](const GShom& h) { return h.raises(); }) < 2) {
    return kept;
  }
  kept.reserve(steps.size());
  for (const GShom& step : steps) kept.emplace_back(step);
  return kept;
}

// The root of a composition of one factor: `root` itself, or when it is a
// composition and steps are to be kept, the same node keeping them.
GShom with_steps(const GShom& root, std::vector<sns::WrittenStep> steps) {
  if (steps.empty()) return root;
  if (is_exactly<sns::Compose>(root)) {
    const auto& c = static_cast<const sns::Compose&>(*root.node());
    // Two steps composed as written keep nothing more.
    if (steps.size() == 2 && steps[0] == sns::WrittenStep(c.right) && steps[1] == sns::WrittenStep(c.left)) return root;
    return GShom(sns::Written<sns::Compose>(sns::WrittenSteps{std::move(steps)}, c.left, c.right));
  }
  // A local application merged from every step: its own homomorphism keeps
  // the order.
  return root;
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

// Past the identity and the null constant, the composition of every SDD
// homomorphism is the shared default, a plain Compose: it is refactored at
// once, without building that node first.
GShom operator&(const GShom& a, const GShom& b) {
  if (a == GShom::id) return b;
  if (b == GShom::id) return a;
  if (a == Shom::null || b == Shom::null) return Shom::null;
  std::vector<GShom> factors;
  a.push_factor(factors);
  b.push_factor(factors);
  if (factors.empty()) {
    std::cerr << " WTF ?? (SHOM in operator&)" << std::endl;
    return Shom::null;
  }
  std::vector<sns::WrittenStep> steps = steps_to_keep(b, a);
  if (factors.size() == 1) return with_steps(factors.front(), std::move(steps));
  // Made at once with its steps: the plain conjunction would only be garbage.
  if (!steps.empty()) return GShom(sns::Written<sns::And>(sns::WrittenSteps{std::move(steps)}, factors));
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

// A composition that kept its steps is pushed as written: its factors no
// longer tell which step came first, and a step that may raise commutes with
// one that may drop only when the dropping one came first.
void GShom::push_factor(std::vector<GShom>& factors) const {
  if (const std::vector<sns::WrittenStep>* written = written_steps(*this)) {
    for (auto step = written->rbegin(); step != written->rend(); ++step) step->hom().push_factor(factors);
    return;
  }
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
  for (const GShom& x : factors) (commutes_after(x, *this) ? commuting : others).push_back(x);
  factors = commuting;
  if (others.empty()) {
    factors.push_back(*this);
  } else if (others.size() == 1) {
    const GShom& n = others.front();
    const auto* comp = as<sns::Compose>(n);
    if (comp != nullptr && commutes_after(comp->right, *this)) {
      factors.push_back(GShom(sns::Compose(comp->left, GShom(sns::And({comp->right, *this})))));
    } else {
      factors.push_back(GShom(sns::Compose(n, *this)));
    }
  } else {
    factors.push_back(GShom(sns::Compose(GShom(sns::And(others)), *this)));
  }
}

const std::vector<sns::WrittenStep>* written_steps(const GShom& h) {
  const _GShom& node = *h.node();
  if (typeid(node) == typeid(sns::Written<sns::And>)) {
    return &static_cast<const sns::Written<sns::And>&>(node).fallback.steps;
  }
  if (typeid(node) == typeid(sns::Written<sns::Compose>)) {
    return &static_cast<const sns::Written<sns::Compose>&>(node).fallback.steps;
  }
  return nullptr;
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

bool And::may_raise() const {
  return std::any_of(terms.begin(), terms.end(), [](const GShom& t) { return t.raises(); });
}

bool And::may_drop() const {
  return std::any_of(terms.begin(), terms.end(), [](const GShom& t) { return t.drops(); });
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

// ---- WrittenStep ----

WrittenStep::WrittenStep(const GShom& step) : node_(step.node()) {
  if (is_exactly<LocalApply>(step)) {
    const auto& local = static_cast<const LocalApply&>(*step.node());
    node_ = local.h.node();
    var_ = local.var;
    kind_ = Kind::ddd_local;
  } else if (is_exactly<SLocalApply>(step)) {
    const auto& local = static_cast<const SLocalApply&>(*step.node());
    node_ = local.h.node();
    var_ = local.var;
    kind_ = Kind::sdd_local;
  }
}

GShom WrittenStep::hom() const {
  switch (kind_) {
    case Kind::ddd_local: return localApply(GHom(static_cast<const _GHom*>(node_)), var_);
    case Kind::sdd_local: return localApply(GShom(static_cast<const _GShom*>(node_)), var_);
    case Kind::whole: break;
  }
  return GShom(static_cast<const _GShom*>(node_));
}

void WrittenStep::mark() const {
  if (kind_ == Kind::ddd_local) {
    GHom(static_cast<const _GHom*>(node_)).mark();
  } else {
    GShom(static_cast<const _GShom*>(node_)).mark();
  }
}

size_t WrittenStep::hash() const { return address_word(node_) * 40503 + static_cast<size_t>(var_); }

// ---- what compositions fall back on ----

GSDD WrittenSteps::apply(const GSDD& d) const {
  GSDD current = d;
  for (auto step = steps.begin(); step != steps.end() && current != SDD::null; ++step) current = step->hom()(current);
  return current;
}

void WrittenSteps::mark() const {
  for (const WrittenStep& step : steps) step.mark();
}

size_t WrittenSteps::hash() const {
  size_t h = 0;
  for (const WrittenStep& step : steps) h = h * 1000003 ^ step.hash();
  return h;
}

GSDD SummedTerms::apply(const GSDD& d) const {
  std::set<GSDD> images;
  for (const GShom& t : terms) images.insert(t(d));
  return union_of(images);
}

void SummedTerms::mark() const {
  for (const GShom& t : terms) t.mark();
}

size_t SummedTerms::hash() const {
  size_t h = 0;
  for (const GShom& t : terms) h = h * 1000003 ^ address_word(t.node());
  return h;
}

// A part may have raised on a state that a part written before it drops.
template <typename Node, typename Fallback>
GSDD FallingBack<Node, Fallback>::eval(const GSDD& d) const {
  try {
    return Node::eval(d);
  } catch (const std::runtime_error&) {
    return fallback.apply(d);
  }
}

template <typename Node, typename Fallback>
GSDD FallingBack<Node, Fallback>::image_witness(const GSDD& d) const {
  try {
    return Node::image_witness(d);
  } catch (const std::runtime_error&) {
    return fallback.apply(d);
  }
}

template class FallingBack<Compose, WrittenSteps>;
template class FallingBack<And, WrittenSteps>;
template class FallingBack<Compose, SummedTerms>;
template class FallingBack<And, SummedTerms>;

}  // namespace sns
