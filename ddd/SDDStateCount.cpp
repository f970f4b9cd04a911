/*
 * Counts the states of an SDD by adding, over its arcs, the size of the value set times the count
 * of the son, memoised by node.
 */
#include <cstddef>

#include <sparsehash/sparse_hash_map>

#include "ddd/Hash.h"
#include "ddd/SDD.h"

namespace {

struct node_address_hash {
  std::size_t operator()(const GSDD& g) const { return pointer_hash(g.node()); }
};

using state_count_memo_t = google::sparse_hash_map<GSDD, long double, node_address_hash>;

state_count_memo_t& state_count_memo() {
  static state_count_memo_t memo;
  return memo;
}

}  // namespace

long double GSDD::count_states() const {
  if (*this == one) return 1;
  if (*this == null || *this == top) return 0;
  state_count_memo_t& memo = state_count_memo();
  auto found = memo.find(*this);
  if (found != memo.end()) return found->second;
  long double sum = 0;
  for (const_iterator arc = arcs_begin(); arc != arcs_end(); ++arc) {
    // A nested SDD value set counts through this same memo.
    sum += arc->first->cardinality() * arc->second.count_states();
  }
  // Needs a fresh lookup, since the recursive calls may have grown the table and invalidated
  // found.
  memo[*this] = sum;
  return sum;
}

std::size_t GSDD::state_count_memo_size() { return state_count_memo().size(); }

// The keys hold no counted reference, so the memo must be emptied before a collection frees their
// nodes.
void GSDD::clear_state_count_memo() { state_count_memo().clear(); }
