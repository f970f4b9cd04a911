#include "ddd/FixObserver.h"

#include <gtest/gtest.h>

#include "ddd/DDD.h"
#include "ddd/Hom.h"

namespace {

int destroyed = 0;

struct CountingObserver : fobs::DefaultObserver {
  ~CountingObserver() override { ++destroyed; }
};

TEST(FixObserverTest, RegistryOwnsAndReplacesTheObserver) {
  fobs::FixObserver* first = fobs::get_fixobserver();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(dynamic_cast<fobs::DefaultObserver*>(first), nullptr);
  EXPECT_EQ(fobs::get_fixobserver(), first);
  EXPECT_FALSE(first->should_interrupt(GDDD::one, GDDD::null));
  EXPECT_FALSE(first->was_interrupted());

  auto* counting = new CountingObserver();
  fobs::set_fixobserver(counting);
  EXPECT_EQ(fobs::get_fixobserver(), counting);

  // Registering the current observer again must not destroy it.
  fobs::set_fixobserver(counting);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(fobs::get_fixobserver(), counting);
  counting->update(GDDD::one, GDDD::one);
  EXPECT_FALSE(counting->should_interrupt(GDDD::top, GDDD::one));

  fobs::set_fixobserver(new fobs::DefaultObserver());
  EXPECT_EQ(destroyed, 1);
  EXPECT_NE(fobs::get_fixobserver(), counting);
}

struct PulseCounter : fobs::DefaultObserver {
  int pulses = 0;
  void pulse() override { ++pulses; }
};

// Applications pulse the observer, so that a long computation that no
// fixpoint iteration ends is still heard from.
TEST(FixObserverTest, ApplicationsPulseTheObserver) {
  auto* counter = new PulseCounter();
  fobs::set_fixobserver(counter);
  const GHom constant(GDDD::one);
  for (int v = 0; v < 3 * 4096; ++v) EXPECT_EQ(constant(GDDD(v, 1)), GDDD::one);
  EXPECT_GE(counter->pulses, 2);
  fobs::set_fixobserver(new fobs::DefaultObserver());
}

struct StoppedObserver : fobs::DefaultObserver {
  bool was_interrupted() override { return true; }
};

// An observer that says it never interrupts is not asked; any other is, so
// that one which stopped a fixpoint is heard at once.
struct QuietObserver : StoppedObserver {
  bool may_interrupt() const override { return false; }
};

TEST(FixObserverTest, InterruptionIsAskedOfObserversThatMayInterrupt) {
  const struct {
    fobs::FixObserver* observer;
    bool interrupted;
  } cases[] = {
      {new fobs::DefaultObserver(), false},
      {new StoppedObserver(), true},
      {new QuietObserver(), false},
      {new StoppedObserver(), true},
  };
  for (const auto& c : cases) {
    fobs::set_fixobserver(c.observer);
    EXPECT_EQ(fobs::was_interrupted(), c.interrupted);
  }
  fobs::set_fixobserver(new fobs::DefaultObserver());
  EXPECT_FALSE(fobs::was_interrupted());
}

}  // namespace
