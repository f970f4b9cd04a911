#include "app/Interruption.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <ctime>

namespace {

// Read by the thread that runs the engine, written by whichever thread takes
// the signal.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

// What the handler writes when it ends the process itself; a null phase
// while the observer reports.
std::atomic<const char*> atOnceProgram{nullptr};
std::atomic<const char*> atOncePhase{nullptr};
std::atomic<long long> atOnceStartNs{0};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<long long>::is_always_lock_free);

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A line built in a fixed buffer: no allocation in a signal handler.
class SignalLine {
 public:
  void add(const char* text) {
    for (; *text != '\0' && size_ < sizeof(text_); ++text) text_[size_++] = *text;
  }
  // Tenths of a second, as "12.3".
  void addTenths(long long tenths) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + tenths % 10);
      tenths /= 10;
      if (n == 1) digits[n++] = '.';
    } while (tenths > 0 || n < 3);
    while (n > 0 && size_ < sizeof(text_)) text_[size_++] = digits[--n];
  }
  void write() const {
    for (std::size_t done = 0; done < size_;) {
      const ssize_t n = ::write(STDERR_FILENO, text_ + done, size_ - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  char text_[512];
  std::size_t size_ = 0;
};

// Only async-signal-safe calls here.
void onInterruption(int signal) {
  const char* phase = atOncePhase.load();
  if (phase != nullptr) {
    SignalLine line;
    line.add(atOnceProgram.load());
    line.add(": interrupted by ");
    line.add(signal == SIGINT ? "SIGINT" : "SIGTERM");
    line.add(" after ");
    line.addTenths((monotonicNs() - atOnceStartNs.load()) / 100000000LL);
    line.add(" s while ");
    line.add(phase);
    line.add("\n");
    line.write();
    _exit(128 + signal);
  }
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

void stopAtOnceOnInterruption(const char* program, const char* phase, std::chrono::steady_clock::time_point start) {
  const long long sinceStart =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  atOnceStartNs.store(monotonicNs() - sinceStart);
  atOnceProgram.store(program);
  atOncePhase.store(phase);
}

void recordInterruptions() { atOncePhase.store(nullptr); }
