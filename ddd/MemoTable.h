#pragma once
// Memo table of one computation: results keyed by the computation's arguments,
// with the largest number of entries it held when it was emptied. Its owner
// empties it before every collection (a GCHook or a collection step), so
// plain diagram handles held in keys or results never outlive their nodes.
//
// Open addressing with linear probing over one array of entries stored by
// value. A search that misses leaves a position where the result goes, so a
// memoised computation hashes and searches its key once, even when the
// computation re-enters the table for other keys meanwhile.
//
// A bounded table (the engine's operation caches and homomorphism memos)
// grows up to the bound of ddd/CacheSettings.h (a lower one while fewer than
// half of its searches found their key) and then replaces entries: a search
// looks at a few slots only, and a miss that finds none free takes the key's
// first slot. An unbounded table keeps every entry.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "ddd/CacheSettings.h"
#include "ddd/HugePageAllocator.h"

// One entry of a memo table. A key type with a static empty_key() (a value
// no real key takes) marks its empty slots with it and costs no more than its
// key and value; any other key is wrapped in an optional.
template <typename Key, typename Value, typename = void>
class memo_slot {
 public:
  static constexpr bool zero_is_empty = false;
  bool has_value() const { return entry_.has_value(); }
  const Key& key() const { return entry_->first; }
  const Value& value() const { return entry_->second; }
  void emplace(const Key& k, const Value& v) { entry_.emplace(k, v); }
  void reset() { entry_.reset(); }

 private:
  std::optional<std::pair<Key, Value>> entry_;
};

// A key that also has is_empty(), true of empty_key() and of the key whose
// bytes are all zero, is tested with it alone. When key and value are plain
// bytes, a slot of zero bytes is then empty: the table's arrays come zeroed,
// without a pass to fill them. The value may sit in the key's tail padding
// (a homomorphism's address and a node id leave four bytes unused), so that
// more entries share a cache line.
template <typename Key, typename Value>
class memo_slot<Key, Value, std::void_t<decltype(Key::empty_key())>> {
  static constexpr bool has_is_empty = requires(const Key& k) { k.is_empty(); };

 public:
  static constexpr bool zero_is_empty =
      has_is_empty && std::is_trivially_copyable_v<Key> && std::is_trivially_copyable_v<Value>;
  bool has_value() const {
    if constexpr (has_is_empty) {
      return !key_.is_empty();
    } else {
      return !(key_ == Key::empty_key());
    }
  }
  const Key& key() const { return key_; }
  const Value& value() const { return value_; }
  void emplace(const Key& k, const Value& v) {
    key_ = k;
    value_ = v;
  }
  void reset() { emplace(Key::empty_key(), Value()); }

 private:
  [[no_unique_address]] Key key_ = Key::empty_key();
  Value value_ = Value();
};

