#include "ddd/SHomAdd.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>

#include "ddd/Hash.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SHomCompose.h"
#include "ddd/SHomLocalApply.h"
#include "ddd/SHomTouched.h"

namespace {

struct TermSetHash {
  size_t operator()(const std::set<GShom>& terms) const {
    uint64_t h = 0;
    for (const GShom& t : terms) h ^= address_word(t.node()) * 2654435761ull;
    return 11317 ^ h;
  }
};

using SumCache = google::sparse_hash_map<std::set<GShom>, GShom, TermSetHash>;

SumCache& sum_cache() {
  static SumCache cache;
  return cache;
}

bool is_local(const GShom& h) { return is_exactly<sns::LocalApply>(h) || is_exactly<sns::SLocalApply>(h); }

// The terms of a sum being built: nested sums are flattened, the local
// applications collected per variable (and summed once per variable, so a
// relation of many local terms is not rebuilt term after term), everything
// else kept as it is.
struct SumTerms {
  std::map<int, std::set<GHom>> ddd_locals;
  std::map<int, std::set<GShom>> sdd_locals;
  std::set<GShom> plain;
  bool has_identity = false;

  void classify(const GShom& term) {
    if (is_exactly<sns::Add>(term)) {
      for (const GShom& t : static_cast<const sns::Add&>(*term.node()).terms) classify(t);
    } else if (is_exactly<sns::LocalApply>(term)) {
      const auto& local = static_cast<const sns::LocalApply&>(*term.node());
      ddd_locals[local.var].insert(local.h);
    } else if (is_exactly<sns::SLocalApply>(term)) {
      const auto& local = static_cast<const sns::SLocalApply&>(*term.node());
      sdd_locals[local.var].insert(local.h);
    } else {
      plain.insert(term);
      if (term == GShom::id) has_identity = true;
    }
  }

  GShom build() {
    for (auto& [var, hs] : ddd_locals) {
      if (has_identity) hs.insert(GHom::id);
      add_plain(localApply(GHom::add(hs), var));
    }
    for (auto& [var, hs] : sdd_locals) {
      if (has_identity) hs.insert(GShom::id);
      add_plain(localApply(GShom::add(hs), var));
    }
    if (plain.empty()) return Shom::null;
    if (plain.size() == 1) return *plain.begin();
    return GShom(sns::Add(std::vector<GShom>(plain.begin(), plain.end()), has_identity));
  }

  void add_plain(const GShom& h) {
    if (h != Shom::null) plain.insert(h);
  }
};

}  // namespace

GShom GShom::add(const std::set<GShom>& terms) {
  if (terms.empty()) return Shom::null;
  if (terms.size() == 1) return *terms.begin();
  std::set<GShom> key = terms;
  key.erase(Shom::null);
  if (key.size() == 1) return *key.begin();
  if (auto found = sum_cache().find(key); found != sum_cache().end()) return found->second;
  SumTerms sum;
  for (const GShom& t : key) sum.classify(t);
  const GShom result = sum.build();
  // Building the sum may have filled the cache: insert afresh.
  sum_cache()[key] = result;
  return result;
}

GShom operator+(const GShom& a, const GShom& b) { return GShom::add({a, b}); }

