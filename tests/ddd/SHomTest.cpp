// The SDD homomorphism core: handles, the identity and constants, the generic
// descent, memoisation, the inverse default and garbage collection.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SHomTestUtil.h"
#include "ddd/GarbageCollector.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "ddd/SHomLocalApply.h"
#include "ddd/StrongShom.h"
#include "ddd/VarHom.h"

using namespace shomtest;

namespace {

// Keeps every arc and counts its evaluations and its live objects (the
// canonical one and any temporary).
class CountingKeep : public StrongShom {
 public:
  explicit CountingKeep(int tag) : tag(tag) { ++live; }
  // Copies count as well, because clone() comes through here: storing an object in the table
  // leaves one canonical copy after the temporary is gone.
  CountingKeep(const CountingKeep& other) : StrongShom(other), tag(other.tag) { ++live; }
  ~CountingKeep() override { --live; }

  GSDD on_one() const override { return GSDD::one; }
  // Keeps the label and places this same homomorphism on the son, so the descent repeats at each
  // level until on_one() answers.
  GShom on_arc(int var, const DataSet& values) const override { return GShom(var, values, GShom(this)); }
  // The cast needs other to be a CountingKeep; the tag alone decides equality, as it does the
  // hash.
  bool equals(const StrongShom& other) const override { return tag == static_cast<const CountingKeep&>(other).tag; }
  size_t hash() const override { return 977u * static_cast<size_t>(tag); }
  _GShom* clone() const override { return new CountingKeep(*this); }
  GSDD eval(const GSDD& d) const override {
    // Counted before delegating: an application answered from the memo never gets here, which lets
    // the tests tell a hit from a computation.
    ++evaluations;
    return StrongShom::eval(d);
  }

  const int tag;
  static int live;
  static int evaluations;
};

// Copied by this file's static initialiser, whichever module initialises first.
const GShom identity_at_start_up = GShom::id;

int CountingKeep::live = 0;
int CountingKeep::evaluations = 0;

// Maps the DDD values {1, 2} to 10 and {3} to 30 on DDD variable 100.
GHom fold_values() {
  // The right operand of & runs first, so each value is tested before it is overwritten: 2 passes
  // <= 2 and becomes 10, 3 passes > 2 and becomes 30. The other order would test the new values.
  return (setVarConst(100, 10) & varLeqConst(100, 2)) + (setVarConst(100, 30) & varGtConst(100, 2));
}

}  // namespace

TEST(ShomHandles, TerminalsOfTheIdentityAndTheConstants) {
  const GSDD node = states({0}, {{1}, {2}});
  for (const GSDD& x : {GSDD::one, GSDD::null, GSDD::top, node}) EXPECT_EQ(GShom::id(x), x);

  EXPECT_EQ(Shom::null(GSDD::one), GSDD::null);
  EXPECT_EQ(Shom::null(node), GSDD::null);
  EXPECT_EQ(Shom::null(GSDD::top), GSDD::top);
  EXPECT_EQ(Shom::null, GShom(GSDD::null));

  const GShom constant(node);
  EXPECT_EQ(constant(GSDD::top), GSDD::top);
  EXPECT_EQ(constant(GSDD::one), node);
  EXPECT_EQ(constant(states({0}, {{5}})), node);
  // The empty set stays empty even under a non-empty constant, while any other set, top aside,
  // gives the constant.
  EXPECT_EQ(constant(GSDD::null), GSDD::null);
  EXPECT_TRUE(Shom::null.is_selector());
  // A selector may only keep paths of its input; this constant turns {5} into {1} and {2}, whereas
  // the null constant adds nothing.
  EXPECT_FALSE(constant.is_selector());
}

TEST(ShomHandles, IdentityExistsBeforeAnyStaticInitialiser) {
  EXPECT_EQ(identity_at_start_up, GShom::id);
  EXPECT_EQ(GShom::make_identity(), GShom::id);
  EXPECT_EQ(identity_at_start_up(GSDD::one), GSDD::one);
}

