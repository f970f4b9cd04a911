#include "ddd/NodeImage.h"

void NodeImage::add_arc(GDDD::val_t value, const GDDD& son) {
  if (son == GDDD::null) return;
  if (arcs_.empty() || arcs_.back().first < value) {
    arcs_.emplace_back(value, son);
  } else if (arcs_.back().first == value) {
    arcs_.back().second = arcs_.back().second + son;
  } else {
    others_.insert(GDDD(var_, value, son));
  }
}

void NodeImage::add(const GDDD& image) {
  if (image == GDDD::null) return;
  if (!image.is_terminal() && image.get_variable() == var_ && image.arc_count() == 1) {
    add_arc(image.arcs_begin()->first, image.arcs_begin()->second);
  } else {
    others_.insert(image);
  }
}

GDDD NodeImage::result() {
  const GDDD kept(var_, arcs_);
  if (others_.empty()) return kept;
  others_.insert(kept);
  return union_of(others_);
}
