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

}  // namespace