TEST(ShomHandles, PrintedForms) {
  EXPECT_EQ(text(GShom::id), "SId");
  EXPECT_EQ(text(Shom::null), "(SConstant:[ 0 ]\n)");
}

TEST(ShomHandles, SetsOrderByAddress) {
  const std::set<GShom> homs{localApply(varEqConst(100, 1), 0), GShom::id, Shom::null, sdomExtract(4)};
  // Null lies below any node address, so the first comparison holds and the rest demand strictly
  // rising addresses.
  const _GShom* previous = nullptr;
  for (const GShom& h : homs) {
    EXPECT_LT(previous, h.node());
    previous = h.node();
  }
}

TEST(ShomHandles, CountedHandlesMoveTheReferenceWord) {
  const GShom h = sdomExtract(7);
  // The counts below are relative to this one, since other holders may exist.
  const unsigned before = h.reference_count();
  {
    Shom counted(h);
    EXPECT_EQ(h.reference_count(), before + 1);
    Shom copy(counted);
    EXPECT_EQ(h.reference_count(), before + 2);
    // Assignment releases the old target, taking the count from before + 2 to before + 1.
    copy = GShom::id;
    EXPECT_EQ(h.reference_count(), before + 1);
    const Shom& same = counted;
    // Self-assignment must leave the count unchanged and the target still held.
    counted = same;
    EXPECT_EQ(h.reference_count(), before + 1);
  }
  EXPECT_EQ(h.reference_count(), before);
}

TEST(ShomDescent, ArcsWithEqualImagesAreMerged) {
  // Three arcs of variable 1 whose sons (variable 0 = 1, 2, 3) map to A, A and B.
  const GSDD x = states({1, 0}, {{7, 1}, {8, 2}, {9, 3}});
  ASSERT_EQ(x.arc_count(), 3u);
  // The local homomorphism works on the label of variable 0, below variable 1. Labels 1 and 2 both
  // become 10, so arcs 7 and 8 now share a son and join into one arc labelled {7, 8}.
  const GSDD image = localApply(fold_values(), 0)(x);
  EXPECT_EQ(image.get_variable(), 1);
  EXPECT_EQ(image.arc_count(), 2u);
  EXPECT_EQ(decode(image), (TupleSet{{7, 10}, {8, 10}, {9, 30}}));
}

TEST(ShomDescent, SonsWithEmptyImagesVanish) {
  const GSDD x = states({1, 0}, {{7, 1}, {8, 2}, {9, 3}});
  // No label holds 99, so both levels lose all their arcs and the result is the empty set, not a
  // node without arcs.
  EXPECT_EQ(localApply(varEqConst(100, 99), 0)(x), GSDD::null);
  EXPECT_EQ(decode(localApply(varEqConst(100, 2), 0)(x)), (TupleSet{{8, 2}}));
}

TEST(ShomDescent, ImageWitnessIsNullExactlyForEmptyImages) {
  const GSDD x = states({1, 0}, {{7, 1}, {8, 2}});
  EXPECT_EQ(localApply(varEqConst(100, 5), 0).image_witness(x), GSDD::null);
  const GSDD w = localApply(varEqConst(100, 2), 0).image_witness(x);
  EXPECT_EQ(decode(w), (TupleSet{{8, 2}}));
  EXPECT_EQ(GShom::id.image_witness(x), x);
}

TEST(ShomMemo, ApplicationsAreEvaluatedOnceUntilACollection) {
  const GSDD x = states({0}, {{1}, {2}});
  // The counted handle keeps the node through the collection below; x alone holds no reference.
  SDD kept(x);
  const Shom h = GShom(CountingKeep(1));
  // The counter is static and shared by the tests, so it starts afresh here.
  CountingKeep::evaluations = 0;
  EXPECT_EQ(h(x), x);
  // The node and the terminal one below it.
  EXPECT_EQ(CountingKeep::evaluations, 2);
  EXPECT_EQ(h(x), x);
  EXPECT_EQ(CountingKeep::evaluations, 2);
  EXPECT_GT(GShom::eval_cache_size(), 0u);

  const size_t size = GShom::eval_cache_size();
  GarbageCollector::collect();
  // The memo is emptied although its operand and homomorphism are both still held; the peak
  // outlives it.
  EXPECT_EQ(GShom::eval_cache_size(), 0u);
  EXPECT_GE(GShom::eval_cache_peak(), size);
  EXPECT_EQ(h(kept), kept);
  // The node and the terminal are computed again: 2 + 2 = 4.
  EXPECT_EQ(CountingKeep::evaluations, 4);
}

