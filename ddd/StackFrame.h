#pragma once
// The top of a per-thread stack of T, shared by the computations under way:
// a computation nests others, each of which gives the stack back as it found
// it, also when it throws, so that none needs an array of its own.

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

template <typename T>
class stack_frame {
 public:
  stack_frame() : items_(stack()), base_(items_.size()) {}
  // Popped one by one: a frame holds a few items, and the loop, inline,
  // costs less than the general resize it would call.
  ~stack_frame() {
    while (items_.size() > base_) items_.pop_back();
  }
  stack_frame(const stack_frame&) = delete;
  stack_frame& operator=(const stack_frame&) = delete;

  template <typename... Args>
  void push(Args&&... args) const {
    items_.emplace_back(std::forward<Args>(args)...);
  }
  // One by one, for the same reason.
  void push_range(const T* first, const T* last) const {
    for (; first != last; ++first) items_.push_back(*first);
  }
  // Pushes count default items.
  void grow(std::size_t count) const {
    for (; count != 0; --count) items_.emplace_back();
  }
  // The item this frame pushed i-th; valid until a nested frame pushes.
  T& operator[](std::size_t i) const { return items_[base_ + i]; }
  // The items this frame pushed, oldest first.
  std::span<const T> items() const { return {items_.data() + base_, items_.size() - base_}; }

 private:
  static std::vector<T>& stack() {
    thread_local std::vector<T> items;
    return items;
  }

  // The thread's stack, found once per frame.
  std::vector<T>& items_;
  const std::size_t base_;
};
