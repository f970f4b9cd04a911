#include "app/Interruption.h"

#include <atomic>
#include <csignal>

namespace {

// Read by the thread that runs the engine, written by whichever thread takes
// the signal.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only async-signal-safe calls here.
void onInterruption(int signal) {
  int none = 0;
  if (received.compare_exchange_strong(none, signal)) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void catchInterruptions() {
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    action.sa_handler = onInterruption;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

int interruptionSignal() { return received.load(); }
