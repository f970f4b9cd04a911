#include "ddd/HomCompose.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "ddd/Hash.h"
#include "ddd/HomSequence.h"
#include "ddd/SkipAnswers.h"
#include "ddd/StackFrame.h"
#include "ddd/ValueEffect.h"

namespace {

// The inner nodes a walk has met. Most trees are a relation's few factors,
// searched in a short array without allocating; the tree of a long sequence
// goes on in a hash set.
class SeenNodes {
 public:
  // Whether n is met for the first time; it is remembered from now on.
  bool first_time(const _GHom* n) {
    if (many_.empty()) {
      const auto end = few_.begin() + static_cast<std::ptrdiff_t>(count_);
      if (std::find(few_.begin(), end, n) != end) return false;
      if (count_ < few_.size()) {
        few_[count_++] = n;
        return true;
      }
      many_.insert(few_.begin(), few_.end());
    }
    return many_.insert(n).second;
  }

 private:
  std::array<const _GHom*, 16> few_{};
  std::size_t count_ = 0;
  std::unordered_set<const _GHom*> many_;
};

// The touched variables of a tree of compositions and conjunctions, gathered
// from its other homomorphisms in one walk: uniting them level by level would
// copy the sets of a long sequence once per level. Only inner nodes are
// remembered, so that a shared subtree is walked once; a leaf met again
// only adds variables already there. The variables are gathered in a list
// and made a set once, in order, at the end.
std::set<int> composed_touched_variables(const std::vector<GHom>& roots) {
  // Room for a relation's usual tree, so that neither list grows.
  constexpr std::size_t usual = 16;
  std::vector<int> vars;
  vars.reserve(usual);
  std::vector<GHom> stack;
  stack.reserve(roots.size() + usual);
  stack.assign(roots.rbegin(), roots.rend());
  SeenNodes seen;
  while (!stack.empty()) {
    const GHom h = stack.back();
    stack.pop_back();
    if (const auto* c = node_as<Compose>(h)) {
      if (!seen.first_time(c)) continue;
      stack.push_back(c->right);
      stack.push_back(c->left);
    } else if (const auto* a = node_as<And>(h)) {
      if (!seen.first_time(a)) continue;
      stack.insert(stack.end(), a->terms.rbegin(), a->terms.rend());
    } else if (const ValueEffect* effect = h.node()->value_effect()) {
      vars.push_back(effect->effect_variable());
    } else {
      const std::set<int> leaf = h.touched_variables();
      if (leaf.empty()) return {};
      vars.insert(vars.end(), leaf.begin(), leaf.end());
    }
  }
  std::sort(vars.begin(), vars.end());
  vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
  return {vars.begin(), vars.end()};
}

// How a conjunction applies each of its terms at a node: skipped down to the
// sons with the others that skip the node's variable, first as a selector,
// after the selector that ends it, or as it is.
enum class TermRole : unsigned char { skips, selects, after_selector, applies };

// The roles of the terms of one evaluation, on the top of a per-thread stack
// shared by the evaluations under way: a term's application nests other
// evaluations, which give the stack back as they found it, so an evaluation
// costs no array of its own. Given back also when an application throws.
class TermRoles {
 public:
  explicit TermRoles(std::size_t count) { roles_.grow(count); }

  // Valid until the next nested evaluation takes roles.
  TermRole& operator[](std::size_t i) { return roles_[i]; }

 private:
  stack_frame<TermRole> roles_;
};

}  // namespace

// ---------------------------------------------------------------- Compose

bool Compose::skip_variable(int var) const { return left.skip_variable(var) && right.skip_variable(var); }

bool Compose::is_selector() const { return left.is_selector() && right.is_selector(); }

std::set<int> Compose::touched_variables() const { return composed_touched_variables({left, right}); }

GHom Compose::invert(const GDDD& potential) const {
  // The inverse of left only needs the states that right reaches.
  const GDDD reached = right(potential);
  if (reached == GDDD::null) return GHom(reached);
  return right.invert(potential) & left.invert(reached);
}

