#include "ddd/HomAdd.h"

#include <algorithm>
#include <ostream>
#include <set>

#include "ddd/Hash.h"
#include "ddd/HomTouched.h"
#include "ddd/SkipAnswers.h"

Add::Add(const std::set<GHom>& terms) : terms(terms.begin(), terms.end()) {}

const Add::partition& Add::get_partition(int var) const {
  auto found = partitions.find(var);
  if (found != partitions.end()) return found->second;
  std::set<GHom> skipping;
  std::set<GHom> others;
  for (const GHom& t : terms) {
    if (t.skip_variable(var)) {
      skipping.insert(t);
    } else {
      others.insert(t);
    }
  }
  // GHom::add may build another sum, but never touches this one's cache.
  partition p{GHom::add(skipping), std::move(others)};
  return partitions.emplace(var, std::move(p)).first->second;
}

bool Add::skip_variable(int var) const {
  return remembered_skip(this, var, [&] { return get_partition(var).G.empty(); });
}

bool Add::is_selector() const {
  if (!selector) selector = std::all_of(terms.begin(), terms.end(), [](const GHom& t) { return t.is_selector(); });
  return *selector;
}

bool Add::may_raise() const {
  return std::any_of(terms.begin(), terms.end(), [](const GHom& t) { return t.raises(); });
}

bool Add::may_drop() const {
  return std::all_of(terms.begin(), terms.end(), [](const GHom& t) { return t.drops(); });
}

std::set<int> Add::touched_variables() const {
  if (!touched) touched = united_touched_variables(terms);
  return *touched;
}

GHom Add::invert(const GDDD& potential) const {
  std::set<GHom> inverses;
  for (const GHom& t : terms) inverses.insert(t.invert(potential));
  return GHom::add(inverses);
}

bool Add::operator==(const _GHom& other) const { return terms == static_cast<const Add&>(other).terms; }

size_t Add::hash() const {
  size_t h = 0;
  for (const GHom& t : terms) h ^= t.hash();
  return h;
}

namespace {

// The union of the images of a sum's terms. Most sums meet one or two
// distinct images at a node: those are united without a set of their own.
class SumImages {
 public:
  void add(const GDDD& image) {
    if (image == GDDD::null) return;
    if (!more_.empty()) {
      more_.insert(image);
    } else if (first_ == GDDD::null || first_ == image) {
      first_ = image;
    } else if (second_ == GDDD::null || second_ == image) {
      second_ = image;
    } else {
      more_ = {first_, second_, image};
    }
  }

  GDDD result() const { return more_.empty() ? first_ + second_ : union_of(more_); }

 private:
  GDDD first_;
  GDDD second_;
  std::set<GDDD> more_;
};

}  // namespace

GDDD Add::eval(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  SumImages images;
  if (d == GDDD::one || d == GDDD::top) {
    for (const GHom& t : terms) images.add(t(d));
    return images.result();
  }
  // The applications below may add partitions of other variables, which
  // leaves this entry in place; only a collection, which cannot start while
  // this application is open, drops it.
  const partition& p = get_partition(d.get_variable());
  for (const GHom& g : p.G) images.add(g(d));
  images.add(p.F(d));
  return images.result();
}

void Add::mark() const {
  for (const GHom& t : terms) t.mark();
  partitions.clear();
}

GDDD Add::image_witness(const GDDD& d) const {
  if (d == GDDD::null) return GDDD::null;
  if (d == GDDD::one || d == GDDD::top) {
    for (const GHom& t : terms) {
      const GDDD w = t.image_witness_cached(d);
      if (w != GDDD::null) return w;
    }
    return GDDD::null;
  }
  const partition& p = get_partition(d.get_variable());
  for (const GHom& g : p.G) {
    const GDDD w = g.image_witness(d);
    if (w != GDDD::null) return w;
  }
  return p.F.image_witness(d);
}

GHom Add::negate() const {
  std::set<GHom> negations;
  for (const GHom& t : terms) negations.insert(t.negate());
  return GHom::conjunction(negations);
}

void Add::print(std::ostream& os) const {
  os << "(Add:";
  for (auto it = terms.begin(); it != terms.end(); ++it) {
    if (it != terms.begin()) os << " + ";
    os << *it;
  }
  os << ")";
}

GHom GHom::add(const std::set<GHom>& terms) {
  if (terms.empty()) return GHom(GDDD::null);
  if (terms.size() == 1) return *terms.begin();
  const auto is_sum = [](const GHom& t) {
    const _GHom& node = *t.node();
    return typeid(node) == typeid(Add);
  };
  // Most sums, a relation's above all, hold neither: they are stored as they
  // come, without the two copies of the set below.
  if (std::none_of(terms.begin(), terms.end(), [&](const GHom& t) { return t.is_null_constant() || is_sum(t); }))
    return GHom(Add(terms));
  std::set<GHom> kept;
  for (const GHom& t : terms)
    if (!t.is_null_constant()) kept.insert(t);
  if (kept.size() == 1) return *kept.begin();
  // A stored sum never holds a sum, so one level of flattening suffices.
  std::set<GHom> flat;
  for (const GHom& t : kept) {
    if (is_sum(t)) {
      const auto& inner = static_cast<const Add*>(t.node())->terms;
      flat.insert(inner.begin(), inner.end());
    } else {
      flat.insert(t);
    }
  }
  return GHom(Add(flat));
}

GHom operator+(const GHom& a, const GHom& b) { return GHom::add({a, b}); }
