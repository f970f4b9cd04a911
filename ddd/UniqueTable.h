#pragma once
// Hash-consing table: one canonical heap object per equivalence class of
// candidates. All kinds of one polymorphic family share a table; two objects
// are equal only when they have the same dynamic type and compare equal.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ddd/Hash.h"

// GCC reads the table's key settings as possibly unset when it inlines its
// copy under the sanitizers; they are always set before any copy.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <sparsehash/dense_hash_set>
#pragma GCC diagnostic pop

// Default element hash: the element's own hash() operation.
template <typename T>
struct unique_table_hash {
  std::size_t operator()(const T& e) const { return e.hash(); }
};

// Default element equality: the element's own operator==, called only with an
// argument of the element's own dynamic type.
template <typename T>
struct unique_table_equal {
  bool operator()(const T& a, const T& b) const { return a == b; }
};

template <typename T, typename ElemHash = unique_table_hash<T>, typename ElemEqual = unique_table_equal<T>>
class UniqueTable {
 public:
  struct pointer_hash_fn {
    // The set takes the low bits of this as the bucket; element hashes made
    // of addresses times constants vary little there, so they are spread first.
    std::size_t operator()(const T* p) const {
      return is_marker(p) ? 0 : static_cast<std::size_t>(avalanche64(ElemHash()(*p)));
    }
  };
  struct pointer_equal_fn {
    bool operator()(const T* a, const T* b) const {
      if (a == b) return true;
      if (is_marker(a) || is_marker(b)) return false;
      return typeid(*a) == typeid(*b) && ElemEqual()(*a, *b);
    }
  };
  // Open addressing in one array: an insertion costs a probe, where a
  // compact table would move part of a group on every one.
  using table_t = google::dense_hash_set<T*, pointer_hash_fn, pointer_equal_fn>;

  UniqueTable() {
    table.set_deleted_key(nullptr);
    table.set_empty_key(empty_marker());
  }
  UniqueTable(const UniqueTable&) = delete;
  UniqueTable& operator=(const UniqueTable&) = delete;

  // The canonical object equal to candidate; a miss stores a heap copy made by
  // the element's clone() when it has one, else by its copy constructor. The
  // copy step may re-enter this table. When `copied` is given it tells whether
  // this call made the copy.
  const T* find_or_insert(const T& candidate, bool* copied = nullptr) {
    if (!table.empty()) {
      auto found = table.find(const_cast<T*>(&candidate));
      if (found != table.end()) {
        if (copied != nullptr) *copied = false;
        return *found;
      }
    }
    std::unique_ptr<T> copy(make_copy(candidate));
    if (copied != nullptr) *copied = true;
    // The copy step may have grown the table or stored an equal element
    // itself: search again, and keep the element already present if any.
    auto inserted = table.insert(copy.get());
    if (!inserted.second) return *inserted.first;
    return copy.release();
  }

  std::size_t size() const { return table.size(); }

  // The sweep of a collection: erases and deletes every element for which
  // keep(element) answers false.
  template <typename Keep>
  void sweep(Keep keep) {
    // The dead are deleted by batches in the order of their addresses, not
    // of their hashes: the sweep after a large computation then walks the
    // heap forwards instead of jumping across it, which costs far fewer cache
    // misses. A batch is bounded, since a sweep runs when memory is fullest.
    constexpr std::size_t batch = std::size_t{1} << 18;
    std::vector<T*> dead;
    dead.reserve(std::min(batch, table.size()));
    const auto delete_dead = [&dead] {
      std::sort(dead.begin(), dead.end(), std::less<T*>());
      for (T* element : dead) delete element;
      dead.clear();
    };
    for (auto it = table.begin(); it != table.end(); ++it) {
      T* element = *it;
      if (keep(element)) continue;
      // Erasing at a position leaves a deleted entry: the iteration goes on.
      table.erase(it);
      dead.push_back(element);
      if (dead.size() == batch) delete_dead();
    }
    delete_dead();
  }

  // The canonical objects; owners read, iterate, erase and clear it directly
  // and delete the objects they erase.
  table_t table;

 private:
  // The pointers that mark free and erased places; no element lives there.
  static T* empty_marker() { return reinterpret_cast<T*>(std::uintptr_t{1}); }
  static bool is_marker(const T* p) { return p == nullptr || p == empty_marker(); }

  static T* make_copy(const T& e) {
    if constexpr (requires { e.clone(); }) {
      return e.clone();
    } else {
      return new T(e);
    }
  }
};
