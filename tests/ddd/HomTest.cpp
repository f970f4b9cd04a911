// Handles, canonisation, memoised application and collection of DDD homomorphisms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "ddd/DED.h"
#include "ddd/FixObserver.h"
#include "ddd/GarbageCollector.h"
#include "ddd/Hom.h"
#include "ddd/HomConstant.h"
#include "ddd/StrongHom.h"
#include "ddd/VarHom.h"
#include "tests/ddd/HomTestUtil.h"

namespace {

// Copies its argument and counts how often it is evaluated.
class CountingHom : public StrongHom {
 public:
  explicit CountingHom(int tag) : tag(tag) {}
  GDDD on_one() const override { return GDDD::one; }
  GHom on_arc(int var, int value) const override { return GHom(var, value, GHom(this)); }
  bool equals(const StrongHom& other) const override { return tag == static_cast<const CountingHom&>(other).tag; }
  size_t hash() const override { return static_cast<size_t>(tag) * 7919; }
  _GHom* clone() const override { return new CountingHom(*this); }
  GDDD eval(const GDDD& d) const override {
    ++evaluations;
    return StrongHom::eval(d);
  }
  void print(std::ostream& os) const override { os << "counting" << tag; }

  const int tag;
  static int evaluations;
};
int CountingHom::evaluations = 0;

GDDD chain(int a, int b) { return GDDD(1, static_cast<DDD::val_t>(a), GDDD(2, static_cast<DDD::val_t>(b))); }

std::string text(const GHom& h) {
  std::ostringstream os;
  os << h;
  return os.str();
}

TEST(HomHandles, IdentityIsCountedImmediateAndReturnsItsArgument) {
  EXPECT_EQ(GHom::id.reference_count(), 1);
  EXPECT_EQ(GHom(), GHom::id);
  const size_t memo = GHom::eval_cache_size();
  for (const GDDD& d : {GDDD::null, GDDD::one, GDDD::top, chain(1, 2)}) EXPECT_EQ(GHom::id(d), d);
  EXPECT_EQ(GHom::eval_cache_size(), memo);
  EXPECT_EQ(text(GHom::id), "Id");
}

TEST(HomHandles, EqualHomsShareOneObjectButUseUpStamps) {
  const GHom a = varEqConst(3, 4);
  const uint64_t before = _GHom::creation_counter;
  const GHom b = varEqConst(3, 4);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.node(), b.node());
  EXPECT_EQ(_GHom::creation_counter, before + 1);
  EXPECT_NE(a, varEqConst(3, 5));
}

TEST(HomHandles, SetsListNewestFirst) {
  const GHom h1 = varEqConst(40, 1);
  const GHom h2 = varEqConst(40, 2);
  const GHom h3 = varEqConst(40, 3);
  const std::set<GHom> homs{h2, h1, h3};
  EXPECT_THAT(std::vector<GHom>(homs.begin(), homs.end()), testing::ElementsAre(h3, h2, h1));
}

TEST(HomHandles, CountedHandlesAddAndRemoveReferences) {
  const GHom h = varEqConst(41, 1);
  EXPECT_EQ(h.reference_count(), 0);
  {
    Hom counted(h);
    Hom copy(counted);
    EXPECT_EQ(h.reference_count(), 2);
    const Hom& same = copy;
    copy = same;
    EXPECT_EQ(h.reference_count(), 2);
    copy = GHom::id;
    EXPECT_EQ(h.reference_count(), 1);
  }
  EXPECT_EQ(h.reference_count(), 0);
}

TEST(HomApplication, TerminalsAndSkippedNodes) {
  const GHom h(CountingHom(1));
  CountingHom::evaluations = 0;
  EXPECT_EQ(h(GDDD::null), GDDD::null);
  EXPECT_EQ(h(GDDD::top), GDDD::top);
  EXPECT_EQ(CountingHom::evaluations, 0);
  EXPECT_EQ(h(GDDD::one), GDDD::one);
  EXPECT_EQ(CountingHom::evaluations, 1);

  // varEqConst skips variable 1: the node is rebuilt from its sons' images,
  // arcs whose image is empty are dropped, the others keep their values.
  const GDDD d = chain(1, 5) + chain(3, 7) + chain(2, 5);
  EXPECT_EQ(varEqConst(2, 5)(d), chain(1, 5) + chain(2, 5));
  EXPECT_EQ(varEqConst(2, 6)(d), GDDD::null);
  // A son that loses some of its arcs changes the node; when every son is its
  // own image, so is the node.
  const GDDD kept = chain(1, 5) + chain(3, 5);
  EXPECT_EQ(varEqConst(2, 5)(kept + chain(1, 6)), kept);
  EXPECT_EQ(varEqConst(2, 5)(kept), kept);
}

