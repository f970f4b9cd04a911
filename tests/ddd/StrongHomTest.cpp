/*
 * Checks that a strong homomorphism applied to a node gives the union of what its arc
 * homomorphisms give on the sons. One class takes its arc rewriting from a function, and a
 * parameterised test runs it with maps that keep, drop, shift, reorder, merge or split arcs. The
 * input and the expected union are built side by side, value by value, then the image is compared
 * with that union.
 */
#include "ddd/StrongHom.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "ddd/DDD.h"
#include "ddd/Hom.h"

namespace {

// Rewrites the top variable's arcs by a map given as a function of the value;
// what is below is kept.
class ArcMap : public StrongHom {
 public:
  ArcMap(int tag, std::function<GHom(int var, int value)> map) : tag(tag), map(std::move(map)) {}
  bool skip_variable(int var) const override { return var != 0; }
  GDDD on_one() const override { return GDDD::one; }
  GHom on_arc(int var, int value) const override { return map(var, value); }
  // Functions cannot be compared, so the tag stands for the map: different maps need different
  // tags.
  bool equals(const StrongHom& other) const override { return tag == static_cast<const ArcMap&>(other).tag; }
  size_t hash() const override { return static_cast<size_t>(tag) * 104729; }
  _GHom* clone() const override { return new ArcMap(*this); }

  const int tag;
  const std::function<GHom(int, int)> map;
};

struct ArcMapCase {
  std::string name;
  std::function<GHom(int var, int value)> map;
};

void PrintTo(const ArcMapCase& c, std::ostream* os) { *os << c.name; }

class StrongHomImage : public ::testing::TestWithParam<ArcMapCase> {};

// The image of a node is the union of the images of its arcs, whatever
// order or shape those images take.
TEST_P(StrongHomImage, IsTheUnionOfTheArcImages) {
  const GDDD below = GDDD(1, 0, GDDD(2, 1)) + GDDD(1, 3, GDDD(2, 2));
  GDDD d = GDDD::null;
  GDDD expected = GDDD::null;
  for (int v = 0; v < 5; ++v) {
    // Even values share one son and odd values have their own, so merging must unite different
    // sons: "merges pairs" sends 2 and 3 both to 2.
    const GDDD son = v % 2 == 0 ? below : GDDD(1, static_cast<DDD::val_t>(v), GDDD(2, 0));
    d = d + GDDD(0, static_cast<DDD::val_t>(v), son);
    expected = expected + GetParam().map(0, v)(son);
  }
  // Static, so each case gets a new tag and cannot be matched with an earlier case's map.
  static int tag = 0;
  EXPECT_EQ(GHom(ArcMap(++tag, GetParam().map))(d), expected);
}

// The offset is added to the value: "reverses" passes 8 - 3v, so 0 to 4 become 8, 6, 4, 2, 0.
GHom shifted(int var, int value, int by) { return GHom(var, static_cast<DDD::val_t>(value + by), GHom::id); }

INSTANTIATE_TEST_SUITE_P(
    ArcMaps, StrongHomImage,
    ::testing::Values(
        ArcMapCase{"keeps", [](int var, int v) { return shifted(var, v, 0); }},
        ArcMapCase{"shifts", [](int var, int v) { return shifted(var, v, 3); }},
        ArcMapCase{"drops odd values", [](int var, int v) { return v % 2 ? GHom(GDDD::null) : shifted(var, v, 0); }},
        ArcMapCase{"reverses", [](int var, int v) { return shifted(var, v, 8 - 3 * v); }},
        ArcMapCase{"merges all into one value", [](int var, int v) { return shifted(var, v, -v); }},
        ArcMapCase{"merges pairs", [](int var, int v) { return shifted(var, v, -(v % 2)); }},
        ArcMapCase{"two arcs per arc", [](int var, int v) { return shifted(var, v, 0) + shifted(var, v, 10); }},
        ArcMapCase{"moves below another variable",
                   [](int var, int v) { return GHom(var, 0, GHom(GDDD(7, static_cast<DDD::val_t>(v)))); }}),
    [](const ::testing::TestParamInfo<ArcMapCase>& info) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores in these names, so spaces are
      // replaced.
      for (const char c : info.param.name) name += c == ' ' ? '_' : c;
      return name;
    });

}  // namespace
