#include "its/VariableBounds.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include <sparsehash/dense_hash_map>

#include "ddd/Hash.h"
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

// One walk of the split. Each node of the set is cut once per position:
// below the variable's level nodes are kept whole, above it each node
// becomes one node per value, made of its arcs' parts of that value.
class ValueSplitter {
 public:
  // Parts of a node by value, in increasing order of value.
  template <typename Node>
  using Parts = std::vector<std::pair<int, Node>>;

  explicit ValueSplitter(const VarPath& path) : path_(path) { dddParts_.set_empty_key(~std::uint64_t{0}); }

  bool failed() const { return failed_; }

  Parts<GSDD> splitSDD(const GSDD& node, std::size_t depth) {
    if (node == GSDD::one || node == GSDD::null || depth >= path_.size()) {
      failed_ = true;
      return {};
    }
    const auto key = std::make_pair(node, depth);
    if (const auto known = sddParts_.find(key); known != sddParts_.end()) return known->second;
    // Unions merge the arcs whose sons' (or value sets') parts coincide.
    std::map<int, GSDD> parts;
    const bool atVariable = static_cast<std::int32_t>(node.get_variable()) == static_cast<std::int32_t>(path_[depth]);
    for (auto arc = node.arcs_begin(); arc != node.arcs_end() && !failed_; ++arc) {
      if (!atVariable) {
        for (const auto& [value, son] : splitSDD(arc->second, depth)) {
          GSDD& part = parts.try_emplace(value, GSDD::null).first->second;
          part = part + GSDD(node.get_variable(), *arc->first, son);
        }
      } else if (const auto* sdd = dynamic_cast<const GSDD*>(arc->first)) {
        for (const auto& [value, values] : splitSDD(*sdd, depth + 1)) {
          GSDD& part = parts.try_emplace(value, GSDD::null).first->second;
          part = part + GSDD(node.get_variable(), values, arc->second);
        }
      } else if (const auto* ddd = dynamic_cast<const DDD*>(arc->first)) {
        for (const auto& [value, values] : splitDDD(*ddd, depth + 1)) {
          GSDD& part = parts.try_emplace(value, GSDD::null).first->second;
          part = part + GSDD(node.get_variable(), DDD(values), arc->second);
        }
      } else {
        failed_ = true;
      }
    }
    return sddParts_[key] = Parts<GSDD>(parts.begin(), parts.end());
  }

  Parts<GDDD> splitDDD(const GDDD& node, std::size_t index) {
    const Span span = splitDDDNode(node, index);
    return Parts<GDDD>(dddStore_.begin() + span.first, dddStore_.begin() + span.second);
  }

 private:
  // The parts of a DDD node: a range of dddStore_.
  using Span = std::pair<std::uint32_t, std::uint32_t>;

  // One arc of a part under construction: the part's value, the arc's.
  struct PartArc {
    int part;
    GDDD::edge_t arc;
  };

  Span splitDDDNode(const GDDD& node, std::size_t index) {
    if (node == GDDD::one || node == GDDD::null || index >= path_.size()) {
      failed_ = true;
      return {0, 0};
    }
    const std::uint64_t key = (static_cast<std::uint64_t>(node.node_id()) << 16) | index;
    if (const auto known = dddParts_.find(key); known != dddParts_.end()) return known->second;
    const int var = node.get_variable();
    // This node's parts follow those of its sons.
    std::uint32_t begin = 0;
    if (static_cast<std::int32_t>(var) == static_cast<std::int32_t>(path_[index])) {
      begin = static_cast<std::uint32_t>(dddStore_.size());
      for (auto arc = node.arcs_begin(); arc != node.arcs_end(); ++arc)
        dddStore_.emplace_back(arc->first, GDDD(var, arc->first, arc->second));
    } else {
      std::vector<PartArc> arcs;
      bool whole = true;
      for (auto arc = node.arcs_begin(); arc != node.arcs_end() && !failed_; ++arc) {
        const Span sons = splitDDDNode(arc->second, index);
        for (std::uint32_t i = sons.first; i < sons.second; ++i) {
          const auto& [value, son] = dddStore_[i];
          whole = whole && son == arc->second && value == (arcs.empty() ? value : arcs.front().part);
          arcs.push_back({value, {arc->first, son}});
        }
      }
      begin = static_cast<std::uint32_t>(dddStore_.size());
      if (whole && !arcs.empty()) {
        // One value below every arc: the node is its own only part.
        dddStore_.emplace_back(arcs.front().part, node);
      } else {
        // Stable: the arcs of each part stay in increasing order.
        std::stable_sort(arcs.begin(), arcs.end(), [](const PartArc& a, const PartArc& b) { return a.part < b.part; });
        std::vector<GDDD::edge_t> partArcs;
        for (auto first = arcs.begin(); first != arcs.end();) {
          auto last = first;
          partArcs.clear();
          for (; last != arcs.end() && last->part == first->part; ++last) partArcs.push_back(last->arc);
          dddStore_.emplace_back(first->part, GDDD(var, partArcs));
          first = last;
        }
      }
    }
    const Span span{begin, static_cast<std::uint32_t>(dddStore_.size())};
    dddParts_.insert({key, span});
    return span;
  }

  const VarPath& path_;
  std::map<std::pair<GSDD, std::size_t>, Parts<GSDD>> sddParts_;
  // The walk looks up every node it meets: an open-addressed table. It keeps
  // the low bits of a hash, where the keys hold the position, the same for
  // most nodes of a walk: the keys are mixed first.
  struct KeyHash {
    std::size_t operator()(std::uint64_t key) const { return avalanche64(key); }
  };
  google::dense_hash_map<std::uint64_t, Span, KeyHash> dddParts_;
  std::vector<std::pair<int, GDDD>> dddStore_;
  bool failed_ = false;
};

}  // namespace

std::optional<std::vector<std::pair<int, State>>> splitByVariableValue(const VarPath& path, const State& states) {
  std::vector<std::pair<int, State>> parts;
  if (states == GSDD::null) return parts;
  ValueSplitter splitter(path);
  const auto split = splitter.splitSDD(states, 0);
  if (splitter.failed()) return std::nullopt;
  for (const auto& [value, part] : split) parts.emplace_back(value, part);
  return parts;
}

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
