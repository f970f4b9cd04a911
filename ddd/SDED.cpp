/*
 * Computes union, intersection, difference and concatenation of SDD nodes through one table of
 * memoised operations. The operators settle simple operands, such as terminals, at once and hand
 * the rest to lookup as a candidate without a result. On a miss the table stores a clone of the
 * candidate, and cloning runs eval, which applies the operators to the sons and so enters lookup
 * again one level down. Each eval gathers its arcs by son in an SddArcMap and builds the resulting
 * node from it.
 */
#include "ddd/SDED.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "ddd/DataSet.h"
#include "ddd/Hash.h"
#include "ddd/SDDArcMap.h"
#include "ddd/UniqueTable.h"

std::uint32_t _SDED::hits = 0;
std::uint32_t _SDED::misses = 0;

namespace {

// Built on first use, so that operations may run from any static initialiser.
UniqueTable<_SDED>& operation_cache() {
  // The table is never destroyed, so operations can still run while other static objects are being
  // destroyed.
  static auto* cache = new UniqueTable<_SDED>;
  return *cache;
}
std::size_t cache_peak = 0;

using owned_set = std::unique_ptr<DataSet>;

// The node address divided by 8: times 0x9e3779b1 it is the pointer hash.
std::uint64_t p(const GSDD& g) { return address_word(g.node()); }

GSDD lookup(const _SDED& candidate) {
  bool computed = false;
  // computed comes back true when the candidate was not yet stored. The nested operations of its
  // eval are counted here too, so one call can add many misses.
  const _SDED* entry = operation_cache().find_or_insert(candidate, &computed);
  if (computed) {
    ++_SDED::misses;
  } else {
    ++_SDED::hits;
  }
  return entry->result;
}

// eval runs on the copy, and the candidate stays without a result. The unique_ptr frees the copy
// if eval throws; after release the caller owns it.
template <typename Entry>
_SDED* clone_with_result(const Entry& e) {
  std::unique_ptr<Entry> copy(new Entry(e));
  copy->result = copy->eval();
  return copy.release();
}

// Union of two or more nodes on one variable. The operands must come sorted, because equality
// compares the vectors in order; then a + b, b + a and union_of on the same pair share one entry.
class _SDED_Add : public _SDED {
 public:
  explicit _SDED_Add(std::vector<GSDD> sorted_operands) : operands(std::move(sorted_operands)) {}

  std::size_t hash() const override {
    std::uint64_t h = 0;
    for (const GSDD& g : operands) h += p(g) * 0x9e3779b1ull;
    return h;
  }
  bool operator==(const _SDED& other) const override {
    return operands == static_cast<const _SDED_Add&>(other).operands;
  }
  _SDED* clone() const override { return clone_with_result(*this); }

  // The arc map R keeps one partition of the values seen so far; every arc of
  // a further operand is split along it, each piece going to the union of the
  // sons that lead there.
  GSDD eval() const override {
    SddArcMap r;
    const GSDD& first = operands.front();
    for (GSDD::const_iterator arc = first.arcs_begin(); arc != first.arcs_end(); ++arc)
      r.merge(arc->second, *arc->first);

    // With {1,2} to s in r and {2,3} to t in x, the entry for s shrinks to {1}, {2} goes to s + t
    // through split, and {3} goes to t through rest.
    for (std::size_t k = 1; k < operands.size(); ++k) {
      const GSDD& x = operands[k];
      // The new pieces wait here until all arcs of x are done. Merged at once, they would put
      // values of x into the partition that its later arcs are still matched against.
      std::vector<std::pair<GSDD, owned_set>> split;
      std::vector<std::pair<GSDD, owned_set>> rest;
      for (GSDD::const_iterator arc = x.arcs_begin(); arc != x.arcs_end(); ++arc) {
        const DataSet& v = *arc->first;
        const GSDD& s = arc->second;
        owned_set rem(v.clone());
        for (auto entry = r.arcs.begin(); entry != r.arcs.end();) {
          DataSet* held = entry->second;
          if (rem->equals(*held)) {
            // rem must stay a valid, empty set, because is_empty is still called on it after the
            // loop.
            owned_set empty(rem->make_empty());
            split.emplace_back(entry->first + s, std::move(rem));
            rem = std::move(empty);
            delete held;
            r.arcs.erase(entry);
            break;
          }
          // v serves as well as rem here: what was cut from rem so far lay in other entries, which
          // are disjoint from this one.
          owned_set inter(v.intersect(*held));
          if (inter->is_empty()) {
            ++entry;
            continue;
          }
          const GSDD son = entry->first + s;
          owned_set left_of_held(held->equals(*inter) ? nullptr : held->subtract(*inter));
          owned_set left_of_rem(rem->subtract(*inter));
          split.emplace_back(son, std::move(inter));
          // The entry owns held through a raw pointer. The intersection and the remainder are
          // computed before this delete, and the entry then takes the remainder or is erased.
          delete held;
          if (left_of_held) {
            entry->second = left_of_held.release();
            ++entry;
          } else {
            entry = r.arcs.erase(entry);
          }
          rem = std::move(left_of_rem);
          if (rem->is_empty()) break;
        }
        if (!rem->is_empty()) rest.emplace_back(s, std::move(rem));
      }
      for (const auto& piece : split) r.merge(piece.first, *piece.second);
      for (const auto& piece : rest) r.merge(piece.first, *piece.second);
    }
    return r.build(first.get_variable());
  }

