/*
 * Remembers the results of diagram operations in three tables: operations on two operands, unions
 * of several, and homomorphism applications. A lookup searches by key, returns the stored value on
 * a hit, and otherwise calls the given function and stores its result, unless a binary operation
 * declines. The tables and the hit, miss and peak counts live in one state shared by the whole
 * program. Binary keys name nodes by id, so entries must go before a collection hands ids out
 * again.
 */
#include "ddd/DED.h"

#include <algorithm>
#include <iostream>

#include "ddd/Hash.h"
#include "ddd/Hom.h"
#include "ddd/MemoTable.h"

namespace {

// An operation on two node ids: twelve bytes, sixteen with the result.
struct binary_key {
  std::uint32_t first;
  std::uint32_t second;
  _DED::operation op;

  bool operator==(const binary_key&) const = default;
  // No operation is numbered 0: a key without one, all zero bytes, marks an
  // empty slot, so the table's arrays need no filling.
  static binary_key empty_key() { return {0, 0, _DED::operation{}}; }
  bool is_empty() const { return op == _DED::operation{}; }
};

std::uint64_t w(std::uint32_t id) { return wang32_hash(id); }

struct binary_key_hash {
  std::size_t operator()(const binary_key& k) const {
    // Addition hashes alike in either order, while the other operations weigh their operands;
    // equality still tells (2, 5) from (5, 2), so a union asked both ways would take two entries.
    switch (k.op) {
      case _DED::operation::add: return w(k.first) + w(k.second);
      case _DED::operation::mult: return w(k.first) + 13 * w(k.second);
      case _DED::operation::minus: return 617 * w(k.first) + 307 * w(k.second);
      case _DED::operation::concat: return 827 * w(k.first) + 1153 * w(k.second);
    }
    return 0;
  }
};

struct operands_hash {
  std::size_t operator()(const std::vector<GDDD>& operands) const {
    std::uint64_t h = 0;
    // A plain sum ignores order, but the vectors are compared in order: operands must come sorted
    // to meet the entry of the same union.
    for (const GDDD& d : operands) h += w(d.node_id());
    return h;
  }
};

struct application_hash {
  std::size_t operator()(const application_key<GHom, GDDD>& k) const {
    return address_word(k.hom.node()) * 3851586289211ULL + 1399 * w(k.argument.node_id());
  }
};

struct cache_state {
  MemoTable<binary_key, GDDD, binary_key_hash> binary{true};
  // Unions of three or more operands are rarer: their keys are vectors, so
  // their table stays small whatever the bound.
  MemoTable<std::vector<GDDD>, GDDD, operands_hash> nary{true, std::size_t{1} << 20};
  MemoTable<application_key<GHom, GDDD>, GDDD, application_hash> applications{true};
  std::size_t peak = 0;
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
};

cache_state& cache() {
  static cache_state c;
  return c;
}

template <typename Table, typename Compute>
GDDD lookup_in(Table& table, const typename Table::key_type& key, Compute compute) {
  cache_state& c = cache();
  const auto position = table.find(key);
  if (position.found) {
    ++c.hits;
    return table.value(position);
  }
  ++c.misses;
  // compute may look up this same table before it returns, so position can date from before such
  // nested entries; if compute throws, nothing is stored.
  const GDDD result = compute();
  table.store(position, key, result);
  return result;
}

}  // namespace

GDDD _DED::lookup(operation op, const GDDD& a, const GDDD& b, binary_fn compute) {
  cache_state& c = cache();
  const binary_key key{a.node_id(), b.node_id(), op};
  const auto position = c.binary.find(key);
  if (position.found) {
    ++c.hits;
    return c.binary.value(position);
  }
  ++c.misses;
  const computed_t computed = compute(a, b);
  // A result not kept is computed again, and counted as another miss, when next asked for.
  if (computed.keep) c.binary.store(position, key, computed.result);
  return computed.result;
}

GDDD _DED::lookup(const std::vector<GDDD>& operands, nary_fn compute) {
  return lookup_in(cache().nary, operands, [&] { return compute(operands); });
}

GDDD _DED::apply(const GHom& hom, const GDDD& d) {
  return lookup_in(cache().applications, {hom, d}, [&] { return hom.eval_or_descend(d); });
}

void _DED::collect_garbage(bool in_fixpoint) {
  // The peak is sampled only when asked for, so it must be taken before the tables are emptied.
  cache_peak_size();
  cache_state& c = cache();
  if (in_fixpoint) {
    c.binary.clear();
    c.nary.clear();
    c.applications.clear();
  } else {
    c.binary.discard();
    c.nary.discard();
    c.applications.discard();
  }
}

void _DED::print_statistics(bool reset) {
  cache_state& c = cache();
  std::cout << "*\nCache Stats : size=" << cache_size() << std::endl;
  // The 1 keeps the divisor above zero before any lookup; 3 hits and 1 miss print 60%.
  std::cout << "\nCache hit ratio : " << 100.0 * c.hits / (static_cast<double>(c.hits) + c.misses + 1) << "%"
            << std::endl;
  if (reset) {
    c.hits = 0;
    c.misses = 0;
  }
}

std::size_t _DED::cache_size() { return cache().binary.size() + cache().nary.size() + cache().applications.size(); }

std::size_t _DED::cache_peak_size() {
  cache_state& c = cache();
  c.peak = std::max(c.peak, cache_size());
  return c.peak;
}

std::uint32_t _DED::hits() { return cache().hits; }

std::uint32_t _DED::misses() { return cache().misses; }
