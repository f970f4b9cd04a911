#include "ddd/LargeStack.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <exception>

namespace {

struct task {
  const std::function<void()>* work;
  std::exception_ptr error;
  // The processors the caller may run on, given back to the thread once it
  // runs (when it started on the caller's one alone).
  bool restore_affinity;
  cpu_set_t affinity;
};

void* run_task(void* arg) {
  task* t = static_cast<task*>(arg);
  if (t->restore_affinity) pthread_setaffinity_np(pthread_self(), sizeof t->affinity, &t->affinity);
  try {
    (*t->work)();
  } catch (...) {
    t->error = std::current_exception();
  }
  return nullptr;
}

// A system that commits every reservation at once (strict overcommit) may
// refuse the full size; a smaller stack still beats the caller's.
constexpr std::size_t smallest_stack = std::size_t{64} << 20;

// The thread starts on the caller's processor, which the caller leaves
// at once to wait: started on another, idle one, it would first have to wake
// it, and the caller's would wake again at the end, which costs a short run
// (a small model) about as much as its whole work.
void start_on_this_processor(pthread_attr_t& attr, task& t) {
  const int cpu = sched_getcpu();
  if (cpu < 0 || pthread_getaffinity_np(pthread_self(), sizeof t.affinity, &t.affinity) != 0) return;
  cpu_set_t here;
  CPU_ZERO(&here);
  CPU_SET(cpu, &here);
  t.restore_affinity = pthread_attr_setaffinity_np(&attr, sizeof here, &here) == 0;
}

bool start_thread(pthread_t& thread, task& t, std::size_t stack_size) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  start_on_this_processor(attr, t);
  const bool started =
      pthread_attr_setstacksize(&attr, stack_size) == 0 && pthread_create(&thread, &attr, run_task, &t) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

}  // namespace

void run_on_large_stack(const std::function<void()>& work, std::size_t stack_size) {
  task t{&work, nullptr, false, {}};
  pthread_t thread;
  bool started = false;
  const std::size_t floor = std::min(stack_size, smallest_stack);
  for (std::size_t size = stack_size; !started && size >= floor; size /= 2) {
    started = start_thread(thread, t, size);
  }
  if (!started) {
    work();
    return;
  }
  pthread_join(thread, nullptr);
  if (t.error) std::rethrow_exception(t.error);
}
