#pragma once
// The small runtime every part of the ETF reader shares: allocation that ends
// the process when memory runs out, the two ways of ending the process on a
// fatal error, a name-to-code table search, and array managers that grow
// several parallel arrays together.
//
// Fatal forms (both end the process with exit code 1 through fatal_stop, so
// every message ends with a line end):
// - form A (rt_fail): the message followed by "exit with FAILURE instead of 0";
// - form B (rt_abort): the message alone.
// When an abort hook is set it is called first, with the caller's source file
// and line, 0, and the form flag (0 for A, 1 for B).

#include <cstddef>
#include <string>

using runtime_abort_hook_t = void (*)(const char* file, int line, int zero, int form);

// None by default; nothing in this program sets one.
extern runtime_abort_hook_t runtime_abort_hook;
void runtime_clear_abort_hook();

// printf-style formatting into a string, for the fatal messages.
std::string rt_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The caller's file and line come from the compiler builtins rather than
// std::source_location, which clang 14 (the fuzzing build) lacks.
[[noreturn]] void rt_fail(const std::string& message, const char* file = __builtin_FILE(), int line = __builtin_LINE());
[[noreturn]] void rt_abort(const std::string& message, const char* file = __builtin_FILE(),
                           int line = __builtin_LINE());

// None for size 0; otherwise the memory, or "out of memory trying to get %zu"
// (form A).
void* rt_alloc(std::size_t size);
// rt_alloc, filled with zeros.
void* rt_alloc_zeroed(std::size_t size);
// The memory resized, or "out of memory trying to resize to %zu" (form A).
void* rt_resize(void* memory, std::size_t size);
// None for none; otherwise a copy ("out of memory trying to get %zu", form A).
char* rt_strdup(const char* text);
void rt_release(void* memory);

// A table of (name, value) pairs ended by a pair with no name.
struct rt_code_t {
  const char* name;
  int value;
};
// The value of the first pair named `name`, -1 when there is none.
int rt_lookup_code(const rt_code_t* table, const char* name);

[[noreturn]] void rt_exit(int status);

// Reallocates *array from old_count to new_count elements of element_size
// bytes and zeroes the elements from old_count on. A failure writes
// "realloc from %d to %d * %d failed" and ends the process (form A).
void array_resize(void** array, int old_count, int new_count, int element_size);

// Keeps every registered array at the same capacity, `size` elements, and
// grows them together in steps of `block` elements.
struct array_manager_t {
  int block;
  int size;
  int count;
  int capacity;
  struct registration_t {
    int element_size;
    void** array;
  } * registrations;
};

// Block size and size both `block`, no registrations.
array_manager_t* array_manager_create(int block);
// Resizes *array to the manager's size (all zero) and registers it. The
// address must stay valid as long as the manager is used.
void array_manager_add(array_manager_t* manager, void** array, int element_size);
// Grows every registered array so that `index` is a valid index. Once an
// index beyond ten blocks is asked for, the block size doubles.
void array_manager_ensure(array_manager_t* manager, int index);
int array_manager_size(const array_manager_t* manager);
void array_manager_destroy(array_manager_t** manager);

// Typed registration: the element size is that of *array's elements.
template <typename T>
void array_manager_add(array_manager_t* manager, T** array) {
  array_manager_add(manager, reinterpret_cast<void**>(array), static_cast<int>(sizeof(T)));
}
