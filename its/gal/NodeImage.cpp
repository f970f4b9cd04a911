/*
 * Tests the shape of each image to route it to the single node or the union.
 */
#include "its/gal/NodeImage.h"

namespace its {

void NodeImage::add(GDDD::val_t value, const GDDD& image) {
  if (image == GDDD::null) return;
  if (!image.is_terminal() && image.get_variable() == var_ && image.arc_count() == 1 &&
      image.arcs_begin()->first == value) {
    const GDDD& son = image.arcs_begin()->second;
    // Only the last entry can share this value, as parts of one arc come in sequence; one value
    // keeps one arc.
    if (!arcs_.empty() && arcs_.back().first == value) {
      arcs_.back().second = arcs_.back().second + son;
    } else {
      arcs_.emplace_back(value, son);
    }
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

}  // namespace its