bool Compose::operator==(const _GHom& other) const {
  const auto& o = static_cast<const Compose&>(other);
  return left == o.left && right == o.right;
}

size_t Compose::hash() const {
  return address_word(left.node()) * 34507664893ULL + address_word(right.node()) * 18581050327ULL;
}

GDDD Compose::eval(const GDDD& d) const { return left(right(d)); }

void Compose::mark() const {
  left.mark();
  right.mark();
}

void Compose::print(std::ostream& os) const { os << "(Compose:" << left << " & " << right << ")"; }

// ---------------------------------------------------------------- And

bool And::skip_variable(int var) const {
  return remembered_skip(this, var, [&] {
    return std::all_of(terms.begin(), terms.end(), [var](const GHom& t) { return t.skip_variable(var); });
  });
}

bool And::is_selector() const {
  for (const GHom& t : terms)
    if (!t.is_selector()) return false;
  return true;
}

bool And::may_raise() const {
  return std::any_of(terms.begin(), terms.end(), [](const GHom& t) { return t.raises(); });
}

bool And::may_drop() const {
  return std::any_of(terms.begin(), terms.end(), [](const GHom& t) { return t.drops(); });
}

std::set<int> And::touched_variables() const { return composed_touched_variables(terms); }

GHom And::invert(const GDDD& potential) const {
  GHom result = GHom::id;
  for (const GHom& t : terms) result = result & t.invert(potential);
  return result;
}

bool And::operator==(const _GHom& other) const { return terms == static_cast<const And&>(other).terms; }

size_t And::hash() const { return hash_; }

size_t And::hash_of(const std::vector<GHom>& factors) {
  size_t h = 40693;
  for (const GHom& t : factors) h ^= t.hash();
  return h;
}

GDDD And::eval(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  if (d == GDDD::one || d == GDDD::top) {
    GDDD result = d;
    for (const GHom& t : terms) result = t(result);
    return result;
  }
  const int var = d.get_variable();
  TermRoles roles(terms.size());
  std::size_t skipping = 0;
  const GHom* skipper = nullptr;
  GDDD current = d;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const GHom& t = terms[i];
    if (t.skip_variable(var)) {
      roles[i] = TermRole::skips;
      ++skipping;
      skipper = &t;
    } else if (selects_first(i)) {
      // A guard on this variable's values, or a comparison with one other
      // variable, drops arcs before the terms that skip the variable descend
      // into their sons. A selector that reads more levels, an expression
      // evaluated along the diagram, waits for them to reduce the paths it
      // walks: per node it costs more than it would save them. Its image here
      // is not memoised: the conjunction's own entry is found first.
      roles[i] = TermRole::selects;
      if (current != GDDD::null) current = t.eval_or_descend(current);
    } else if (const auto* c = node_as<Compose>(t); c != nullptr && c->right.is_selector()) {
      // A selector that ends a factor reduces the argument before anything else.
      roles[i] = TermRole::after_selector;
      if (current != GDDD::null) current = c->right(current);
    } else {
      roles[i] = TermRole::applies;
    }
  }
  // Every term maps the empty set to itself.
  if (current == GDDD::null) return current;
  // The terms that skip the variable go straight down to the sons, memoised
  // there: a memo entry for them at this node would sit next to the
  // conjunction's own, and be found again only with it.
  if (skipping == 1) {
    current = skipper->eval_or_descend(current);
  } else if (skipping > 1) {
    if (skipping_all == GHom::id || skipping_var != var) {
      std::vector<GHom> skipped;
      skipped.reserve(skipping);
      for (std::size_t i = 0; i < terms.size(); ++i)
        if (roles[i] == TermRole::skips) skipped.push_back(terms[i]);
      skipping_all = GHom(And(std::move(skipped)));
      skipping_var = var;
    }
    current = skipping_all.eval_or_descend(current);
  }
  for (std::size_t i = 0; i < terms.size() && current != GDDD::null; ++i) {
    if (roles[i] == TermRole::after_selector) {
      current = static_cast<const Compose*>(terms[i].node())->left(current);
    } else if (roles[i] == TermRole::applies) {
      current = terms[i](current);
    }
  }
  return current;
}

