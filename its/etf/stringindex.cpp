/*
 * Keeps strings in parallel arrays indexed by slot, with a hash table whose chains run through
 * those same arrays. A slot is either on the circular free list or on one hash chain, and its next
 * and len entries change meaning with that state, so it must leave one structure before joining
 * the other. Putting looks the bytes up first, then store_at claims a slot, growing the arrays if
 * needed, and links a copy into its bucket. Deletion does the reverse. The text variants reach the
 * chunk variants through length_of.
 */
#include "its/etf/stringindex.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "ddd/Check.h"
#include "its/etf/hashes.h"
#include "its/etf/runtime.h"

// Free slots form a circular doubly linked list: `next` holds the complement
// of the next free slot (so it is negative, which marks the slot free) and
// `len` the previous free slot. For a used slot `next` is the next slot of its
// hash chain (INT_MAX ends it) and `len` the length of its bytes.
struct string_index_t {
  // The slot si_put_chunk fills next, or end_mark when none is free.
  int free_head;
  int count;
  int size;
  int* next;
  int* len;
  // Owned copies, null for free slots.
  char** data;
  int* table;
  // Bucket count minus one. The count stays a power of two, so masking a hash yields a valid
  // bucket.
  int mask;
};

namespace {

constexpr int end_mark = INT_MAX;
constexpr int slot_step = 4096;

int bucket_of(const string_index_t* si, const char* bytes, int length) {
  return static_cast<int>(hash_superfast(bytes, length, 0) & static_cast<std::uint32_t>(si->mask));
}

bool is_free(const string_index_t* si, int slot) { return si->next[slot] < 0; }

std::string text_of(const char* bytes, int length) { return std::string(bytes, static_cast<std::size_t>(length)); }

// Links the slots first..last (in slot order) as a run of free slots, just
// before the head of the free list (or as the whole list when it is empty).
void free_run(string_index_t* si, int first, int last) {
  for (int i = first; i < last; ++i) {
    // The complement makes even slot 0 negative (~0 is -1); a plain 0 would look like a used slot.
    si->next[i] = ~(i + 1);
    si->len[i + 1] = i;
  }
  if (si->free_head == end_mark) {
    si->next[last] = ~first;
    si->len[first] = last;
    si->free_head = first;
    return;
  }
  // In a circular list, inserting before the head appends at the end, so slots that were already
  // free are handed out first.
  const int head = si->free_head;
  const int before = si->len[head];
  si->next[before] = ~first;
  si->len[first] = before;
  si->next[last] = ~head;
  si->len[head] = last;
}

void unlink_free(string_index_t* si, int slot) {
  // Both links must be read while the slot is still free, since store_at reuses these entries for
  // the chain and the length.
  const int after = ~si->next[slot];
  const int before = si->len[slot];
  // A slot that is its own successor is the only free one, so the list becomes empty.
  if (after == slot) {
    si->free_head = end_mark;
    return;
  }
  si->next[before] = ~after;
  si->len[after] = before;
  if (si->free_head == slot) si->free_head = after;
}

// Doubles the bucket count; every bucket i splits into i and i + old count.
void split_table(string_index_t* si) {
  const int old_buckets = si->mask + 1;
  si->mask = 2 * si->mask + 1;
  si->table = static_cast<int*>(rt_resize(si->table, sizeof(int) * static_cast<std::size_t>(si->mask + 1)));
  std::fill(si->table + old_buckets, si->table + si->mask + 1, end_mark);
  for (int i = 0; i < old_buckets; ++i) {
    int slot = si->table[i];
    si->table[i] = end_mark;
    while (slot != end_mark) {
      // Saved first, because relinking the slot overwrites its next entry.
      const int following = si->next[slot];
      const int bucket = bucket_of(si, si->data[slot], si->len[slot]);
      // The wider mask takes in one more hash bit: a slot from bucket 5 of 4096 goes to 5 or 4101.
      // Slots moved to the upper half are not visited again, as the loop covers the old buckets
      // only.
      QV_CHECK(bucket == i || bucket == old_buckets + i);
      si->next[slot] = si->table[bucket];
      si->table[bucket] = slot;
      slot = following;
    }
  }
}

void grow(string_index_t* si, int position) {
  const int old_size = si->size;
  // Takes enough steps of 4096 to cover position, or about a quarter of the old size if that is
  // more. From 4096 slots, position 10000 needs (5904 >> 12) + 1 = 2 steps, giving 12288; from
  // 131072 slots the second term gives 8 steps.
  const long long steps =
      std::max(((static_cast<long long>(position) - old_size) >> 12) + 1, static_cast<long long>(old_size / 16384));
  const long long new_size = old_size + slot_step * steps;
  QV_CHECK(new_size <= INT_MAX);
  si->size = static_cast<int>(new_size);
  const std::size_t n = static_cast<std::size_t>(si->size);
  si->next = static_cast<int*>(rt_resize(si->next, sizeof(int) * n));
  si->len = static_cast<int*>(rt_resize(si->len, sizeof(int) * n));
  si->data = static_cast<char**>(rt_resize(si->data, sizeof(char*) * n));
  std::fill(si->data + old_size, si->data + si->size, nullptr);
  free_run(si, old_size, si->size - 1);
  // Splits once there are more than about 8/7 strings per bucket. With mask 4095, a count of 4096
  // does not split (32760 against 28672), but 8192 does (32760 against 57344).
  if (static_cast<long long>(si->mask) * 8 < static_cast<long long>(si->count) * 7) split_table(si);
}

void store_at(string_index_t* si, const char* bytes, int length, int position) {
  QV_CHECK(position >= 0 && length >= 0);
  // Growth comes before the free test, which reads next at this position.
  if (position >= si->size) grow(si, position);
  if (!is_free(si, position)) {
    rt_abort(rt_format("Cannot put %s at %d: position occupied by %s", text_of(bytes, length).c_str(), position,
                       si->data[position]));
  }
  unlink_free(si, position);
  char* copy = static_cast<char*>(rt_alloc(static_cast<std::size_t>(length) + 1));
  if (length > 0) std::memcpy(copy, bytes, static_cast<std::size_t>(length));
  copy[length] = '\0';
  // Computed only after the possible growth, because split_table changes the mask.
  const int bucket = bucket_of(si, bytes, length);
  si->len[position] = length;
  si->data[position] = copy;
  si->next[position] = si->table[bucket];
  si->table[bucket] = position;
  si->count++;
}

// Every slot free in slot order, an empty table.
void clear_slots(string_index_t* si) {
  // Forgetting the old head makes free_run build a whole new list instead of linking into stale
  // entries.
  si->free_head = end_mark;
  free_run(si, 0, si->size - 1);
  std::fill(si->table, si->table + si->mask + 1, end_mark);
  si->count = 0;
}

// Counts the terminator, so "abc" has length 4 and the empty text has length 1.
int length_of(const char* text) { return static_cast<int>(std::strlen(text)) + 1; }

}  // namespace

