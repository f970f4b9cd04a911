#include "ddd/NodeImage.h"

#include <utility>
#include <vector>

#include "ddd/DDDNode.h"

void NodeImage::add_arc(GDDD::val_t value, const GDDD& son) {
  if (son == GDDD::null) return;
  if (arc_count_ == 0 || arcs_[arc_count_ - 1].first < value) {
    arcs_.push(value, son);
    ++arc_count_;
  } else if (arcs_[arc_count_ - 1].first == value) {
    // The union may push on the arc stack and move it: the last arc is read
    // before it and found again after it.
    const GDDD kept = arcs_[arc_count_ - 1].second;
    const GDDD united = kept + son;
    arcs_[arc_count_ - 1].second = united;
  } else {
    others_.push(GDDD(var_, value, son));
  }
}

void NodeImage::add(const GDDD& image) {
  if (image == GDDD::null) return;
  if (!image.is_terminal() && image.get_variable() == var_ && image.arc_count() == 1) {
    add_arc(image.arcs_begin()->first, image.arcs_begin()->second);
  } else {
    others_.push(image);
  }
}

GDDD NodeImage::result() {
  const GDDD kept = arc_count_ == 0 ? GDDD::null : _GDDD::make_node(var_, &arcs_[0], arc_count_);
  const auto others = others_.items();
  if (others.empty()) return kept;
  std::vector<GDDD> operands(others.begin(), others.end());
  operands.push_back(kept);
  return union_of_all(std::move(operands));
}