bool And::selects_first(std::size_t i) const {
  if (first_selectors.empty()) first_selectors.resize(terms.size(), unknown_selector);
  if (first_selectors[i] == unknown_selector) {
    // No variable touched means any variable.
    const std::size_t read = terms[i].is_selector() ? terms[i].touched_variables().size() : 0;
    first_selectors[i] = read >= 1 && read <= 2 ? 1 : 0;
  }
  return first_selectors[i] == 1;
}

void And::mark() const {
  for (const GHom& t : terms) t.mark();
  skipping_all.mark();
}

GDDD And::image_witness(const GDDD& d) const {
  GDDD w = d;
  for (const GHom& t : terms) {
    if (w != GDDD::null) w = t.image_witness(w);
    if (w == GDDD::null && (d == GDDD::null || t.image_witness(d) == GDDD::null)) return GDDD::null;
  }
  if (w != GDDD::null) return w;
  return GHom(this)(d);
}

GHom And::negate() const {
  std::set<GHom> negations;
  for (const GHom& t : terms) negations.insert(t.negate());
  return GHom::add(negations);
}

void And::print(std::ostream& os) const {
  os << "(And:";
  for (auto it = terms.begin(); it != terms.end(); ++it) {
    if (it != terms.begin()) os << " && ";
    os << *it;
  }
  os << ")";
}

// ---------------------------------------------------------------- Written

template <typename Node>
bool Written<Node>::operator==(const _GHom& other) const {
  return Node::operator==(other) && steps == static_cast<const Written&>(other).steps;
}

template <typename Node>
size_t Written<Node>::hash() const {
  size_t h = Node::hash();
  for (const GHom& step : steps) h = h * 1000003 ^ step.hash();
  return h;
}

template <typename Node>
GDDD Written<Node>::eval(const GDDD& d) const {
  try {
    return Node::eval(d);
  } catch (const std::runtime_error&) {
    // A part may have raised on a path that a part written before it drops.
    GDDD current = d;
    for (auto step = steps.begin(); step != steps.end() && current != GDDD::null; ++step) current = (*step)(current);
    return current;
  }
}

template <typename Node>
void Written<Node>::mark() const {
  Node::mark();
  for (const GHom& step : steps) step.mark();
}

template class Written<Compose>;
template class Written<And>;

// ---------------------------------------------------------------- composition

std::optional<GHom> _GHom::simplified_compose(const GHom&) const { return std::nullopt; }

GHom _GHom::compose(const GHom& g) const {
  const GHom self(this);
  if (self.is_null_constant() || g.is_null_constant()) return GHom(GDDD::null);
  if (self == GHom::id) return g;
  if (g == GHom::id) return self;
  if (std::optional<GHom> simpler = simplified_compose(g)) return *simpler;
  return GHom(Compose(self, g));
}

// The plain composition is never built here: it would only be hash-consed
// to be taken apart again by the refactoring.
GHom operator&(const GHom& a, const GHom& b) {
  if (a.is_null_constant() || b.is_null_constant()) return GHom(GDDD::null);
  if (a == GHom::id) return b;
  if (b == GHom::id) return a;
  if (std::optional<GHom> simpler = a.node()->simplified_compose(b)) return *simpler;
  return compose_sequence({b, a});
}

bool commutes_with_variables(const std::set<int>& vars, const GHom& h) {
  const std::set<int> other = h.touched_variables();
  if (other.empty()) return false;
  auto a = vars.begin();
  auto b = other.begin();
  while (a != vars.end() && b != other.end()) {
    if (*a == *b) return false;
    if (*a < *b) {
      ++a;
    } else {
      ++b;
    }
  }
  return true;
}

GHom GHom::conjunction(const std::set<GHom>& factors) {
  if (factors.empty()) return GHom::id;
  if (factors.size() == 1) return *factors.begin();
  std::vector<GHom> kept;
  for (const GHom& f : factors)
    if (f != GHom::id) kept.push_back(f);
  if (kept.size() == 1) return kept.front();
  return GHom(And(std::move(kept)));
}