// A selector of the bottom variable skips every node above it: runs of
// single-arc nodes are rebuilt above their ends' images, also where a node of
// a run is reached from another parent, or was met on its own before.
TEST(HomApplication, SkippedRunsOfSingleArcNodes) {
  const std::vector<int> vars = {1, 2, 3, 4, 5};
  const std::vector<StateSet> cases = {
      {{1, 1, 1, 1, 1}},
      {{1, 7, 7, 7, 1}, {2, 7, 7, 7, 2}, {3, 8, 7, 7, 1}},
      {{1, 2, 3, 4, 1}, {1, 2, 3, 4, 2}, {5, 3, 3, 4, 1}, {6, 2, 3, 4, 2}},
      {{1, 1, 1, 1, 1}, {1, 1, 2, 1, 1}, {1, 1, 2, 2, 2}, {2, 1, 2, 1, 1}},
  };
  for (const StateSet& states : cases) {
    for (const int value : {1, 2, 3}) {
      SCOPED_TRACE(testing::PrintToString(states) + " var 5 = " + std::to_string(value));
      StateSet expected;
      for (const State& s : states) {
        if (s[4] == value) expected.insert(s);
      }
      const GHom select = varEqConst(5, value);
      const GDDD d = to_ddd(vars, states);
      // A node inside the runs, memoised on its own first.
      const GDDD inner = d.arcs_begin()->second.arcs_begin()->second;
      StateSet inner_expected;
      for (const State& s : to_states(inner)) {
        if (s[2] == value) inner_expected.insert(s);
      }
      EXPECT_EQ(to_states(select(inner)), inner_expected);
      EXPECT_EQ(to_states(select(d)), expected);
    }
  }
}

// A run longer than one walk goes is walked in pieces and rebuilt whole.
TEST(HomApplication, LongRunsOfSkippedNodes) {
  GDDD d = GDDD(0, 1, GDDD::one) + GDDD(0, 2, GDDD::one);
  GDDD expected(0, 2, GDDD::one);
  for (int var = 1; var <= 150; ++var) {
    const auto value = static_cast<DDD::val_t>(var % 7);
    d = GDDD(var, value, d);
    expected = GDDD(var, value, expected);
  }
  EXPECT_EQ(varEqConst(0, 2)(d), expected);
  EXPECT_EQ(varEqConst(0, 2)(expected), expected);
  EXPECT_EQ(varEqConst(0, 3)(d), GDDD::null);
}

TEST(HomApplication, ImmediateHomsSeeEveryArgument) {
  const GDDD d = chain(1, 2);
  const GHom constant(d);
  EXPECT_EQ(constant(GDDD::null), GDDD::null);
  EXPECT_EQ(constant(GDDD::top), d);
  EXPECT_EQ(constant(chain(4, 4)), d);
  EXPECT_EQ(GHom(GDDD::null)(d), GDDD::null);
}

TEST(HomApplication, SecondApplicationIsMemoised) {
  const GHom h(CountingHom(2));
  const GDDD d = chain(1, 2) + chain(3, 4);
  CountingHom::evaluations = 0;
  EXPECT_EQ(h(d), d);
  const int first = CountingHom::evaluations;
  EXPECT_GT(first, 0);
  EXPECT_EQ(h(d), d);
  EXPECT_EQ(CountingHom::evaluations, first);
}

TEST(HomApplication, ThroughTheOperationCache) {
  const GHom h = varEqConst(2, 4);
  const GDDD d = chain(1, 4) + chain(2, 3);
  EXPECT_EQ(apply_through_cache(h, GDDD::null), GDDD::null);
  const GDDD r = apply_through_cache(h, d);
  EXPECT_EQ(r, chain(1, 4));
  const size_t entries = _DED::cache_size();
  EXPECT_EQ(apply_through_cache(h, d), r);
  EXPECT_EQ(_DED::cache_size(), entries);
}

TEST(HomApplication, ImageWitness) {
  const GDDD d = chain(1, 4) + chain(2, 3);
  EXPECT_EQ(varEqConst(2, 9).image_witness(d), GDDD::null);
  EXPECT_EQ(varEqConst(2, 9).image_witness(GDDD::null), GDDD::null);
  const GDDD w = varGtConst(2, 0).image_witness(d);
  EXPECT_NE(w, GDDD::null);
  EXPECT_EQ(w * d, w);
  EXPECT_EQ(GHom::id.image_witness(d), d);
}

TEST(HomConstants, InverseAndNegation) {
  const GDDD d = chain(1, 2);
  const GDDD p = chain(3, 3);
  EXPECT_EQ(GHom(d).invert(p), GHom(p));
  EXPECT_EQ(GHom(GDDD::null).invert(p), GHom(GDDD::null));
  EXPECT_EQ(GHom(GDDD::null).negate(), GHom::id);
  EXPECT_TRUE(GHom(GDDD::null).is_selector());
  EXPECT_FALSE(GHom(d).is_selector());
  EXPECT_THAT([&] { GHom(d).negate(); }, testing::ThrowsMessage<std::invalid_argument>(testing::StrEq(
                                             "cannot negate a non null constant GDDD wrapped as a morphism")));
  EXPECT_EQ(text(GHom(GDDD::one)), "(Constant:[ ]\n)");
}

