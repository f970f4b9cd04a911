#include "ddd/DED.h"

#include <iostream>
#include <map>
#include <set>

#include "ddd/Hash.h"

namespace {

struct cache_counters {
  std::size_t peak = 0;
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
};

cache_counters& counters() {
  static cache_counters c;
  return c;
}

std::uint64_t w(const GDDD& d) { return wang32_hash(d.node_id()); }

// Walks the arcs of two nodes of one variable together, in value order: a
// value both carry keeps combine(first's son, second's son) unless that is
// null; a value only first carries keeps its arc when keep_first_only.
template <typename Combine>
GDDD merge_arcs(const GDDD& first, const GDDD& second, bool keep_first_only, Combine combine) {
  std::vector<DDD::edge_t> arcs;
  const DDD::edge_t* a = first.arcs_begin();
  const DDD::edge_t* const a_end = first.arcs_end();
  const DDD::edge_t* b = second.arcs_begin();
  const DDD::edge_t* const b_end = second.arcs_end();
  while (a != a_end && b != b_end) {
    if (a->first < b->first) {
      if (keep_first_only) arcs.push_back(*a);
      ++a;
    } else if (b->first < a->first) {
      ++b;
    } else {
      const GDDD son = combine(a->second, b->second);
      if (son != GDDD::null) arcs.emplace_back(a->first, son);
      ++a;
      ++b;
    }
  }
  if (keep_first_only) arcs.insert(arcs.end(), a, a_end);
  return GDDD(first.get_variable(), arcs);
}

}  // namespace

UniqueTable<_DED>& _DED::operation_cache() {
  static UniqueTable<_DED> cache;
  return cache;
}

GDDD _DED::lookup(const _DED& candidate) {
  bool computed = false;
  const _DED* entry = operation_cache().find_or_insert(candidate, &computed);
  if (computed) {
    ++counters().misses;
  } else {
    ++counters().hits;
  }
  return entry->result;
}

void _DED::collect_garbage() {
  UniqueTable<_DED>& cache = operation_cache();
  cache_peak_size();
  for (_DED* entry : cache.table) delete entry;
  cache.table.clear();
}

void _DED::print_statistics(bool reset) {
  cache_counters& c = counters();
  std::cout << "*\nCache Stats : size=" << cache_size() << std::endl;
  std::cout << "\nCache hit ratio : " << 100.0 * c.hits / (static_cast<double>(c.hits) + c.misses + 1) << "%"
            << std::endl;
  if (reset) {
    c.hits = 0;
    c.misses = 0;
  }
}

std::size_t _DED::cache_size() { return operation_cache().size(); }

std::size_t _DED::cache_peak_size() {
  cache_counters& c = counters();
  if (cache_size() > c.peak) c.peak = cache_size();
  return c.peak;
}

std::uint32_t _DED::hits() { return counters().hits; }

std::uint32_t _DED::misses() { return counters().misses; }

std::size_t _DED_Add::hash() const {
  std::uint64_t h = 0;
  for (const GDDD& d : operands) h += w(d);
  return h;
}

bool _DED_Add::operator==(const _DED& other) const { return operands == static_cast<const _DED_Add&>(other).operands; }

GDDD _DED_Add::eval() const {
  // Group the arcs of every operand by value, then unite each value's sons at once.
  std::map<DDD::val_t, std::set<GDDD>> sons_by_value;
  for (const GDDD& operand : operands) {
    for (const DDD::edge_t* arc = operand.arcs_begin(); arc != operand.arcs_end(); ++arc) {
      sons_by_value[arc->first].insert(arc->second);
    }
  }
  std::vector<DDD::edge_t> arcs;
  arcs.reserve(sons_by_value.size());
  for (const auto& [value, sons] : sons_by_value) {
    arcs.emplace_back(value, sons.size() == 1 ? *sons.begin() : union_of(sons));
  }
  return GDDD(operands.front().get_variable(), arcs);
}

bool _DED_Binary::operator==(const _DED& other) const {
  const auto& o = static_cast<const _DED_Binary&>(other);
  return first == o.first && second == o.second;
}

_DED_Mult::_DED_Mult(const GDDD& a, const GDDD& b) : _DED_Binary(a, b) {
  if (w(b) < w(a)) std::swap(first, second);
}

std::size_t _DED_Mult::hash() const { return w(first) + 13 * w(second); }

GDDD _DED_Mult::eval() const {
  return merge_arcs(first, second, false, [](const GDDD& a, const GDDD& b) { return a * b; });
}

std::size_t _DED_Minus::hash() const { return 617 * w(first) + 307 * w(second); }

GDDD _DED_Minus::eval() const {
  return merge_arcs(first, second, true, [](const GDDD& a, const GDDD& b) { return a - b; });
}

std::size_t _DED_Concat::hash() const { return 827 * w(first) + 1153 * w(second); }

GDDD _DED_Concat::eval() const {
  std::vector<DDD::edge_t> arcs;
  arcs.reserve(first.arc_count());
  for (const DDD::edge_t* arc = first.arcs_begin(); arc != first.arcs_end(); ++arc) {
    arcs.emplace_back(arc->first, arc->second ^ second);
  }
  return GDDD(first.get_variable(), arcs);
}