  std::vector<GSDD> operands;
};

class _SDED_Mult : public _SDED {
 public:
  _SDED_Mult(const GSDD& a, const GSDD& b) : first(a), second(b) {}

  std::size_t hash() const override { return p(second) * 0x808d12dfdull + p(first) * 0x9e3779b1ull; }
  bool operator==(const _SDED& other) const override {
    const auto& o = static_cast<const _SDED_Mult&>(other);
    return first == o.first && second == o.second;
  }
  _SDED* clone() const override { return clone_with_result(*this); }

  GSDD eval() const override {
    SddArcMap r;
    for (GSDD::const_iterator a = first.arcs_begin(); a != first.arcs_end(); ++a) {
      for (GSDD::const_iterator b = second.arcs_begin(); b != second.arcs_end(); ++b) {
        // The arcs of one node carry disjoint value sets, so after an exact match no other arc of
        // B can meet this one.
        if (a->first->equals(*b->first)) {
          r.merge(a->second * b->second, *a->first);
          break;
        }
        owned_set inter(a->first->intersect(*b->first));
        if (inter->is_empty()) continue;
        r.merge(a->second * b->second, *inter);
        // An arc of A inside one arc of B meets no further arc of B.
        if (a->first->equals(*inter)) break;
      }
    }
    return r.build(first.get_variable());
  }

  GSDD first;
  GSDD second;
};

class _SDED_Minus : public _SDED {
 public:
  _SDED_Minus(const GSDD& a, const GSDD& b) : first(a), second(b) {}

  std::size_t hash() const override { return p(first) * 0x17d53b44b99ull + p(second) * 0xbdbc86ef43ull; }
  bool operator==(const _SDED& other) const override {
    const auto& o = static_cast<const _SDED_Minus&>(other);
    return first == o.first && second == o.second;
  }
  _SDED* clone() const override { return clone_with_result(*this); }

  // What an arc of A shares with an arc of B goes to the difference of their
  // sons; what it shares with no arc of B keeps its own son.
  GSDD eval() const override {
    // For each son of A, left holds the values that no arc of B has met yet. The sons of a node
    // are distinct, so a->second finds the entry of the current arc.
    SddArcMap left;
    for (GSDD::const_iterator a = first.arcs_begin(); a != first.arcs_end(); ++a) left.merge(a->second, *a->first);
    SddArcMap r;
    for (GSDD::const_iterator a = first.arcs_begin(); a != first.arcs_end(); ++a) {
      for (GSDD::const_iterator b = second.arcs_begin(); b != second.arcs_end(); ++b) {
        owned_set inter(a->first->intersect(*b->first));
        if (inter->is_empty()) continue;
        // With {1,2} to s in A and {2,3} to t in B, {2} goes to s - t here and {1} remains in left
        // under s.
        r.merge(a->second - b->second, *inter);
        DataSet*& kept = left.arcs.at(a->second);
        owned_set smaller(kept->subtract(*inter));
        delete kept;
        kept = smaller.release();
      }
    }
    for (const auto& entry : left.arcs) {
      if (!entry.second->is_empty()) r.merge(entry.first, *entry.second);
    }
    return r.build(first.get_variable());
  }

  GSDD first;
  GSDD second;
};

class _SDED_Concat : public _SDED {
 public:
  _SDED_Concat(const GSDD& a, const GSDD& b) : first(a), second(b) {}

  std::size_t hash() const override { return p(first) * 0x1ff1d361ecbull + p(second) * 0x2c897db1631ull; }
  bool operator==(const _SDED& other) const override {
    const auto& o = static_cast<const _SDED_Concat&>(other);
    return first == o.first && second == o.second;
  }
  _SDED* clone() const override { return clone_with_result(*this); }