template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class MemoTable {
 public:
  using key_type = Key;
  using value_type = Value;

  // A bounded table follows ddd/CacheSettings.h, and never holds more than
  // `most` entries.
  explicit MemoTable(bool bounded = false, std::size_t most = static_cast<std::size_t>(-1))
      : bounded_(bounded), most_(most) {}

  // Where a search ended: the entry of its key when found, otherwise the
  // place the key's result will take. store() checks that the table has not
  // changed under it since.
  struct position {
    std::size_t hash = 0;
    std::size_t index = 0;
    std::uint64_t generation = 0;
    std::uint64_t stores = 0;
    bool found = false;
  };

  position find(const Key& k) {
    position p;
    p.hash = Hash()(k);
    p.generation = generation_;
    p.stores = stores_;
    if (slots_.empty()) return p;
    p.index = probe(k, p.hash);
    const slot& s = slots_[p.index];
    p.found = s.has_value() && Equal()(s.key(), k);
    ++finds_;
    return p;
  }

  // The value of a found position.
  const Value& value(const position& p) const { return slots_[p.index].value(); }

  // Stores v under k where the search of p ended. When an entry of k was
  // stored meanwhile (by the computation of v itself), that entry stays and
  // the answer is false; otherwise true. When nothing at all was stored
  // since the search, its position (even one whose entry a bounded table
  // replaces) is still the key's, and the search is not repeated.
  bool store(const position& p, const Key& k, const Value& v) {
    std::size_t index = p.index;
    const bool unchanged = p.generation == generation_ && !slots_.empty();
    if (!unchanged || (slots_[index].has_value() && p.stores != stores_)) {
      if (needs_room()) grow();
      index = probe(k, p.hash);
      if (slots_[index].has_value() && Equal()(slots_[index].key(), k)) return false;
    } else if (needs_room()) {
      grow();
      index = probe(k, p.hash);
    }
    slot& s = slots_[index];
    if (!s.has_value()) ++count_;
    s.emplace(k, v);
    ++stores_;
    return true;
  }

  // Records the peak and drops every entry (keys and values are destroyed).
  // The storage stays for the entries to come, unless it exceeds the bound.
  void clear() {
    record_peak();
    if (slots_.size() > slot_limit()) {
      slots_ = slot_array(slot_limit());
      set_shift();
    } else if (count_ != 0) {
      for (slot& s : slots_) s.reset();
    }
    count_ = 0;
    ++generation_;
  }

  // clear() for a table that is not filled again soon: the storage is given
  // back, so nothing is written now and no fresh array adds to the memory
  // in use (a table that fills again grows anew from its first size).
  void discard() {
    record_peak();
    slot_array().swap(slots_);
    set_shift();
    count_ = 0;
    ++generation_;
  }

  // Records the peak and drops every entry for which keep(key, value) is
  // false (a collection keeps the entries whose diagrams all survive).
  // The storage is kept and the survivors moved within it, so that a
  // collection neither allocates nor touches fresh memory, unless the table
  // exceeds its bound or has no free slot.
  template <typename Keep>
  void retain(Keep keep) {
    record_peak();
    const std::size_t free = first_free();
    if (slots_.size() > slot_limit() || free == slots_.size()) {
      rebuild(slots_.size() > slot_limit() ? slot_limit() : slots_.size(), keep);
    } else {
      drop_and_close_gaps(free, keep);
    }
    ++generation_;
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Raises the peak to the current size when larger, then returns it.
  std::size_t peak() {
    record_peak();
    return peak_;
  }
  // Forgets the peak (for statistics that restart).
  void reset_peak() { peak_ = 0; }
  // At least half of the table's searches found their key (a search that
  // missed was mostly followed by a store).
  bool hits_are_frequent() const { return stores_ * 2 <= finds_; }

 private:
  using slot = memo_slot<Key, Value>;
  using slot_array = std::vector<slot, HugePageAllocator<slot, slot::zero_is_empty>>;

  static constexpr std::size_t initial_slots = 64;
  // Below this many slots a table grows fourfold, above it twofold. Each
  // growth moves every entry into a fresh array and sends the searches
  // under way to search again; while the array is small, half as many
  // growths are worth a table that is at times emptier. A larger array
  // (64 KB for entries of 16 bytes) takes pages the run has not touched yet,
  // which cost more than moving entries: a fourfold step would take up to
  // twice the memory the entries need, often at the end of a run that never
  // fills it.
  static constexpr std::size_t fourfold_below = std::size_t{1} << 12;
  // A table whose searches mostly hit still grows fourfold below this many
  // slots: it keeps filling, and fewer steps spare it the moment when an
  // array and the one twice its size are both held.
  static constexpr std::size_t hit_fourfold_below = std::size_t{1} << 17;
  // The slots a search of a bounded table looks at.
  static constexpr std::size_t window = 8;
  static constexpr std::size_t bound_rechecks = 1024;

  std::size_t slot_limit() const { return slot_limit(cache_bound()); }

  // The slots of a bounded table under a bound of `bound` entries (0: none).
  std::size_t slot_limit(std::size_t bound) const {
    if (!bounded_) return static_cast<std::size_t>(-1);
    const std::size_t entries = std::min(bound == 0 ? most_ : bound, most_);
    if (entries == static_cast<std::size_t>(-1)) return static_cast<std::size_t>(-1);
    return std::bit_ceil(entries);
  }

  // The slot of k, else the first free slot on its way; a bounded table
  // that finds neither within its window answers the key's first slot, whose
  // entry a store then replaces. Fibonacci hashing of the element hash picks
  // the first slot, so hashes that differ only in their low bits spread.
  std::size_t probe(const Key& k, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::size_t start = home(hash);
    const std::size_t limit = bounded_ ? std::min(window, slots_.size()) : slots_.size();
    std::size_t i = start;
    for (std::size_t n = 0; n < limit; ++n, i = (i + 1) & mask) {
      if (!slots_[i].has_value() || Equal()(slots_[i].key(), k)) return i;
    }
    return start;
  }

  // probe() for a key known to be absent, as when entries move to a new
  // array: the first free slot on its way, else the key's first slot.
  std::size_t free_slot(std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::size_t start = home(hash);
    const std::size_t limit = bounded_ ? std::min(window, slots_.size()) : slots_.size();
    std::size_t i = start;
    for (std::size_t n = 0; n < limit; ++n, i = (i + 1) & mask) {
      if (!slots_[i].has_value()) return i;
    }
    return start;
  }

  // Another entry would fill the table beyond three quarters, and it may grow.
  // A table found at its bound asks for the bound again only after
  // `bound_rechecks` stores: nearly every store of a full table comes here,
  // and the bound follows the node count, which moves far more slowly.
  bool needs_room() {
    if (slots_.empty()) return true;
    if ((count_ + 1) * 4 <= slots_.size() * 3) return false;
    if (stores_before_recheck_ != 0) {
      --stores_before_recheck_;
      return false;
    }
    // A table that mostly misses stops at the lower bound.
    if (slots_.size() < slot_limit(hits_are_frequent() ? cache_bound() : sparse_hits_bound())) return true;
    stores_before_recheck_ = bound_rechecks;
    return false;
  }

  void set_shift() {
    shift_ = 64;
    for (std::size_t s = slots_.size(); s > 1; s /= 2) --shift_;
  }

  void grow() {
    const bool fourfold = slots_.size() < fourfold_below || (slots_.size() < hit_fourfold_below && hits_are_frequent());
    const std::size_t size = slots_.empty() ? initial_slots : (fourfold ? 4 : 2) * slots_.size();
    rebuild(std::min(size, slot_limit()), [](const Key&, const Value&) { return true; });
    ++generation_;
  }

  // Moves the entries keep() accepts into a new array of `size` slots; a
  // bounded table may drop an entry whose window is full. Keys are distinct,
  // so an entry only needs the first free slot on its way. A first slot is
  // the top bits of the mixed hash, so in a larger or smaller array entries
  // keep the order of their first slots: taken in the order of the old
  // array, they fill the new one nearly in order, and a zeroed old array
  // gives back its pages as it goes.
  template <typename Keep>
  void rebuild(std::size_t size, Keep keep) {
    slot_array old(size);
    old.swap(slots_);
    set_shift();
    count_ = 0;
    const auto move = [&](slot& s) {
      if (!s.has_value() || !keep(s.key(), s.value())) return;
      slot& target = slots_[free_slot(Hash()(s.key()))];
      if (!target.has_value()) ++count_;
      target = std::move(s);
    };
    if constexpr (slot::zero_is_empty) {
      drain_zeroed_array(std::span<slot>(old), move);
    } else {
      std::for_each(old.begin(), old.end(), move);
    }
  }

  // The first free slot, or the number of slots when there is none.
  std::size_t first_free() const {
    std::size_t i = 0;
    while (i < slots_.size() && slots_[i].has_value()) ++i;
    return i;
  }

  // Drops every entry keep() refuses, and moves each remaining one that a
  // dropped or moved entry preceded in its run of occupied slots to the first
  // free slot on its way from its first slot, so that no search stops at a
  // hole before it. `free` is free: no run crosses it, so going round from
  // it every entry's way lies in the part already settled. A run that lost
  // nothing is left as it is, without hashing its keys: its entries' ways
  // all lie within it. An entry only moves closer to its first slot, and so
  // stays within a bounded table's window.
  template <typename Keep>
  void drop_and_close_gaps(std::size_t free, Keep keep) {
    const std::size_t mask = slots_.size() - 1;
    bool holes = false;
    for (std::size_t n = 1, j = (free + 1) & mask; n < slots_.size(); ++n, j = (j + 1) & mask) {
      slot& s = slots_[j];
      if (!s.has_value()) {
        holes = false;
        continue;
      }
      if (!keep(s.key(), s.value())) {
        s.reset();
        --count_;
        holes = true;
        continue;
      }
      if (!holes) continue;
      std::size_t i = home(Hash()(s.key()));
      while (i != j && slots_[i].has_value()) i = (i + 1) & mask;
      if (i == j) continue;
      slots_[i] = std::move(s);
      s.reset();
    }
  }

  std::size_t home(std::size_t hash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9e3779b97f4a7c15ull) >> (shift_ & 63)) &
           (slots_.size() - 1);
  }

  void record_peak() {
    if (count_ > peak_) peak_ = count_;
  }

  slot_array slots_;
  unsigned shift_ = 64;
  std::size_t count_ = 0;
  std::size_t peak_ = 0;
  std::uint64_t generation_ = 0;
  std::uint64_t stores_ = 0;
  std::uint64_t finds_ = 0;
  std::size_t stores_before_recheck_ = 0;
  bool bounded_;
  std::size_t most_;
};

