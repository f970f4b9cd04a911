#include "ddd/LargeStack.h"

#include <pthread.h>

#include <algorithm>
#include <exception>

namespace {

struct task {
  const std::function<void()>* work;
  std::exception_ptr error;
};

void* run_task(void* arg) {
  task* t = static_cast<task*>(arg);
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

bool start_thread(pthread_t& thread, task& t, std::size_t stack_size) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const bool started =
      pthread_attr_setstacksize(&attr, stack_size) == 0 && pthread_create(&thread, &attr, run_task, &t) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

}  // namespace

void run_on_large_stack(const std::function<void()>& work, std::size_t stack_size) {
  task t{&work, nullptr};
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
