#include "its/VariableBounds.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "ddd/SDD.h"
#include "its/ITSModel.h"

namespace its {
namespace {

struct VisitHash {
  std::size_t operator()(const std::pair<GDDD, std::size_t>& v) const {
    return std::hash<GDDD>()(v.first) * 31 + v.second;
  }
};

// One walk. A node is visited once per position along the path: the same
// node can stand at several depths (or DDD indices) of one set, and what it
// contributes depends on the position it is met at.
class ValueCollector {
 public:
  explicit ValueCollector(const VarPath& path) : path_(path) {}

  void collectSDD(const GSDD& node, std::size_t depth) {
    if (node == GSDD::one || node == GSDD::null || depth >= path_.size()) {
      warnNotFound();
      return;
    }
    if (!visitedSDD_.insert({node, depth}).second) return;
    if (static_cast<std::int32_t>(node.get_variable()) != static_cast<std::int32_t>(path_[depth])) {
      for (auto arc = node.arcs_begin(); arc != node.arcs_end(); ++arc) collectSDD(arc->second, depth);
      return;
    }
    for (auto arc = node.arcs_begin(); arc != node.arcs_end(); ++arc) {
      const DataSet& values = *arc->first;
      if (const auto* sdd = dynamic_cast<const GSDD*>(&values)) {
        collectSDD(*sdd, depth + 1);
      } else if (const auto* ddd = dynamic_cast<const DDD*>(&values)) {
        collectDDD(*ddd, depth + 1);
      } else if (warn_) {
        std::string type = typeid(values).name();
        if (!type.empty() && type[0] == '*') type.erase(0, 1);
        std::cerr << "Warning : unknown referenced dataset type on arc, node count is inacurate" << std::endl;
        std::cerr << "Read type :" << type << std::endl;
        warn_ = false;
      }
    }
  }

  void collectDDD(const GDDD& node, std::size_t index) {
    if (node == GDDD::one || node == GDDD::null || index >= path_.size()) {
      if (warn_) {
        std::cerr << "Warning : variable not found when computing bounds." << std::endl;
        std::cerr << "Current index : " << index << "var index : [";
        for (std::uint64_t p : path_) std::cerr << p << ",";
        std::cerr << "]" << std::endl;
        warn_ = false;
      }
      return;
    }
    if (!visitedDDD_.insert({node, index}).second) return;
    if (static_cast<std::int32_t>(node.get_variable()) == static_cast<std::int32_t>(path_[index])) {
      for (auto arc = node.arcs_begin(); arc != node.arcs_end(); ++arc) values_.insert(arc->first);
      return;
    }
    for (auto arc = node.arcs_begin(); arc != node.arcs_end(); ++arc) collectDDD(arc->second, index);
  }

  // The values met, as the DDD of one variable 0 with an arc per value.
  DDD values() const {
    DDD values(GDDD::null);
    for (DDD::val_t v : values_) values = values + GDDD(0, v, GDDD::one);
    return values;
  }

 private:
  void warnNotFound() {
    if (!warn_) return;
    std::cerr << "Warning : variable not found when computing bounds." << std::endl;
    warn_ = false;
  }

  const VarPath& path_;
  std::set<std::pair<GSDD, std::size_t>> visitedSDD_;
  // Walks of large diagrams meet most of their nodes once: a hashed set.
  std::unordered_set<std::pair<GDDD, std::size_t>, VisitHash> visitedDDD_;
  std::set<DDD::val_t> values_;
  bool warn_ = true;
};

}  // namespace

DDD collectVariableValues(const VarPath& path, const State& states) {
  ValueCollector collector(path);
  collector.collectSDD(states, 0);
  return collector.values();
}

std::pair<int, int> ITSModel::getVariableBounds(const std::string& var, const State& states) const {
  VarPath path;
  instanceType().getVarPath(path, var);
  const DDD values = collectVariableValues(path, states);
  if (values == GDDD::null) {
    std::cerr << "Error handling bounds for variable " << var << std::endl;
    return {1, -1};
  }
  int min = values.arcs_begin()->first;
  int max = min;
  for (auto arc = values.arcs_begin(); arc != values.arcs_end(); ++arc) {
    min = std::min<int>(min, arc->first);
    max = std::max<int>(max, arc->first);
  }
  return {min, max};
}

}  // namespace its
