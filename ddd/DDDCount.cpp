// Counting the paths, the unfolded size and the nodes of DDDs, and walking paths.

#include <set>

#include <sparsehash/sparse_hash_map>

#include "ddd/DDD.h"

namespace {

using count_memo = google::sparse_hash_map<GDDD, long double, std::hash<GDDD>>;

// One routine for both counters: `addend` is added for every arc.
class path_counter {
 public:
  explicit path_counter(int addend) : addend(addend) {}

  // Depth-first over shared nodes, each computed once per memo. For a chain of two arcs ending in
  // one, addend 0 gives 1 and addend 1 gives 1 + (1 + 1) = 3.
  long double count(const GDDD& d) {
    if (d == GDDD::one) return 1;
    if (d == GDDD::null || d == GDDD::top) return 0;
    auto found = memo.find(d);
    if (found != memo.end()) return found->second;
    long double s = 0;
    for (const DDD::edge_t* arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
      s = (addend + count(arc->second)) + s;
    }
    // Looked up afresh, as the recursive calls above insert into the memo and may rehash it.
    memo[d] = s;
    return s;
  }

  void clear() { memo.clear(); }

 private:
  int addend;
  count_memo memo;
};

path_counter& state_counter() {
  static path_counter counter(0);
  return counter;
}

path_counter& unfolded_size_counter() {
  static path_counter counter(1);
  return counter;
}

// Expects a non-terminal: a terminal has no arcs, so fn would never run. Each push is popped
// again, leaving the caller's prefix as it was.
void walk_paths(const GDDD& d, const GDDD::path_callback& fn, std::vector<DDD::val_t>& path) {
  for (const DDD::edge_t* arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
    path.push_back(arc->first);
    if (arc->second.is_terminal()) {
      fn(path);
    } else {
      walk_paths(arc->second, fn, path);
    }
    path.pop_back();
  }
}

}  // namespace

long double GDDD::count_states() const { return state_counter().count(*this); }

long double GDDD::count_unfolded_size() const { return unfolded_size_counter().count(*this); }

// A collection hands freed ids out again, so an entry kept across one could answer for a different
// node.
void GDDD::clear_count_memos() {
  state_counter().clear();
  unfolded_size_counter().clear();
}

// Terminals reached count too, so a terminal alone gives 1.
int GDDD::node_count() const {
  std::set<GDDD> visited{*this};
  std::vector<GDDD> pending{*this};
  int count = 0;
  while (!pending.empty()) {
    const GDDD d = pending.back();
    pending.pop_back();
    ++count;
    for (const edge_t* arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) {
      // Marked when pushed, not when popped, so a son shared by several parents is counted once.
      if (visited.insert(arc->second).second) pending.push_back(arc->second);
    }
  }
  return count;
}

void GDDD::for_each_path(const path_callback& fn) const {
  std::vector<val_t> path;
  for_each_path(fn, path);
}

// Values already in path precede those of each path reported.
void GDDD::for_each_path(const path_callback& fn, std::vector<val_t>& path) const {
  if (is_terminal()) {
    fn(path);
  } else {
    walk_paths(*this, fn, path);
  }
}
