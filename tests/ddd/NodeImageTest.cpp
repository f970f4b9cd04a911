#include "ddd/NodeImage.h"

#include <gtest/gtest.h>

#include "ddd/DDD.h"

namespace {

// Node images are compared with the union of the same parts.
TEST(NodeImageTest, EqualsTheUnionOfItsParts) {
  const GDDD a = GDDD(1, 0, GDDD(2, 0));
  const GDDD b = GDDD(1, 1, GDDD(2, 1));
  const GDDD c = GDDD(1, 2, GDDD(2, 2));
  NodeImage image(0);
  image.add_arc(0, a);
  image.add_arc(1, GDDD::null);
  // Three parts of one arc, as when a computed index splits its paths.
  image.add(GDDD(0, 2, a));
  image.add(GDDD(0, 2, b));
  image.add(GDDD(0, 2, c));
  // A rewritten value, falling on an arc already kept.
  image.add(GDDD(0, 0, b));
  image.add(GDDD::null);
  image.add(GDDD(0, 5, a) + GDDD(0, 6, b));
  // Values rewritten in increasing order, then back below the last one.
  image.add_arc(7, c);
  image.add_arc(8, a);
  image.add_arc(7, a);
  const GDDD expected =
      GDDD(0, 0, a + b) + GDDD(0, 2, a + b + c) + GDDD(0, 5, a) + GDDD(0, 6, b) + GDDD(0, 7, a + c) + GDDD(0, 8, a);
  EXPECT_EQ(image.result(), expected);
  EXPECT_EQ(NodeImage(0).result(), GDDD::null);
}

// The images of the sons are made between two arcs of the node's image, and
// may push and move the arc stack the image keeps its arcs on.
TEST(NodeImageTest, KeepsItsArcsWhileTheImagesOfItsSonsAreMade) {
  const auto wide = [](int var, int from) {
    NodeImage image(var);
    for (int v = 0; v < 5000; ++v) image.add_arc(static_cast<GDDD::val_t>(v), GDDD(var - 1, from + v));
    return image.result();
  };
  NodeImage image(9);
  image.add_arc(0, GDDD::one);
  image.add_arc(1, wide(8, 0));
  // The same value again: its son is united with one made meanwhile.
  image.add_arc(1, wide(8, 1));
  image.add_arc(2, wide(8, 2));
  GDDD expected = GDDD(9, 0) + GDDD(9, 2, wide(8, 2));
  for (int from = 0; from < 2; ++from) expected = expected + GDDD(9, 1, wide(8, from));
  EXPECT_EQ(image.result(), expected);
}

}  // namespace
