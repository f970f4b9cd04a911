#include "its/gal/NodeImage.h"

#include <gtest/gtest.h>

#include "ddd/DDD.h"

namespace {

// Node images are compared with the union of the same parts.
TEST(NodeImageTest, EqualsTheUnionOfItsParts) {
  const GDDD a = GDDD(1, 0, GDDD(2, 0));
  const GDDD b = GDDD(1, 1, GDDD(2, 1));
  its::NodeImage image(0);
  image.addArc(0, a);
  image.addArc(1, GDDD::null);
  // Two parts of one arc, as when a computed index splits its paths.
  image.add(2, GDDD(0, 2, a));
  image.add(2, GDDD(0, 2, b));
  // A rewritten value, falling on an arc already kept.
  image.add(3, GDDD(0, 0, b));
  image.add(4, GDDD::null);
  image.add(5, GDDD(0, 5, a) + GDDD(0, 6, b));
  const GDDD expected = GDDD(0, 0, a + b) + GDDD(0, 2, a + b) + GDDD(0, 5, a) + GDDD(0, 6, b);
  EXPECT_EQ(image.result(), expected);
  EXPECT_EQ(its::NodeImage(0).result(), GDDD::null);
}

}  // namespace