string_index_t* si_create() {
  auto* si = static_cast<string_index_t*>(rt_alloc_zeroed(sizeof(string_index_t)));
  si->size = slot_step;
  si->mask = slot_step - 1;
  si->next = static_cast<int*>(rt_alloc(sizeof(int) * slot_step));
  si->len = static_cast<int*>(rt_alloc(sizeof(int) * slot_step));
  si->data = static_cast<char**>(rt_alloc_zeroed(sizeof(char*) * slot_step));
  si->table = static_cast<int*>(rt_alloc(sizeof(int) * slot_step));
  clear_slots(si);
  return si;
}

void si_destroy(string_index_t** si) {
  if (*si == nullptr) return;
  for (int i = 0; i < (*si)->size; ++i) rt_release((*si)->data[i]);
  rt_release((*si)->next);
  rt_release((*si)->len);
  rt_release((*si)->data);
  rt_release((*si)->table);
  rt_release(*si);
  *si = nullptr;
}

int si_lookup_chunk(const string_index_t* si, const char* bytes, int length) {
  for (int slot = si->table[bucket_of(si, bytes, length)]; slot != end_mark; slot = si->next[slot]) {
    // Comparing lengths first keeps memcmp within the stored copy and skips most mismatches
    // cheaply.
    if (si->len[slot] == length && std::memcmp(si->data[slot], bytes, static_cast<std::size_t>(length)) == 0) {
      return slot;
    }
  }
  return -1;
}

int si_lookup(const string_index_t* si, const char* text) { return si_lookup_chunk(si, text, length_of(text)); }

int si_put_chunk(string_index_t* si, const char* bytes, int length) {
  const int found = si_lookup_chunk(si, bytes, length);
  if (found >= 0) return found;
  // With no free slot, the position just past the end makes store_at grow the index, and that
  // position heads the new free run.
  const int position = si->free_head == end_mark ? si->size : si->free_head;
  store_at(si, bytes, length, position);
  return position;
}

int si_put(string_index_t* si, const char* text) { return si_put_chunk(si, text, length_of(text)); }

void si_put_chunk_at(string_index_t* si, const char* bytes, int length, int position) {
  const int found = si_lookup_chunk(si, bytes, length);
  if (found == position) return;
  if (found >= 0) {
    rt_abort(rt_format("Cannot put %s at %d: already at %d", text_of(bytes, length).c_str(), position, found));
  }
  store_at(si, bytes, length, position);
}

void si_put_at(string_index_t* si, const char* text, int position) {
  si_put_chunk_at(si, text, length_of(text), position);
}

const char* si_get_chunk(const string_index_t* si, int index, int* length) {
  // The free test matters for the length too: len of a free slot holds a list link.
  if (index < 0 || index >= si->size || is_free(si, index)) return nullptr;
  if (length != nullptr) *length = si->len[index];
  return si->data[index];
}

const char* si_get(const string_index_t* si, int index) { return si_get_chunk(si, index, nullptr); }

int si_count(const string_index_t* si) { return si->count; }

// Counts free slots as well, so a walk up to this bound can meet indexes for which si_get returns
// null.
int si_range(const string_index_t* si) { return si->size; }

void si_delete_chunk(string_index_t* si, const char* bytes, int length) {
  const int slot = si_lookup_chunk(si, bytes, length);
  if (slot < 0) return;
  const int bucket = bucket_of(si, bytes, length);
  // Walks the addresses of the links, so removing the first slot of a chain needs no special case.
  // The slot must be unchained here, before free_run overwrites its next entry.
  int* link = &si->table[bucket];
  while (*link != slot) link = &si->next[*link];
  *link = si->next[slot];
  rt_release(si->data[slot]);
  si->data[slot] = nullptr;
  si->count--;
  // The freed slot joins the free list just before the head and becomes it.
  free_run(si, slot, slot);
  si->free_head = slot;
}

void si_delete(string_index_t* si, const char* text) { si_delete_chunk(si, text, length_of(text)); }

void si_reset(string_index_t* si) {
  // Copies are released but the arrays keep their grown size, as does the hash table. Clearing
  // each pointer prevents a second release in si_destroy.
  for (int i = 0; i < si->size; ++i) {
    rt_release(si->data[i]);
    si->data[i] = nullptr;
  }
  clear_slots(si);
}