TEST(HomDeathTest, InverseOfANonSelectorEndsTheProcess) {
  const GHom h(7, 1, GHom::id);
  EXPECT_DEATH(h.invert(GDDD::one), "Cannot invert homomorphism : \\(LeftConcat:");
}

TEST(HomStatistics, Format) {
  testing::internal::CaptureStdout();
  GHom::print_statistics();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::StartsWith("*\nGHom Stats : size unicity table = " +
                                       std::to_string(GHom::unique_table_size()) + "\nsizeof(_GHom):"));
  EXPECT_THAT(out, testing::HasSubstr("\nsizeof(Identity):"));
}

TEST(HomCollection, KeepsCountedHomsAndInAFixpointTheApplicationsWhoseDiagramsSurvive) {
  GarbageCollector::collect();
  const size_t baseline = GHom::unique_table_size();

  // The counted sum keeps its terms and the DDD its constant holds.
  const GDDD held = chain(11, 12);
  const Hom kept = varEqConst(50, 1) + GHom(held);
  const GHom term = varEqConst(50, 1);
  const GHom dropped = varEqConst(51, 1) + varEqConst(52, 1);
  const DDD d = chain(1, 2);
  kept(d);
  dropped(d);
  const size_t memo = GHom::eval_cache_size();
  ASSERT_GT(memo, 0u);
  const size_t before = GHom::unique_table_size();

  const GHom h(CountingHom(3));
  h(d);
  GarbageCollector::collect_in_fixpoint();

  EXPECT_LT(GHom::eval_cache_size(), memo);
  EXPECT_EQ(GHom::image_cache_size(), 0u);
  EXPECT_GE(GHom::eval_cache_peak(), memo);
  // The sum, its two terms and the constant survive; dropped and its terms,
  // the counting hom and the temporaries do not.
  EXPECT_EQ(GHom::unique_table_size(), baseline + 3);
  EXPECT_LT(GHom::unique_table_size(), before);
  EXPECT_EQ(GHom::id.reference_count(), 1);
  EXPECT_EQ(GHom::id(d), d);
  EXPECT_EQ(varEqConst(50, 1), term);
  // Read through the node: a freed node would be a use after free.
  EXPECT_EQ(held.arcs_begin()->second, GDDD(2, 12));
  EXPECT_EQ(kept(d), d + held);

  // A memoised application is computed again after a collection that
  // frees its homomorphism, its argument or its image...
  const GHom again(CountingHom(4));
  again(d);
  const Hom counted(CountingHom(5));
  counted(chain(7, 7));
  CountingHom::evaluations = 0;
  GarbageCollector::collect_in_fixpoint();
  const GHom fresh(CountingHom(4));
  fresh(d);
  EXPECT_GT(CountingHom::evaluations, 0);
  CountingHom::evaluations = 0;
  counted(chain(7, 7));
  EXPECT_GT(CountingHom::evaluations, 0);
  // ... and stays memoised when all three survive (the image is d itself).
  counted(d);
  GarbageCollector::collect_in_fixpoint();
  CountingHom::evaluations = 0;
  EXPECT_EQ(counted(d), d);
  EXPECT_EQ(CountingHom::evaluations, 0);

  // A full collection empties every memo: the same application is computed
  // again, and the peak stays.
  GarbageCollector::collect();
  EXPECT_EQ(GHom::eval_cache_size(), 0u);
  EXPECT_GE(GHom::eval_cache_peak(), memo);
  EXPECT_EQ(counted(d), d);
  EXPECT_GT(CountingHom::evaluations, 0);
}

// A stand-in for the fixpoint node: while the observer reports an
// interruption, its applications are not memoised.
class FakeFixpoint : public CountingHom {
 public:
  FakeFixpoint() : CountingHom(99) {}
  _GHom* clone() const override { return new FakeFixpoint(*this); }
};

class Interrupted : public fobs::DefaultObserver {
 public:
  bool was_interrupted() override { return true; }
};

TEST(HomApplication, InterruptedFixpointResultsAreNotMemoised) {
  declare_fixpoint_type(typeid(FakeFixpoint));
  fobs::set_fixobserver(new Interrupted);
  const GHom fix{FakeFixpoint()};
  const GHom other(CountingHom(5));
  const GDDD d = chain(5, 6);
  EXPECT_FALSE(mayCacheFixpointResult(fix));
  EXPECT_TRUE(mayCacheFixpointResult(other));
  CountingHom::evaluations = 0;
  fix(d);
  const int once = CountingHom::evaluations;
  fix(d);
  EXPECT_EQ(CountingHom::evaluations, 2 * once);
  CountingHom::evaluations = 0;
  other(d);
  const int first = CountingHom::evaluations;
  other(d);
  EXPECT_EQ(CountingHom::evaluations, first);
  fobs::set_fixobserver(new fobs::DefaultObserver);
  EXPECT_TRUE(mayCacheFixpointResult(fix));
}

}  // namespace
