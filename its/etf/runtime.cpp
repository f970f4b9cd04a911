/*
 * Provides allocation, fatal exits and arrays that grow together. Both fatal forms meet in one
 * function that calls the hook, if set, and then ends the process, so callers need no error path
 * after an allocation. Array managers rest on array_resize: they hold the addresses of their
 * owners' pointers, and ensuring an index resizes all registered arrays to one common size.
 */
#include "its/etf/runtime.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ddd/Check.h"
#include "ddd/FatalStop.h"

runtime_abort_hook_t runtime_abort_hook = nullptr;

void runtime_clear_abort_hook() { runtime_abort_hook = nullptr; }

// Formats twice: the first pass only measures, the second writes. "index %d" with 42 measures 8,
// so the buffer gets 9 bytes. An empty result or a formatting error gives an empty string.
std::string rt_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the second pass needs a copy taken beforehand.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::vector<char> text(length > 0 ? length + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  return std::string(text.data());
}

namespace {

[[noreturn]] void stop(const std::string& message, const char* file, int line, int form) {
  // A hook that returns does not cancel the stop.
  if (runtime_abort_hook != nullptr) runtime_abort_hook(file, line, 0, form);
  fatal_stop(1, {message});
}

}  // namespace

void rt_fail(const std::string& message, const char* file, int line) {
  stop(message + "exit with FAILURE instead of 0", file, line, 0);
}

void rt_abort(const std::string& message, const char* file, int line) { stop(message, file, line, 1); }

void* rt_alloc(std::size_t size) {
  if (size == 0) return nullptr;
  void* memory = std::malloc(size);
  if (memory == nullptr) rt_fail(rt_format("out of memory trying to get %zu", size));
  return memory;
}

void* rt_alloc_zeroed(std::size_t size) {
  void* memory = rt_alloc(size);
  if (memory != nullptr) std::memset(memory, 0, size);
  return memory;
}

void* rt_resize(void* memory, std::size_t size) {
  // What realloc does with size 0 differs between C libraries, so this case is settled here.
  if (size == 0) {
    std::free(memory);
    return nullptr;
  }
  void* resized = std::realloc(memory, size);
  if (resized == nullptr) rt_fail(rt_format("out of memory trying to resize to %zu", size));
  return resized;
}

char* rt_strdup(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(rt_alloc(size));
  std::memcpy(copy, text, size);
  return copy;
}

void rt_release(void* memory) { std::free(memory); }

int rt_lookup_code(const rt_code_t* table, const char* name) {
  for (; table->name != nullptr; ++table) {
    if (std::strcmp(table->name, name) == 0) return table->value;
  }
  return -1;
}

void rt_exit(int status) { fatal_stop(status, {}); }

// Elements below both counts keep their values. old_count must be the array's true count: too
// small a value would clear live elements. The block may move, so other copies of the old pointer
// become invalid.
void array_resize(void** array, int old_count, int new_count, int element_size) {
  QV_CHECK(old_count >= 0 && new_count >= 0 && element_size > 0);
  const std::size_t bytes = static_cast<std::size_t>(new_count) * static_cast<std::size_t>(element_size);
  void* resized = bytes == 0 ? nullptr : std::realloc(*array, bytes);
  if (bytes == 0) {
    std::free(*array);
  } else if (resized == nullptr) {
    rt_fail(rt_format("realloc from %d to %d * %d failed", old_count, new_count, element_size));
  }
  *array = resized;
  // Growing from 32 to 64 elements of 8 bytes clears 256 bytes starting at offset 256; shrinking
  // clears nothing.
  if (new_count > old_count) {
    std::memset(static_cast<char*>(resized) + static_cast<std::size_t>(old_count) * element_size, 0,
                static_cast<std::size_t>(new_count - old_count) * element_size);
  }
}

array_manager_t* array_manager_create(int block) {
  QV_CHECK(block > 0);
  auto* manager = static_cast<array_manager_t*>(rt_alloc_zeroed(sizeof(array_manager_t)));
  manager->block = block;
  manager->size = block;
  return manager;
}

void array_manager_add(array_manager_t* manager, void** array, int element_size) {
  if (manager->count == manager->capacity) {
    manager->capacity += 16;
    manager->registrations = static_cast<array_manager_t::registration_t*>(rt_resize(
        manager->registrations, sizeof(array_manager_t::registration_t) * static_cast<std::size_t>(manager->capacity)));
  }
  *array = nullptr;
  // An old count of 0 makes the whole array start as zeros. The pointer was just overwritten, so
  // it must not own memory when it is registered.
  array_resize(array, 0, manager->size, element_size);
  manager->registrations[manager->count++] = {element_size, array};
}

// Rounds up to the first multiple of the block size above the index. With block 32, index 40 gives
// 32 * (72 / 32) = 64. Index 360 lies in block 11, so the block becomes 64 and the size 64 * (424
// / 64) = 384.
void array_manager_ensure(array_manager_t* manager, int index) {
  QV_CHECK(index >= 0);
  if (index < manager->size) return;
  if (index / manager->block > 10) manager->block *= 2;
  // The arithmetic is 64-bit so that an index near the int limit reaches the check below instead
  // of overflowing.
  const long long wanted =
      static_cast<long long>(manager->block) * ((index + static_cast<long long>(manager->block)) / manager->block);
  QV_CHECK(wanted <= 0x7fffffff);
  const int size = static_cast<int>(wanted);
  for (int i = 0; i < manager->count; ++i) {
    const array_manager_t::registration_t& r = manager->registrations[i];
    array_resize(r.array, manager->size, size, r.element_size);
  }
  // The loop passes the old size to each array as its old count, so the size changes only after
  // it.
  manager->size = size;
}

int array_manager_size(const array_manager_t* manager) { return manager->size; }

void array_manager_destroy(array_manager_t** manager) {
  if (*manager == nullptr) return;
  // Only the list of registrations goes; the arrays still belong to whoever registered them.
  rt_release((*manager)->registrations);
  rt_release(*manager);
  *manager = nullptr;
}