// The result of compute() memoised in table under key: a hit returns the
// stored result; a miss computes it and stores it when may_store(), asked
// after the computation, allows it.
template <typename Table, typename Compute, typename MayStore>
typename Table::value_type memoised(Table& table, const typename Table::key_type& key, Compute&& compute,
                                    MayStore&& may_store) {
  const auto position = table.find(key);
  if (position.found) return table.value(position);
  typename Table::value_type result = compute();
  if (may_store()) table.store(position, key, result);
  return result;
}

// Key of a memoised application: a canonical homomorphism handle and the
// diagram it is applied to. Hashed by the homomorphism's address hash and the
// argument's hash.
template <typename HomHandle, typename Argument>
struct application_key {
  HomHandle hom;
  Argument argument;

  bool operator==(const application_key& other) const { return hom == other.hom && argument == other.argument; }
  // No homomorphism: the key of an empty slot.
  static application_key empty_key() {
    return {HomHandle(static_cast<decltype(HomHandle().node())>(nullptr)), Argument()};
  }
  bool is_empty() const { return hom.node() == nullptr; }
};

template <typename HomHandle, typename Argument, typename ArgumentHash = std::hash<Argument>>
struct application_key_hash {
  std::size_t operator()(const application_key<HomHandle, Argument>& k) const {
    return ArgumentHash()(k.argument) ^ k.hom.hash();
  }
};

// The memo table of the applications of one kind of homomorphism; bounded.
template <typename HomHandle, typename Argument, typename Result, typename ArgumentHash = std::hash<Argument>>
class ApplicationMemo : public MemoTable<application_key<HomHandle, Argument>, Result,
                                         application_key_hash<HomHandle, Argument, ArgumentHash>> {
 public:
  ApplicationMemo()
      : MemoTable<application_key<HomHandle, Argument>, Result,
                  application_key_hash<HomHandle, Argument, ArgumentHash>>(true) {}
};