  GSDD eval() const override {
    SddArcMap r;
    // The recursion follows the paths of A down to their ends, where operator^ replaces one by
    // second.
    for (GSDD::const_iterator a = first.arcs_begin(); a != first.arcs_end(); ++a)
      r.merge(a->second ^ second, *a->first);
    return r.build(first.get_variable());
  }

  GSDD first;
  GSDD second;
};

}  // namespace

GSDD operator+(const GSDD& a, const GSDD& b) {
  if (a == b) return a;
  // null goes before the other terminals, so that one + null is one, while one + a node is top.
  // Past these tests both operands are nodes, as get_variable and eval need.
  if (a == GSDD::null) return b;
  if (b == GSDD::null) return a;
  if (a == GSDD::one || a == GSDD::top || b == GSDD::one || b == GSDD::top) return GSDD::top;
  if (a.get_variable() != b.get_variable()) return GSDD::top;
  return lookup(_SDED_Add(a < b ? std::vector<GSDD>{a, b} : std::vector<GSDD>{b, a}));
}

GSDD union_of(const std::set<GSDD>& sdds) {
  if (sdds.empty()) return GSDD::null;
  if (sdds.size() == 1) return *sdds.begin();
  // null is dropped before the terminal and variable tests: {null, one} gives one, not top.
  std::set<GSDD> operands(sdds);
  operands.erase(GSDD::null);
  if (operands.empty()) return GSDD::null;
  if (operands.size() == 1) return *operands.begin();
  if (operands.count(GSDD::top) != 0 || operands.count(GSDD::one) != 0) return GSDD::top;
  const int var = operands.begin()->get_variable();
  for (const GSDD& g : operands) {
    if (g.get_variable() != var) return GSDD::top;
  }
  return lookup(_SDED_Add(std::vector<GSDD>(operands.begin(), operands.end())));
}

GSDD operator*(const GSDD& a, const GSDD& b) {
  if (a == b) return a;
  if (a == GSDD::null || b == GSDD::null) return GSDD::null;
  if (a == GSDD::one || a == GSDD::top || b == GSDD::one || b == GSDD::top) return GSDD::top;
  // Nodes on different variables give null here, whereas their union gives top and their
  // difference gives a.
  if (a.get_variable() != b.get_variable()) return GSDD::null;
  // a * b and b * a share one entry.
  if (pointer_hash(a.node()) < pointer_hash(b.node())) return lookup(_SDED_Mult(a, b));
  return lookup(_SDED_Mult(b, a));
}

GSDD operator-(const GSDD& a, const GSDD& b) {
  if (a == b || a == GSDD::null) return GSDD::null;
  if (b == GSDD::null) return a;
  if (a == GSDD::one || a == GSDD::top || b == GSDD::one || b == GSDD::top) return GSDD::top;
  if (a.get_variable() != b.get_variable()) return a;
  return lookup(_SDED_Minus(a, b));
}

GSDD operator^(const GSDD& a, const GSDD& b) {
  if (a == GSDD::null || b == GSDD::null) return GSDD::null;
  if (a == GSDD::one) return b;
  if (a == GSDD::top) return GSDD::top;
  return lookup(_SDED_Concat(a, b));
}

std::size_t _SDED::cache_size() { return operation_cache().size(); }

std::size_t _SDED::peak_cache_size() {
  cache_peak = std::max(cache_peak, cache_size());
  return cache_peak;
}

void _SDED::print_statistics(bool reset) {
  std::cout << "*\nCache Stats : size=" << cache_size() << "   --- Peak size=" << cache_peak << std::endl;
  // Adding in double keeps two large 32-bit counters from wrapping, and the extra 1 keeps the
  // divisor above 0: 3 hits and 1 miss give 300 / 5 = 60%.
  const double ratio =
      static_cast<double>(hits) * 100.0 / (static_cast<double>(hits) + static_cast<double>(misses) + 1.0);
  std::cout << "Cache hit ratio : " << ratio << "% (" << hits << "/" << misses << ")" << std::endl;
  if (reset) {
    hits = 0;
    misses = 0;
  }
}

void _SDED::collect_garbage() {
  // The peak is recorded while the entries are still there. No operation may run between the
  // deletes and clear, since the table then points to deleted entries.
  peak_cache_size();
  for (const _SDED* entry : operation_cache()) delete entry;
  operation_cache().clear();
}