namespace sns {

void clear_sum_cache() { sum_cache().clear(); }

size_t sum_cache_size() { return sum_cache().size(); }

size_t Add::var_hash::operator()(int var) const { return shift_mix64(var); }

const Add::partition* Add::find_partition(int var) const {
  auto found = partitions.find(var);
  return found == partitions.end() ? nullptr : &found->second;
}

Add::partition Add::partition_of(int var) const { return partition_for(var); }

namespace {

// What a regrouping gathers under one local application, or under one rest:
// the other side's parts, and the terms they come from when those are kept.
struct Group {
  std::set<GShom> parts;
  std::vector<GShom> terms;
};

// The regrouped term `locals` after `rest`, standing for `terms`, the terms of
// the sum it regroups. Where some term may raise, their steps as written can
// no longer be told apart in it: it falls back on them, and its factors are
// those the terms had, the local applications at var (one factor now) and
// the others, without the order that composition gives steps (the terms held
// them in a conjunction already).
GShom regrouped(const GShom& locals, const GShom& rest, std::vector<GShom> terms) {
  if (terms.empty()) return locals & rest;
  std::vector<GShom> factors{locals};
  if (is_exactly<And>(rest)) {
    const std::vector<GShom>& inner = static_cast<const And&>(*rest.node()).terms;
    factors.insert(factors.end(), inner.begin(), inner.end());
  } else {
    factors.push_back(rest);
  }
  std::sort(terms.begin(), terms.end());
  terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
  if (std::all_of(factors.begin() + 1, factors.end(), [&](const GShom& f) { return f.commutes_with(locals); })) {
    return GShom(Regrouped<And>(SummedTerms{std::move(terms)}, factors));
  }
  return GShom(Regrouped<Compose>(SummedTerms{std::move(terms)}, locals, rest));
}

}  // namespace

// D & R1 + D & R2 = D & (R1 + R2), and D1 & S + D2 & S = (D1 + D2) & S:
// conjunctions made of one local application D at var and factors that skip
// var are regrouped, so the result holds no more terms than the sum did.
std::vector<GShom> regroup_by_local(const std::set<GShom>& others, int var) {
  const bool raising = std::any_of(others.begin(), others.end(), [](const GShom& t) { return t.raises(); });
  std::set<GShom> regrouped_terms;
  std::map<GShom, Group> by_local;
  for (const GShom& t : others) {
    const And* conj = nullptr;
    if (is_exactly<And>(t) || is_exactly<Written<And>>(t)) conj = static_cast<const And*>(t.node());
    if (conj == nullptr) {
      regrouped_terms.insert(t);
      continue;
    }
    GShom local;
    std::vector<GShom> rest;
    bool split = true;
    for (const GShom& f : conj->terms) {
      if (is_local(f) && !f.skip_variable(var) && local == GShom()) {
        local = f;
      } else if (f.skip_variable(var)) {
        rest.push_back(f);
      } else {
        split = false;
      }
    }
    if (!split || local == GShom() || rest.empty()) {
      regrouped_terms.insert(t);
      continue;
    }
    Group& group = by_local[local];
    group.parts.insert(rest.size() == 1 ? rest.front() : GShom(And(rest)));
    if (raising) group.terms.push_back(t);
  }
  std::map<GShom, Group> by_rest;
  for (const auto& [local, group] : by_local) {
    Group& shared = by_rest[GShom::add(group.parts)];
    shared.parts.insert(local);
    shared.terms.insert(shared.terms.end(), group.terms.begin(), group.terms.end());
  }
  for (auto& [rest, group] : by_rest) {
    regrouped_terms.insert(regrouped(GShom::add(group.parts), rest, std::move(group.terms)));
  }
  return std::vector<GShom>(regrouped_terms.begin(), regrouped_terms.end());
}

const Add::partition& Add::partition_for(int var) const {
  if (const partition* cached = find_partition(var)) return *cached;
  partition p;
  std::set<GShom> skipping;
  std::set<GShom> others;
  for (const GShom& t : terms) {
    if (t.skip_variable(var)) {
      skipping.insert(t);
    } else if (!p.has_local && is_local(t)) {
      // One local application per variable; a second one (value sets of
      // both kinds on one variable) is fired like any other term.
      p.L = t;
      p.has_local = true;
    } else {
      others.insert(t);
    }
  }
  p.F = GShom::add(skipping);

  p.G = regroup_by_local(others, var);

  // Computing the partition may have added entries for other variables.
  return partitions.insert({var, p}).first->second;
}

bool Add::skip_variable(int var) const {
  const partition& p = partition_for(var);
  return p.G.empty() && !p.has_local;
}

bool Add::may_raise() const {
  return std::any_of(terms.begin(), terms.end(), [](const GShom& t) { return t.raises(); });
}

// A state is dropped only when every term drops it.
bool Add::may_drop() const {
  return std::all_of(terms.begin(), terms.end(), [](const GShom& t) { return t.drops(); });
}

bool Add::is_selector() const {
  for (const GShom& t : terms) {
    if (!t.is_selector()) return false;
  }
  return true;
}

std::set<int> Add::touched_variables() const { return united_touched_variables(terms); }

bool Add::operator==(const _GShom& other) const { return terms == static_cast<const Add&>(other).terms; }

size_t Add::hash() const {
  uint64_t h = 0;
  for (const GShom& t : terms) h ^= address_word(t.node()) * 2654435761ull;
  return 3821 ^ h;
}

GSDD Add::image_witness(const GSDD& d) const {
  for (const GShom& t : terms) {
    const GSDD w = t.image_witness(d);
    if (w != SDD::null) return w;
  }
  return SDD::null;
}

GSDD Add::eval(const GSDD& d) const {
  if (d == SDD::null) return SDD::null;
  std::set<GSDD> images;
  if (d == SDD::one || d == SDD::top) {
    for (const GShom& t : terms) images.insert(t(d));
    return union_of(images);
  }
  // Copied: applying the terms may add partitions and move the cached one.
  const partition p = partition_for(d.get_variable());
  if (p.has_local) images.insert(p.L(d));
  images.insert(p.F(d));
  for (const GShom& g : p.G) images.insert(g(d));
  return union_of(images);
}

void Add::mark() const {
  for (const GShom& t : terms) t.mark();
  partitions.clear();
}

void Add::print(std::ostream& os) const {
  os << "(SAdd:";
  for (size_t i = 0; i < terms.size(); ++i) os << (i == 0 ? "" : " + ") << terms[i];
  os << ")";
}

GShom Add::invert(const GSDD& potential) const {
  std::set<GShom> inverses;
  for (const GShom& t : terms) inverses.insert(t.invert(potential));
  return GShom::add(inverses);
}

}  // namespace sns
