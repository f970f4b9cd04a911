#pragma once
// The steps the DDD fixpoint (ddd/Fixpoint.h) and the SDD fixpoint
// (ddd/SFixpoint.h) take alike, written once over the handle types: Handle is
// the diagram handle (GDDD, GSDD), Counted its counted form (DDD, SDD), which
// keeps a partial result alive across a collection, HomHandle the
// homomorphism handle (GHom, GShom).

#include <set>
#include <vector>

#include "ddd/FixpointControl.h"

// The pieces of the shape id + X with X = C after A (form CA, C a selector)
// or X = A after C (form AC), A a sum and C a selector that touches known
// variables.
template <typename HomHandle, typename Sum>
struct SelectorSumShape {
  bool selector_first = false;  // form AC
  HomHandle selector;
  const Sum* sum = nullptr;
};

// Fills shape and answers true when h has the shape above; Sum and Compose
// are the node classes of sums and compositions.
template <typename Compose, typename HomHandle, typename Sum>
bool match_selector_sum(const HomHandle& h, SelectorSumShape<HomHandle, Sum>& shape) {
  const auto* add = dynamic_cast<const Sum*>(h.node());
  if (add == nullptr || add->terms.size() != 2) return false;
  HomHandle other;
  if (add->terms[0] == HomHandle::id) {
    other = add->terms[1];
  } else if (add->terms[1] == HomHandle::id) {
    other = add->terms[0];
  } else {
    return false;
  }
  const auto* compose = dynamic_cast<const Compose*>(other.node());
  if (compose == nullptr) return false;
  const HomHandle& left = compose->left;
  const HomHandle& right = compose->right;
  if (left.is_selector() && dynamic_cast<const Sum*>(right.node()) != nullptr) {
    shape = {false, left, static_cast<const Sum*>(right.node())};
  } else if (!left.is_selector() && right.is_selector() && dynamic_cast<const Sum*>(left.node()) != nullptr) {
    shape = {true, right, static_cast<const Sum*>(left.node())};
  } else {
    return false;
  }
  return !shape.selector.touched_variables().empty();
}

// Applies arg until the set no longer changes, asking the observer and the
// collector after every iteration.
template <typename Counted, typename HomHandle, typename Handle>
Handle iterate_to_fixpoint(const HomHandle& arg, bool can_garbage, const Handle& d) {
  Counted cur(d);
  Counted prev;
  do {
    prev = cur;
    cur = arg(cur);
    if (fixpointLoopCheck(can_garbage, prev, cur)) break;
    fixpointCollectionStep(can_garbage);
  } while (cur != prev);
  return cur;
}

// self applied to every son of d, in arc order, each image counted.
template <typename Counted, typename HomHandle, typename Handle>
std::vector<Counted> counted_son_images(const HomHandle& self, const Handle& d) {
  std::vector<Counted> images;
  images.reserve(d.arc_count());
  for (auto arc = d.arcs_begin(); arc != d.arcs_end(); ++arc) images.emplace_back(self(arc->second));
  return images;
}

// Union of counted partial results.
template <typename Handle, typename Counted>
Handle union_of_counted(const std::vector<Counted>& kept) {
  std::set<Handle> operands(kept.begin(), kept.end());
  return union_of(operands);
}
