// Random homomorphisms built from the basic operations with +, &, !, * and
// ite, checked against an explicit relation model on random small state
// sets: their images, and their inverses within a potential.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "ddd/Hom.h"
#include "ddd/VarHom.h"
#include "tests/ddd/HomTestUtil.h"

namespace {

// Variables from the top of a path down.
const std::vector<int> vars{7, 3, 5};
// Four values on each of three variables give 4 * 4 * 4 = 64 starting states. Increments can take
// a value outside 0..3, which the model allows because a State holds plain ints.
constexpr int max_value = 3;

using Image = std::function<StateSet(const StateSet&)>;

// A homomorphism and its explicit model: the image of a set of states.
struct Term {
  // The two halves describe the same operation and have to be built together: the tests apply hom
  // to diagrams and image to explicit sets, then compare.
  GHom hom;
  Image image;
  // True when the term can only filter, so that its image is a subset of its argument. The tests
  // check is_selector() just for true; a false here claims nothing about hom.
  bool selector;
  // Every part has an exact inverse within a potential (no intersection
  // with a non-selector on the left).
  bool invertible;
};

StateSet all_states() {
  StateSet all;
  for (int a = 0; a <= max_value; ++a)
    for (int b = 0; b <= max_value; ++b)
      for (int c = 0; c <= max_value; ++c) all.insert({a, b, c});
  return all;
}

StateSet unite(const StateSet& a, const StateSet& b) {
  StateSet r = a;
  r.insert(b.begin(), b.end());
  return r;
}

StateSet intersect(const StateSet& a, const StateSet& b) {
  StateSet r;
  for (const State& s : a)
    if (b.count(s)) r.insert(s);
  return r;
}

StateSet subtract(const StateSet& a, const StateSet& b) {
  StateSet r;
  for (const State& s : a)
    if (!b.count(s)) r.insert(s);
  return r;
}

// The comparator codes run from 0 to 5, with 5 handled by default. The generator passes the same
// code to varCompConst or varCompVar, so the order of the cases must match theirs.
bool holds(int left, int comparator, int right) {
  switch (comparator) {
    case 0: return left == right;
    case 1: return left != right;
    case 2: return left < right;
    case 3: return left > right;
    case 4: return left <= right;
    default: return left >= right;
  }
}

// Applies a state-by-state map to a set.
Image pointwise(std::function<StateSet(const State&)> f) {
  // f is captured by value because the returned Image outlives this call. The result is the union
  // of f over the states, so an empty set maps to an empty set.
  return [f](const StateSet& xs) {
    StateSet r;
    for (const State& x : xs) {
      const StateSet ys = f(x);
      r.insert(ys.begin(), ys.end());
    }
    return r;
  };
}

class Generator {
 public:
  explicit Generator(unsigned seed) : rng(seed) {}

  // Both bounds of the distribution are inclusive, hence n - 1; n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // Each of the 64 states is kept independently, so 15 percent gives about 10 states, and an empty
  // set is possible.
  StateSet states(int percent) {
    StateSet r;
    for (const State& s : all_states())
      if (pick(100) < percent) r.insert(s);
    return r;
  }

  Term selector(int depth) {
    // At depth 0 only the two comparison leaves can be drawn, which ends the recursion.
    const int kind = depth <= 0 ? pick(2) : pick(6);
    switch (kind) {
      case 0: {
        // i serves both as an index into vars and as a position in a State: i = 1 means variable 3
        // for the homomorphism and s[1] for the model.
        const int i = pick(3), c = pick(6), v = pick(max_value + 1);
        return {varCompConst(vars[i], c, v),
                pointwise([=](const State& s) { return holds(s[i], c, v) ? StateSet{s} : StateSet{}; }), true, true};
      }
      case 1: {
        const int i = pick(3), j = pick(3), c = pick(6);
        return {varCompVar(vars[i], c, vars[j]),
                pointwise([=](const State& s) { return holds(s[i], c, s[j]) ? StateSet{s} : StateSet{}; }), true, true};
      }
      case 2: {
        Term a = selector(depth - 1);
        // Subtracting the image from x gives the rejected states only because a is a selector; for
        // a term that changes states the difference would mean something else.
        return {!a.hom, [=](const StateSet& x) { return subtract(x, a.image(x)); }, true, true};
      }
      case 3: return sum(selector(depth - 1), selector(depth - 1));
      case 4: return compose(selector(depth - 1), selector(depth - 1));
      default: return inter(selector(depth - 1), selector(depth - 1));
    }
  }