TEST(ShomCollection, KeepsIdentityNullAndCountedHoms) {
  // Clears uncounted objects left by earlier tests, so that live can be compared with absolute
  // numbers.
  GarbageCollector::collect();
  ASSERT_EQ(CountingKeep::live, 0);
  {
    const GShom loose = GShom(CountingKeep(2));
    // The temporary died at the end of the statement above; only the canonical copy remains.
    EXPECT_EQ(CountingKeep::live, 1);
    EXPECT_EQ(loose(GSDD::one), GSDD::one);
  }
  GarbageCollector::collect();
  // A GShom holds no reference, so the collection deletes the object; leaving the scope did not.
  EXPECT_EQ(CountingKeep::live, 0);

  {
    const Shom counted = GShom(CountingKeep(3));
    // Held by a counted compound only: marking the compound keeps it.
    const Shom compound = localApply(GShom(CountingKeep(4)), 5);
    GarbageCollector::collect();
    // One object is held directly (tag 3), the other through the compound (tag 4).
    EXPECT_EQ(CountingKeep::live, 2);
    EXPECT_EQ(text(compound), "(SLocal:(StrongSHom),5)");
  }
  GarbageCollector::collect();
  EXPECT_EQ(CountingKeep::live, 0);
  EXPECT_EQ(GShom::id(GSDD::one), GSDD::one);
  EXPECT_EQ(Shom::null(GSDD::one), GSDD::null);
  EXPECT_EQ(GShom::id.reference_count(), 1u);
  EXPECT_EQ(Shom::null.reference_count(), 1u);
  // Only the identity and the null constant remain. A counted homomorphism still held elsewhere in
  // the process would raise this number.
  EXPECT_EQ(GShom::unique_table_size(), 2u);
  EXPECT_EQ(GShom::eval_cache_size(), 0u);
}

TEST(ShomInverse, DefaultInverse) {
  // A selector without an inverse of its own is its own inverse.
  const GShom selector = !(GShom::id * states({0}, {{1}}));
  EXPECT_EQ(text(selector).substr(0, 9), "(NOT: ! (");
  EXPECT_EQ(selector.invert(GSDD::one), selector);

  const GShom keep = GShom(CountingKeep(5));
  testing::internal::CaptureStderr();
  // Neither a selector nor given an inverse of its own, it falls back to the null homomorphism and
  // a message on stderr.
  EXPECT_EQ(keep.invert(GSDD::one), Shom::null);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot invert homomorphism : (StrongSHom)\n");
}

TEST(StrongShomEval, ArcByArcAndTerminals) {
  const GSDD x = states({1, 0}, {{7, 1}, {8, 2}});
  const GShom keep = GShom(CountingKeep(6));
  EXPECT_EQ(keep(x), x);
  EXPECT_EQ(keep.image_witness(x) == GSDD::null, false);
  EXPECT_EQ(keep(GSDD::top), GSDD::top);
}

TEST(ShomStatistics, PrintsTheTableSize) {
  testing::internal::CaptureStdout();
  GShom::print_statistics();
  const std::string out = testing::internal::GetCapturedStdout();
  // The size is read again after printing; it matches because nothing is built in between.
  EXPECT_THAT(out, testing::StartsWith("*\nGSHom Stats : size unicity table = " +
                                       std::to_string(GShom::unique_table_size()) + "\nsizeof(_GShom):"));
  EXPECT_THAT(out, testing::HasSubstr("\nsizeof(SIdentity):"));
}
