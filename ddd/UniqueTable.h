#pragma once
// Hash-consing table: one canonical heap object per equivalence class of
// candidates. All kinds of one polymorphic family share a table; two objects
// are equal only when they have the same dynamic type and compare equal.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ddd/Check.h"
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
  // What the set holds: a canonical object's address, with the top bits of
  // its hash in the bits above every user-space address. One word an entry,
  // not the address and the whole hash: the tables of a large model hold
  // hundreds of thousands of objects. A search calls the element's equality
  // only when those bits match too; a growth of the set hashes each element
  // again.
  struct entry {
    std::uintptr_t word;

    T* element() const { return reinterpret_cast<T*>(word & address_mask); }
    std::uintptr_t tag() const { return word & ~address_mask; }
  };

  // The hash an element is placed by. The set takes its low bits as the
  // bucket; element hashes made of addresses times constants vary little
  // there, so they are spread first.
  static std::size_t hash_of(const T& e) { return static_cast<std::size_t>(avalanche64(ElemHash()(e))); }

  // The entry a search or an insertion is under way for, with its hash: the
  // set asks for the hash of the entry it is given, which the table knows
  // already.
  struct known_hash {
    std::uintptr_t word = 0;
    std::size_t hash = 0;
  };
  struct entry_hash_fn {
    const known_hash* known = nullptr;

    std::size_t operator()(const entry& e) const {
      if (known != nullptr && e.word == known->word) return known->hash;
      const T* element = e.element();
      return is_marker(element) ? 0 : hash_of(*element);
    }
  };
  // Every step of a probe compares entries, also with the markers of free
  // and erased places: the test that settles nearly all of them stays small
  // enough to inline.
  struct entry_equal_fn {
    bool operator()(const entry& a, const entry& b) const {
      return a.word == b.word || (a.tag() == b.tag() && same_element(a.element(), b.element()));
    }
  };
  // Open addressing in one array: an insertion costs a probe, where a
  // compact table would move part of a group on every one.
  using set_t = google::dense_hash_set<entry, entry_hash_fn, entry_equal_fn>;

  UniqueTable() { configure(table_); }
  UniqueTable(const UniqueTable&) = delete;
  UniqueTable& operator=(const UniqueTable&) = delete;

  // The canonical object equal to candidate; a miss stores a heap copy made by
  // the element's clone() when it has one, else by its copy constructor. The
  // copy step may re-enter this table. When `copied` is given it tells whether
  // this call made the copy.
  const T* find_or_insert(const T& candidate, bool* copied = nullptr) {
    const std::size_t hash = hash_of(candidate);
    if (!table_.empty()) {
      const entry key = entry_of(&candidate, hash);
      const KnownDuring known(known_, key, hash);
      auto found = table_.find(key);
      if (found != table_.end()) {
        if (copied != nullptr) *copied = false;
        return found->element();
      }
    }
    std::unique_ptr<T> copy(make_copy(candidate));
    if (copied != nullptr) *copied = true;
    // The copy step may have grown the table or stored an equal element
    // itself: search again, and keep the element already present if any.
    grow_for_one_more();
    const entry stored = entry_of(copy.get(), hash);
    const KnownDuring known(known_, stored, hash);
    auto inserted = table_.insert(stored);
    if (!inserted.second) return inserted.first->element();
    return copy.release();
  }

  // Stores an object made elsewhere (a static terminal, say) as the canonical
  // one of its class; false when an equal one is there already.
  bool insert(T* element) { return table_.insert(entry_of(element, hash_of(*element))).second; }

  // Removes a stored canonical object; its owner deletes it.
  void erase(const T* element) {
    auto found = table_.find(entry_of(element, hash_of(*element)));
    QV_CHECK(found != table_.end() && found->element() == element);
    table_.erase(found);
  }

  // Forgets every object; their owners delete them.
  void clear() { table_.clear(); }

  std::size_t size() const { return table_.size(); }

  // The sweep of a collection: erases and deletes every element for which
  // keep(element) answers false.
  template <typename Keep>
  void sweep(Keep keep) {
    // Both the walk over the table and the deletion of the dead read
    // elements scattered across the heap: each element is loaded a few
    // places before it is read, or else each read waits for the one before.
    // The dead are deleted by batches, bounded since a sweep runs when
    // memory is fullest.
    constexpr std::size_t lookahead = 8;
    constexpr std::size_t batch = std::size_t{1} << 18;
    std::vector<T*> dead;
    dead.reserve(std::min(batch, table_.size()));
    const auto delete_dead = [&dead] {
      for (std::size_t i = 0; i < dead.size(); ++i) {
        if (i + lookahead < dead.size()) __builtin_prefetch(dead[i + lookahead]);
        delete dead[i];
      }
      dead.clear();
    };
    walk(table_.begin(), table_.end(), [&](typename set_t::iterator it) {
      T* element = it->element();
      if (keep(element)) return;
      // Erasing at a position leaves a deleted entry: the walk goes on.
      table_.erase(it);
      dead.push_back(element);
      if (dead.size() == batch) delete_dead();
    });
    delete_dead();
  }

  // Calls f on every canonical object, as a collection's marking does; f
  // may not change the table. Each object is loaded a few places before f
  // reads it, as in sweep.
  template <typename F>
  void for_each(F f) const {
    walk(table_.begin(), table_.end(), [&f](typename set_t::iterator it) { f(it->element()); });
  }

  // The canonical objects; the table may not change during an iteration.
  class iterator {
   public:
    explicit iterator(typename set_t::const_iterator at) : at_(at) {}
    T* operator*() const { return at_->element(); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    typename set_t::const_iterator at_;
  };
  iterator begin() const { return iterator(table_.begin()); }
  iterator end() const { return iterator(table_.end()); }

 private:
  // How far ahead a walk over the whole table loads the objects: a step
  // that reads one flag takes a few nanoseconds, a load from the heap a
  // hundred.
  static constexpr std::size_t walk_lookahead = 32;

  // Calls f on every position from first to last, in order, each element
  // loaded walk_lookahead positions before f reads it. The positions ahead
  // wait in a ring, so the table is walked once; f may erase at the position
  // it is given.
  template <typename Iterator, typename F>
  static void walk(Iterator first, Iterator last, F f) {
    std::array<Iterator, walk_lookahead> ahead;
    std::size_t head = 0;
    std::size_t held = 0;
    for (;;) {
      for (; held < walk_lookahead && first != last; ++first) {
        __builtin_prefetch(first->element());
        ahead[(head + held++) % walk_lookahead] = first;
      }
      if (held == 0) return;
      f(ahead[head]);
      head = (head + 1) % walk_lookahead;
      --held;
    }
  }

  // The address bits of an entry: user-space addresses lie below 2^47 on
  // the 64-bit systems we run on (checked as each entry is made).
  static constexpr std::uintptr_t address_mask = (std::uintptr_t{1} << 48) - 1;
  // The words that mark free and erased places; no element lives there.
  static constexpr std::uintptr_t empty_marker = 1;
  static bool is_marker(const T* p) { return reinterpret_cast<std::uintptr_t>(p) <= empty_marker; }

  // The largest share of the places the set fills before it grows.
  static constexpr float max_load = 0.8f;

  static void configure(set_t& set) {
    set.set_deleted_key(entry{0});
    set.set_empty_key(entry{empty_marker});
    // Kept fuller than by default: a probe past a foreign entry mostly
    // compares the stored bits of hashes and stays cheap.
    set.set_resizing_parameters(0.32f, max_load);
  }

  // Doubles the set when one more element would make it grow, as it would
  // itself, but loading each element a few places before hashing it again:
  // the set's own growth would wait for each load in turn. (A set that holds
  // erased places may still grow on its own, to drop them.)
  void grow_for_one_more() {
    const std::size_t buckets = table_.bucket_count();
    if (table_.size() + 1 <= static_cast<std::size_t>(static_cast<float>(buckets) * max_load)) return;
    set_t bigger{0, entry_hash_fn{&known_}};
    configure(bigger);
    bigger.resize(table_.size() + 1);
    walk(table_.begin(), table_.end(), [&](typename set_t::iterator it) {
      const KnownDuring known(known_, *it, hash_of(*it->element()));
      bigger.insert(*it);
    });
    table_.swap(bigger);
  }

  // Makes the table know an entry's hash for the time of one call of the
  // set, whose growth may re-enter nothing: the copy step, which may
  // re-enter the table, runs outside.
  class KnownDuring {
   public:
    KnownDuring(known_hash& known, const entry& e, std::size_t hash) : known_(known) { known_ = {e.word, hash}; }
    ~KnownDuring() { known_ = {}; }
    KnownDuring(const KnownDuring&) = delete;
    KnownDuring& operator=(const KnownDuring&) = delete;

   private:
    known_hash& known_;
  };

  static entry entry_of(const T* element, std::size_t hash) {
    const auto address = reinterpret_cast<std::uintptr_t>(element);
    QV_CHECK((address & ~address_mask) == 0);
    return entry{address | (static_cast<std::uintptr_t>(hash) & ~address_mask)};
  }
  static bool same_element(const T* a, const T* b) {
    if (is_marker(a) || is_marker(b)) return false;
    return typeid(*a) == typeid(*b) && ElemEqual()(*a, *b);
  }

  static T* make_copy(const T& e) {
    if constexpr (requires { e.clone(); }) {
      return e.clone();
    } else {
      return new T(e);
    }
  }

  // Before the set, which holds a hasher that reads it.
  known_hash known_;
  set_t table_{0, entry_hash_fn{&known_}};
};