  Term any(int depth) {
    // Kinds 0 to 3 are leaves. Composition owns two of the nine kinds, so it is drawn twice as
    // often as any other operation.
    const int kind = depth <= 0 ? pick(4) : pick(9);
    switch (kind) {
      case 0: {
        const int i = pick(3), v = pick(max_value + 1);
        return {setVarConst(vars[i], v), pointwise([=](const State& s) {
                  State t = s;
                  t[i] = v;
                  return StateSet{t};
                }),
                false, true};
      }
      case 1: {
        // The step is -1, 0 or 1.
        const int i = pick(3), v = pick(3) - 1;
        return {incVar(vars[i], v), pointwise([=](const State& s) {
                  State t = s;
                  t[i] += v;
                  return StateSet{t};
                }),
                false, true};
      }
      case 2: return selector(0);
      case 3: return {GHom::id, [](const StateSet& x) { return x; }, true, true};
      case 4: return sum(any(depth - 1), any(depth - 1));
      case 5:
      case 6: return compose(any(depth - 1), any(depth - 1));
      // The right operand is always a selector, so whether the result is invertible depends on the
      // left one.
      case 7: return inter(any(depth - 1), selector(depth - 1));
      default: {
        Term c = selector(depth - 1), t = any(depth - 1), e = any(depth - 1);
        return {ite(c.hom, t.hom, e.hom),
                [=](const StateSet& x) {
                  // Only the states accepted by the condition reach t, and the rest of x reaches
                  // e. The two images may overlap, and the result is a selector only when all
                  // three parts are.
                  const StateSet yes = c.image(x);
                  return unite(t.image(yes), e.image(subtract(x, yes)));
                },
                c.selector && t.selector && e.selector, t.invertible && e.invertible};
      }
    }
  }

 private:
  static Term sum(const Term& a, const Term& b) {
    return {a.hom + b.hom, [=](const StateSet& x) { return unite(a.image(x), b.image(x)); }, a.selector && b.selector,
            a.invertible && b.invertible};
  }
  static Term compose(const Term& a, const Term& b) {
    // The right operand runs first: a sees the image that b produced.
    return {a.hom & b.hom, [=](const StateSet& x) { return a.image(b.image(x)); }, a.selector && b.selector,
            a.invertible && b.invertible};
  }
  static Term inter(const Term& a, const Term& b) {
    // Images of whole sets are intersected, which is not a state-by-state map unless both sides
    // are selectors. With x = {1, 2} on one variable, an increment gives {2, 3} and the identity
    // {1, 2}, which meet in 2, yet neither state alone yields anything. Hence the stricter
    // invertible flag.
    return {a.hom * b.hom, [=](const StateSet& x) { return intersect(a.image(x), b.image(x)); },
            a.selector && b.selector, a.selector && b.selector};
  }

  // Terms and sample sets draw from this one stream, so an added or removed draw changes
  // everything generated after it.
  std::mt19937 rng;
};

std::string text(const GHom& h) {
  std::ostringstream os;
  os << h;
  return os.str();
}

TEST(HomSemantics, ImagesMatchTheRelationModel) {
  Generator gen(20261214);
  // Whatever the rounds write to stderr is captured and then discarded by the matching call at the
  // end.
  testing::internal::CaptureStderr();
  for (int round = 0; round < 400; ++round) {
    const Term t = gen.any(3);
    SCOPED_TRACE(text(t.hom));
    if (t.selector) {
      ASSERT_TRUE(t.hom.is_selector());
    }
    for (int sample = 0; sample < 3; ++sample) {
      // The samples grow denser: 15, 45 and 75 percent of the states.
      const StateSet x = gen.states(15 + 30 * sample);
      ASSERT_EQ(to_states(t.hom(to_ddd(vars, x))), t.image(x));
      // The witness must be null exactly when the image is empty; which witness is returned is not
      // checked here.
      const bool empty = t.hom.image_witness(to_ddd(vars, x)) == GDDD::null;
      ASSERT_EQ(empty, t.image(x).empty());
    }
  }
  testing::internal::GetCapturedStderr();
}

TEST(HomSemantics, InversesGiveThePredecessorsWithinThePotential) {
  Generator gen(4242);
  testing::internal::CaptureStderr();
  int checked = 0;
  for (int round = 0; round < 400; ++round) {
    const Term t = gen.any(3);
    if (!t.invertible) continue;
    SCOPED_TRACE(text(t.hom));
    const StateSet potential = gen.states(40);
    const GDDD p = to_ddd(vars, potential);
    // The inverse is computed once for this potential and then applied to three different target
    // sets.
    const GHom inverse = t.hom.invert(p);
    for (int sample = 0; sample < 3; ++sample) {
      const StateSet targets = gen.states(10 + 20 * sample);
      StateSet predecessors;
      for (const State& x : potential) {
        // Brute force definition of a predecessor: a state of the potential whose own image, taken
        // alone, meets the targets.
        if (!intersect(t.image({x}), targets).empty()) predecessors.insert(x);
      }
      // Intersecting with p limits the comparison to the potential, so states the inverse may
      // return outside it do not count.
      ASSERT_EQ(to_states(inverse(to_ddd(vars, targets)) * p), predecessors);
    }
    ++checked;
  }
  testing::internal::GetCapturedStderr();
  // Skipped terms check nothing, so this fails if the generator yields too few invertible ones out
  // of 400.
  EXPECT_GT(checked, 200);
}

}  // namespace
