#pragma once
// Explicit models of SDDs for tests: a set of tuples of integers and a shape
// that says how the tuple's components spread over the SDD levels. The SDD of
// a tuple set is built directly in canonical form with the arc-vector
// constructor (no set operation involved), and decoded back by walking the
// arcs, so both sides of a comparison are independent of the operations under
// test.

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/IntDataSet.h"
#include "ddd/SDD.h"

namespace sddtest {

using Tuple = std::vector<int>;
using TupleSet = std::set<Tuple>;

struct Level;
using Shape = std::vector<Level>;

// One SDD level: its variable and the kind of its value sets. A DDD level
// holds `width` components on DDD variables 100, 101...; an integer level one
// component; a nested level the components of the inner shape.
struct Level {
  enum Kind { ddd, ints, nested } kind;
  int var;
  int width;
  Shape inner;
};

inline Level ddd_level(int var, int width = 1) { return {Level::ddd, var, width, {}}; }
inline Level int_level(int var) { return {Level::ints, var, 1, {}}; }
inline Level nested_level(int var, const Shape& inner) {
  int width = 0;
  for (const Level& l : inner) width += l.width;
  return {Level::nested, var, width, inner};
}

GSDD build(const Shape& shape, const TupleSet& tuples, std::size_t depth = 0);

// The DDD of a set of value tuples over variables 100, 101...
inline GDDD ddd_of(const TupleSet& heads) {
  std::set<GDDD> paths;
  for (const Tuple& t : heads) {
    GDDD d = GDDD::one;
    for (std::size_t i = t.size(); i-- > 0;) d = GDDD(100 + static_cast<int>(i), static_cast<DDD::val_t>(t[i]), d);
    paths.insert(d);
  }
  return union_of(paths);
}

inline DataSet* value_set(const Level& level, const TupleSet& heads) {
  switch (level.kind) {
    case Level::ddd: return new DDD(ddd_of(heads));
    case Level::ints: {
      std::vector<int> values;
      for (const Tuple& t : heads) values.push_back(t[0]);
      return new IntDataSet(values);
    }
    case Level::nested: return new GSDD(build(level.inner, heads));
  }
  throw std::logic_error("unknown level kind");
}

// The canonical SDD of `tuples` (all of the shape's width) from level `depth`:
// values are grouped by the set of suffixes they lead to.
inline GSDD build(const Shape& shape, const TupleSet& tuples, std::size_t depth) {
  if (tuples.empty()) return GSDD::null;
  if (depth == shape.size()) return GSDD::one;
  const Level& level = shape[depth];
  std::map<Tuple, TupleSet> suffixes;
  for (const Tuple& t : tuples) {
    suffixes[Tuple(t.begin(), t.begin() + level.width)].insert(Tuple(t.begin() + level.width, t.end()));
  }
  std::map<TupleSet, TupleSet> heads_by_suffixes;
  for (const auto& [head, tails] : suffixes) heads_by_suffixes[tails].insert(head);
  std::vector<GSDD::edge_t> arcs;
  for (const auto& [tails, heads] : heads_by_suffixes) {
    arcs.emplace_back(value_set(level, heads), build(shape, tails, depth + 1));
  }
  return GSDD(level.var, arcs);
}

TupleSet decode(const GSDD& g);

inline TupleSet decode_values(const DataSet& values) {
  TupleSet heads;
  if (typeid(values) == typeid(DDD)) {
    const GDDD& d = static_cast<const DDD&>(values);
    if (d == GDDD::null) return heads;
    d.for_each_path([&](std::vector<DDD::val_t>& path) { heads.insert(Tuple(path.begin(), path.end())); });
  } else if (typeid(values) == typeid(IntDataSet)) {
    for (int v : static_cast<const IntDataSet&>(values).values()) heads.insert({v});
  } else {
    heads = decode(static_cast<const GSDD&>(values));
  }
  return heads;
}

// The tuples of an SDD whose value sets are DDDs, integer sets or SDDs.
inline TupleSet decode(const GSDD& g) {
  if (g == GSDD::one) return {Tuple{}};
  if (g == GSDD::null) return {};
  if (g == GSDD::top) throw std::logic_error("decode of top");
  TupleSet result;
  for (GSDD::const_iterator arc = g.arcs_begin(); arc != g.arcs_end(); ++arc) {
    const TupleSet heads = decode_values(*arc->first);
    const TupleSet tails = decode(arc->second);
    for (const Tuple& h : heads) {
      for (const Tuple& t : tails) {
        Tuple whole(h);
        whole.insert(whole.end(), t.begin(), t.end());
        result.insert(whole);
      }
    }
  }
  return result;
}

// The DDD of a set of single values on DDD variable 100.
inline DDD values_ddd(const std::set<int>& values) {
  TupleSet heads;
  for (int v : values) heads.insert({v});
  return DDD(ddd_of(heads));
}

}  // namespace sddtest
