/*
 * Turns a set of like instances into nested composite types declared in the submodel, and returns
 * the name of the outermost one. BasicStrategy makes one level of groups, DepthRecStrategy splits
 * recursively. Groups of equal size share one type, so the positions where groups start are
 * recorded first: addStates reads them to give that type a state per start where the elements'
 * states differ. Transitions and ring synchronizations are passed up level by level under labels
 * the enclosing composite calls. Inner types are declared before the composites that name them.
 */
#include "its/scalar/RepresentationStrategy.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ddd/Check.h"
#include "its/ITSModel.h"
#include "its/Type.h"
#include "its/composite/Composite.h"
#include "its/scalar/ScalarSet.h"

namespace its {
// A width of at least 1 keeps the divisions by width_ defined.
BasicStrategy::BasicStrategy(std::shared_ptr<const ScalarSet> set, ITSModel& submodel, int width)
    : set_(std::move(set)), submodel_(submodel), width_(std::max(width, 1)) {}

int BasicStrategy::setSize() const { return static_cast<int>(set_->getSize()); }

std::string BasicStrategy::getTypeName(int k) const {
  return k == 1 ? set_->getInstance().getType()->getName() : getCompositeName(k);
}

std::string BasicStrategy::getCompositeName(int k) const {
  return set_->getInstance().getType()->getName() + "_" + std::to_string(k);
}

std::string BasicStrategy::getInstanceName(int i) const {
  return set_->getInstance().getName() + "_" + std::to_string(i);
}

int BasicStrategy::getTypeSize(const std::string& typeName) const {
  const std::string& element = set_->getInstance().getType()->getName();
  if (typeName == element) return 1;
  const std::string prefix = element + "_";
  if (typeName.size() <= prefix.size() || typeName.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::string digits = typeName.substr(prefix.size());
  // At most nine digits keep std::stoi within an int. With element type P, "P" gives 1, "P_12"
  // gives 12 and "P_x" gives -1.
  if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
    return -1;
  return std::stoi(digits);
}

void BasicStrategy::borrowElementType() {
  QV_CHECK(set_ != nullptr && set_->getInstance().getType() != nullptr);
  submodel_.borrowType(set_->getInstance().getType());
}

void BasicStrategy::groupAt(int size, int first) {
  if (size > 1) groupStarts_[size].insert(first);
}

std::string BasicStrategy::buildRepresentation() {
  borrowElementType();
  const int n = setSize();
  const int half = n / 2;
  // Capping at half leaves at least two groups from two elements up, so no group takes the name of
  // the whole set. Five elements with width 5 get width 2, hence groups of 3 and 2.
  if (width_ > half) width_ = n <= 1 ? 1 : half;
  // N / width groups of at least width elements each; the elements left over
  // go one each to the first groups, so that none is lost even when more are
  // left over than there are groups.
  const int groups = n / width_;
  // Eleven elements with width 4 make 2 groups with base 5 and extra 1, so sizes 6 and 5. An empty
  // set has no groups, and the test avoids dividing by zero.
  const int base = groups == 0 ? 1 : n / groups;
  const int extra = groups == 0 ? 0 : n % groups;
  for (int i = 0, first = 0; i < groups; ++i) {
    const int size = i < extra ? base + 1 : base;
    groupAt(size, first);
    first += size;
  }
  if (base > 1) buildComposite(base, 1, 0, false);
  if (extra != 0) buildComposite(base + 1, 1, 0, false);
  buildComposite(groups, base, extra, true);
  return getCompositeName(n);
}

// Builds the type of c * n + r elements from n instances, the first r holding c + 1 elements and
// the rest c.
void BasicStrategy::buildComposite(unsigned n, int c, int r, bool top) {
  const int count = static_cast<int>(n);
  Composite composite(getCompositeName(c * count + r));
  const auto sizeOf = [&](int i) { return i < r ? c + 1 : c; };
  for (int i = 0; i < count; ++i) composite.addInstance(getInstanceName(i), getTypeName(sizeOf(i)), submodel_);

  for (const Delegator& d : set_->getDelegators()) {
    const std::string& element = d.getName();
    // A group offers the element transition under its own name, which the
    // level above names in its parts.
    const std::string& label = top ? d.label : element;
    // A delegator for all elements becomes one synchronization with a part in each instance.
    // Otherwise each instance gets its own, so a firing picks one instance per level and ends in a
    // single element.
    if (d.all) {
      composite.addSynchronization(element, label);
      for (int i = 0; i < count; ++i) composite.addSyncPart(element, getInstanceName(i), element);
    } else {
      for (int i = 0; i < count; ++i) {
        const std::string name = element + std::to_string(i);
        composite.addSynchronization(name, label);
        composite.addSyncPart(name, getInstanceName(i), element);
      }
    }
  }

  addStates(composite, count, c, r, top);

  if (const CircularSet* circular = dynamic_cast<const CircularSet*>(set_.get())) {
    for (const CircularSync& ring : circular->getCircularSyncs()) {
      // Three instances give the pairs 0-1 and 1-2 here; the top composite adds 2-0 with the
      // suffix 2, which these names leave free.
      for (int i = 0; i + 1 < count; ++i) {
        addNeighbours(composite, ring, ring.getName() + std::to_string(i), i, sizeOf(i), i + 1, sizeOf(i + 1));
      }
      // Neighbours inside a group fire there under the synchronization's
      // label: a labelled one is offered on from the group, or pairs within a
      // group could never fire.
      if (ring.label.empty()) continue;
      for (int i = 0; i < count; ++i) {
        if (sizeOf(i) == 1) continue;
        const std::string name = ring.getName() + "_in" + std::to_string(i);
        composite.addSynchronization(name, ring.label);
        composite.addSyncPart(name, getInstanceName(i), ring.label);
      }
    }
    for (const CircularSync& ring : circular->getCircularSyncs()) {
      if (top) {
        // Closing the ring: the last instance with the first.
        addNeighbours(composite, ring, ring.getName() + std::to_string(count - 1), count - 1, sizeOf(count - 1), 0,
                      sizeOf(0));
      } else {
        // A group offers the cur side of its last element and the next side
        // of its first element, each under a label of its own.
        for (const bool cur : {true, false}) {
          const int end = cur ? count - 1 : 0;
          const std::string side = sideName(ring, cur);
          composite.addSynchronization(side, side);
          // An end instance that is itself a group is called by the same side label, and so on
          // down to the element's own cur or next labels.
          for (const std::string& l : sideLabels(ring, cur, sizeOf(end))) {
            composite.addSyncPart(side, getInstanceName(end), l);
          }
        }
      }
    }
  }

  submodel_.declareCompositeType(composite);
}

// Entries a, a, b, b of a state s are not uniform, so groups of two at 0 and 2 get the states s@0
// and s@2. Equal entries need one state whatever the start.
std::string BasicStrategy::groupState(const std::string& state, int first) const {
  const Labels& entries = set_->getStates().at(state);
  const bool uniform =
      std::all_of(entries.begin(), entries.end(), [&](const std::string& e) { return e == entries[0]; });
  return uniform ? state : state + "@" + std::to_string(first);
}

void BasicStrategy::addStates(Composite& composite, int n, int c, int r, bool top) const {
  const std::set<int> topStart{0};
  // The lookup throws std::out_of_range for a group size that groupAt has not recorded.
  const std::set<int>& starts = top ? topStart : groupStarts_.at(c * n + r);
  for (const auto& [state, entries] : set_->getStates()) {
    // A definition without entries gives the elements no state: the set has
    // no such state. A set without elements has each state it defines, the
    // one empty state.
    if (entries.empty() && n > 0) continue;
    for (const int start : starts) {
      const std::string label = top ? state : groupState(state, start);
      composite.defineState(label);
      for (int i = 0, first = start; i < n; ++i) {
        const int size = i < r ? c + 1 : c;
        // Positions past the end of the list take entry 0, so a single entry serves every element.
        const std::size_t at = static_cast<std::size_t>(first) < entries.size() ? first : 0;
        composite.updateStateDef(label, getInstanceName(i), size == 1 ? entries[at] : groupState(state, first));
        first += size;
      }
    }
  }
}

std::string BasicStrategy::sideName(const CircularSync& ring, bool cur) {
  return ring.getName() + (cur ? ".cur" : ".next");
}

Labels BasicStrategy::sideLabels(const CircularSync& ring, bool cur, int size) {
  if (size == 1) return cur ? ring.cur : ring.next;
  return {sideName(ring, cur)};
}

void BasicStrategy::addNeighbours(Composite& composite, const CircularSync& ring, const std::string& name, int from,
                                  int fromSize, int to, int toSize) const {
  composite.addSynchronization(name, ring.label);
  for (const std::string& l : sideLabels(ring, true, fromSize)) composite.addSyncPart(name, getInstanceName(from), l);
  for (const std::string& l : sideLabels(ring, false, toSize)) composite.addSyncPart(name, getInstanceName(to), l);
}

std::string DepthRecStrategy::buildRepresentation() {
  borrowElementType();
  layRec(setSize(), width_, 0, true);
  buildRec(setSize(), width_, true);
  return getCompositeName(setSize());
}

void DepthRecStrategy::layRec(int count, int width, int first, bool top) {
  if (!top) groupAt(count, first);
  // Width 1 would give one part of the same size and the recursion would not shrink, so such a
  // count stays flat, as does one smaller than the width.
  if (count < width || width == 1) return;
  // This split has to match the one in buildRec, or groups would be built whose starts are not
  // recorded. Seven elements at width 3 give parts of 3, 2 and 2.
  const int q = count / width;
  const int rem = count % width;
  const int below = std::max(1, static_cast<int>(width * factor_));
  for (int i = 0; i < width; ++i) {
    const int size = i < rem ? q + 1 : q;
    layRec(size, below, first, false);
    first += size;
  }
}

void DepthRecStrategy::buildRec(int count, int width, bool top) {
  // Parts of equal size recur, so a declared type is not built again. The top asks for the
  // composite name because for one element getTypeName gives the element type, not the composite
  // to build.
  if (submodel_.findType(top ? getCompositeName(count) : getTypeName(count)) != nullptr) return;
  if (count < width || width == 1) {
    buildComposite(static_cast<unsigned>(count), 1, 0, top);
    return;
  }
  const int q = count / width;
  const int rem = count % width;
  const int below = std::max(1, static_cast<int>(width * factor_));
  if (q > 1) buildRec(q, below, false);
  if (rem != 0) buildRec(q + 1, below, false);
  buildComposite(static_cast<unsigned>(width), q, rem, top);
}

}  // namespace its
