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
  // weight(arc): the number of values the arc stands for.
  template <typename Weight>
  mpz_class count(const Diagram& root, Weight weight) {
    if (is_terminal(root)) return root == Diagram::one ? 1 : 0;
    countParents(root);
    std::vector<Frame> stack{{root, root.arcs_begin(), 0}};
    while (true) {
      Frame& top = stack.back();
      if (top.arc != top.node.arcs_end()) {
        const arc_t& arc = *top.arc++;
        const Diagram& son = arc.second;
        if (is_terminal(son)) {
          if (son == Diagram::one) top.sum += weight(arc);
        } else if (auto done = counts_.find(key(son)); done != counts_.end()) {
          top.sum += weight(arc) * done->second.count;
          release(done);
        } else {
          --top.arc;  // summed once the son is counted
          stack.push_back({son, son.arcs_begin(), 0});
        }
        continue;
      }
      Frame finished = std::move(stack.back());
      stack.pop_back();
      if (stack.empty()) return finished.sum;
      counts_.emplace(key(finished.node), Pending{std::move(finished.sum), parents_.at(key(finished.node))});
    }
  }

 private:
  struct Frame {
    Diagram node;
    const arc_t* arc;
    mpz_class sum;
  };
  struct Pending {
    mpz_class count;
    std::size_t arcsLeft;
  };
  using key_t = decltype(node_key(std::declval<Diagram>()));

  static key_t key(const Diagram& d) { return node_key(d); }

  // The number of arcs that lead to each node below the root.
  void countParents(const Diagram& root) {
    std::vector<Diagram> pending{root};
    while (!pending.empty()) {
      const Diagram d = pending.back();
      pending.pop_back();
      for (const arc_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
        if (is_terminal(a->second)) continue;
        if (parents_[key(a->second)]++ == 0) pending.push_back(a->second);
      }
    }
  }

  void release(typename std::unordered_map<key_t, Pending>::iterator done) {
    if (--done->second.arcsLeft == 0) counts_.erase(done);
  }

  std::unordered_map<key_t, std::size_t> parents_;
  std::unordered_map<key_t, Pending> counts_;
};

}  // namespace

mpz_class exact_state_count(const GDDD& d) {
  return PathCounter<GDDD>().count(d, [](const GDDD::edge_t&) { return 1ul; });
}

mpz_class exact_state_count(const GSDD& s) {
  return PathCounter<GSDD>().count(s, [](const GSDD::edge_t& arc) -> mpz_class {
    const DataSet& values = *arc.first;
    if (const auto* d = dynamic_cast<const DDD*>(&values)) return exact_state_count(*d);
    if (const auto* nested = dynamic_cast<const GSDD*>(&values)) return exact_state_count(*nested);
    // Integer sets are small enough for the long double count to be exact.
    QV_CHECK(dynamic_cast<const IntDataSet*>(&values) != nullptr);
    return mpz_class(static_cast<unsigned long>(values.cardinality()));
  });
}
