/*
 * Holds the one registered observer, made on demand, and updates the cached interruption flag
 * whenever another one is registered.
 */
#include "ddd/FixObserver.h"

namespace fobs {

namespace {

FixObserver* current = nullptr;

}  // namespace

bool DefaultObserver::should_interrupt(const GSDD&, const GSDD&) { return false; }

bool DefaultObserver::should_interrupt(const GDDD&, const GDDD&) { return false; }

bool DefaultObserver::was_interrupted() { return false; }

void DefaultObserver::update(const GSDD&, const GSDD&) {}

void DefaultObserver::update(const GDDD&, const GDDD&) {}

FixObserver* get_fixobserver() {
  if (current == nullptr) set_fixobserver(new DefaultObserver());
  return current;
}

void pulse_fixobserver() { get_fixobserver()->pulse(); }

void set_fixobserver(FixObserver* observer) {
  // Without this test, registering the current observer again would delete it and keep a dangling
  // pointer.
  if (observer == current) return;
  delete current;
  current = observer;
  current_may_interrupt = observer != nullptr && observer->may_interrupt();
}

}  // namespace fobs
