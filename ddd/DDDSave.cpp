/*
 * Writes diagrams as text in which nodes refer to their sons by number, and builds them again from
 * it. Saving first lists the nodes reachable from the whole list, so a node shared by several
 * diagrams is written once, then prints them in that order. Loading goes through the lines in
 * turn, keeping a table from number to diagram; as sons come first, each node can be built as soon
 * as its line is read. Parsing failures go through one function that throws.
 */
#include "ddd/DDDSave.h"

#include <charconv>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "ddd/DDD.h"
#include "ddd/DDDNode.h"

namespace {

// Lists every node below the roots once, sons before their parents.
class node_lister {
 public:
  void add(const GDDD& root) {
    // A root met below an earlier one already has its final number.
    if (index.count(root) != 0) return;
    // (node, next arc to visit): a depth-first post order without recursion.
    std::vector<std::pair<GDDD, std::uint32_t>> pending{{root, 0}};
    // The 0 only marks the node as met, so a shared son is pushed once; its real number comes when
    // it leaves the stack.
    index.emplace(root, 0);
    while (!pending.empty()) {
      auto& [node, next] = pending.back();
      if (next < node.arc_count()) {
        const GDDD son = node.arcs_begin()[next++].second;
        // emplace_back may move the elements of pending and leave node and next dangling: son is a
        // copy, next was advanced before, and the loop fetches both again.
        if (index.emplace(son, 0).second) pending.emplace_back(son, 0);
        continue;
      }
      index[node] = nodes.size();
      nodes.push_back(node);
      pending.pop_back();
    }
  }

  std::vector<GDDD> nodes;
  std::unordered_map<GDDD, std::size_t> index;
};

[[noreturn]] void malformed(const std::string& what) {
  throw std::runtime_error("load_ddd_list: malformed input: " + what);
}

std::string read_word(std::istream& is, const char* expected) {
  std::string word;
  if (!(is >> word)) malformed(std::string("missing ") + expected);
  return word;
}

template <typename Int>
Int parse_int(const std::string& word, const char* what) {
  Int value{};
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  // The whole word must be used: "12x" stops at x, and a number too large for Int sets ec.
  if (ec != std::errc() || ptr != end) malformed(std::string("bad ") + what + " \"" + word + "\"");
  return value;
}

// An unsigned decimal number that may be followed directly by other text, as
// the index of a node line is followed by "[".
std::uint64_t read_index(std::istream& is, const char* what) {
  is >> std::ws;
  const int next = is.peek();
  // Reading into an unsigned type would accept "-1" and wrap it, so the first character must be a
  // digit; end of input fails here too.
  if (next < '0' || next > '9') malformed(std::string("missing ") + what);
  std::uint64_t value = 0;
  if (!(is >> value)) malformed(std::string("bad ") + what);
  return value;
}

}  // namespace

void save_ddd_list(std::ostream& os, const std::vector<DDD>& list) {
  node_lister lister;
  for (const DDD& d : list) lister.add(d);
  os << lister.nodes.size() << std::endl;
  for (std::size_t i = 0; i < lister.nodes.size(); ++i) {
    const GDDD& node = lister.nodes[i];
    // Node 2 on variable 5, with arc 1 to node 0 and arc 3 to node 1, gives "2[ 5 1 0 3 1 ]".
    os << i;
    if (node == GDDD::one) {
      os << " one";
    } else if (node == GDDD::null) {
      os << " null";
    } else if (node == GDDD::top) {
      os << " top";
    } else {
      os << "[ " << node.get_variable();
      for (const DDD::edge_t* arc = node.arcs_begin(); arc != node.arcs_end(); ++arc) {
        os << " " << arc->first << " " << lister.index[arc->second];
      }
      os << " ]";
    }
    os << std::endl;
  }
  os << std::endl;
  os << "Saved:";
  for (const DDD& d : list) os << " " << lister.index[d];
  os << std::endl;
}

void load_ddd_list(std::istream& is, std::vector<DDD>& list) {
  const std::uint64_t count = read_index(is, "node count");
  // Filled as lines are read, so a count larger than the text costs nothing.
  std::unordered_map<std::uint64_t, GDDD> table;
  std::vector<DDD::edge_t> arcs;
  for (std::uint64_t line = 0; line < count; ++line) {
    const std::uint64_t e = read_index(is, "node index");
    if (e >= count) malformed("node index " + std::to_string(e) + " not below the node count");
    // As many lines as count, with distinct numbers below it, define each number once, so a saved
    // index not found later can only be too large.
    if (table.count(e) != 0) malformed("node " + std::to_string(e) + " defined twice");
    const std::string word = read_word(is, "node description");
    if (word == "one") {
      table.emplace(e, GDDD::one);
    } else if (word == "null") {
      table.emplace(e, GDDD::null);
    } else if (word == "top") {
      table.emplace(e, GDDD::top);
    } else if (word == "[") {
      const int var = parse_int<std::int32_t>(read_word(is, "variable"), "variable");
      arcs.clear();
      for (std::string value_word = read_word(is, "\"]\""); value_word != "]"; value_word = read_word(is, "\"]\"")) {
        const auto value = parse_int<DDD::val_t>(value_word, "arc value");
        if (!arcs.empty() && value <= arcs.back().first) malformed("arc values not strictly increasing");
        const auto son_index = parse_int<std::uint64_t>(read_word(is, "son index"), "son index");
        auto son = table.find(son_index);
        // Refusing forward references also rules out cycles.
        if (son == table.end()) malformed("son " + std::to_string(son_index) + " not defined before its parent");
        if (son->second == GDDD::null) malformed("arc to the empty set");
        if (arcs.size() == _GDDD::max_arcs) malformed("more than " + std::to_string(_GDDD::max_arcs) + " arcs");
        arcs.emplace_back(value, son->second);
      }
      table.emplace(e, GDDD(var, arcs));
    } else {
      malformed("unknown node description \"" + word + "\"");
    }
  }
  if (read_word(is, "\"Saved:\"") != "Saved:") malformed("missing \"Saved:\"");
  // Results gather here first: a bad index throws before the caller's list is touched.
  std::vector<GDDD> loaded;
  loaded.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::uint64_t k = read_index(is, "saved index");
    auto found = table.find(k);
    if (found == table.end()) malformed("saved index " + std::to_string(k) + " not below the node count");
    loaded.push_back(found->second);
  }
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = loaded[i];
}
