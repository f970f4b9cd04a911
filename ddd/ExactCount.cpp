#include "ddd/ExactCount.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "ddd/DDD.h"
#include "ddd/IntDataSet.h"
#include "ddd/SDD.h"

namespace {

GDDD::id_t node_key(const GDDD& d) { return d.node_id(); }
const void* node_key(const GSDD& s) { return s.node(); }
bool is_terminal(const GDDD& d) { return d.is_terminal(); }
bool is_terminal(const GSDD& s) { return s == GSDD::one || s == GSDD::null || s == GSDD::top; }

// Counts of diagrams with a hundred thousand levels run to thousands of digits,
// so a node's count is dropped once every arc that leads to it has been
// summed, and the walk keeps its own stack instead of recursing level by level.
template <typename Diagram>
class PathCounter {
 public:
  using arc_t = typename Diagram::edge_t;
  // add_weighted(sum, arc, count): adds count times the number of values the
  // arc stands for to sum.
  template <typename AddWeighted>
  mpz_class count(const Diagram& root, AddWeighted add_weighted) {
    if (is_terminal(root)) return root == Diagram::one ? 1 : 0;
    countParents(root);
    const mpz_class one = 1;
    std::vector<Frame> stack{{root, root.arcs_begin(), 0}};
    while (true) {
      Frame& top = stack.back();
      if (top.arc != top.node.arcs_end()) {
        const arc_t& arc = *top.arc++;
        const Diagram& son = arc.second;
        if (is_terminal(son)) {
          if (son == Diagram::one) add_weighted(top.sum, arc, one);
          continue;
        }
        const auto counted = nodes_.find(key(son));
        if (counted->second.done) {
          add_weighted(top.sum, arc, counted->second.count);
          if (--counted->second.arcsLeft == 0) nodes_.erase(counted);
        } else {
          --top.arc;  // summed once the son is counted
          stack.push_back({son, son.arcs_begin(), 0});
        }
        continue;
      }
      Frame finished = std::move(stack.back());
      stack.pop_back();
      if (stack.empty()) return finished.sum;
      Node& counted = nodes_.find(key(finished.node))->second;
      counted.count = std::move(finished.sum);
      counted.done = true;
    }
  }

 private:
  struct Frame {
    Diagram node;
    const arc_t* arc;
    mpz_class sum;
  };
  // A node below the root: the arcs that lead to it and are not summed yet,
  // and its count once its sons are counted.
  struct Node {
    std::size_t arcsLeft = 0;
    bool done = false;
    mpz_class count;
  };
  using key_t = decltype(node_key(std::declval<Diagram>()));

  static key_t key(const Diagram& d) { return node_key(d); }

  void countParents(const Diagram& root) {
    std::vector<Diagram> pending{root};
    while (!pending.empty()) {
      const Diagram d = pending.back();
      pending.pop_back();
      for (const arc_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
        if (is_terminal(a->second)) continue;
        if (nodes_[key(a->second)].arcsLeft++ == 0) pending.push_back(a->second);
      }
    }
  }

  std::unordered_map<key_t, Node> nodes_;
};

// The number of values an SDD arc stands for.
mpz_class arc_weight(const GSDD::edge_t& arc) {
  const DataSet& values = *arc.first;
  if (const auto* d = dynamic_cast<const DDD*>(&values)) return exact_state_count(*d);
  if (const auto* nested = dynamic_cast<const GSDD*>(&values)) return exact_state_count(*nested);
  // Integer sets are small enough for the long double count to be exact.
  QV_CHECK(dynamic_cast<const IntDataSet*>(&values) != nullptr);
  return mpz_class(static_cast<unsigned long>(values.cardinality()));
}

}  // namespace

mpz_class exact_state_count(const GDDD& d) {
  return PathCounter<GDDD>().count(d, [](mpz_class& sum, const GDDD::edge_t&, const mpz_class& n) { sum += n; });
}

mpz_class exact_state_count(const GSDD& s) {
  return PathCounter<GSDD>().count(
      s, [](mpz_class& sum, const GSDD::edge_t& arc, const mpz_class& n) { sum += arc_weight(arc) * n; });
}
