#pragma once
// A string index: byte strings to small integers and back. Indexes are handed
// out densely from 0 in insertion order (or placed at a chosen position) and
// never move while the string stays; the slot of a deleted string is the
// first one reused.
//
// A string put with the string operations is stored with its terminator, so
// si_lookup("a") and si_lookup_chunk("a", 1) look for different entries. Every
// stored copy is followed by a zero byte that its length does not count, so
// si_get of a chunk is always terminated.

struct string_index_t;

// 4096 free slots and an empty table.
string_index_t* si_create();
// Frees every stored copy, the arrays and the record; clears the pointer.
void si_destroy(string_index_t** si);

// The slot of exactly these bytes, -1 when absent.
int si_lookup_chunk(const string_index_t* si, const char* bytes, int length);
int si_lookup(const string_index_t* si, const char* text);

// The existing slot of the bytes, or the bytes stored in the first free slot.
int si_put_chunk(string_index_t* si, const char* bytes, int length);
int si_put(string_index_t* si, const char* text);
// Stores the bytes at `position` (growing the index as needed). Nothing when
// they are already there; ends the process (exit code 1) when they are stored
// elsewhere ("Cannot put %s at %d: already at %d") or when the position holds
// other bytes ("Cannot put %s at %d: position occupied by %s").
void si_put_chunk_at(string_index_t* si, const char* bytes, int length, int position);
void si_put_at(string_index_t* si, const char* text, int position);

// The stored bytes, none for a negative index, one beyond the slots or a free
// slot. si_get_chunk also gives their length.
const char* si_get(const string_index_t* si, int index);
const char* si_get_chunk(const string_index_t* si, int index, int* length);

// Number of stored strings, and of slots.
int si_count(const string_index_t* si);
int si_range(const string_index_t* si);

// Removes the bytes (nothing when absent); their slot becomes the first free.
void si_delete_chunk(string_index_t* si, const char* bytes, int length);
void si_delete(string_index_t* si, const char* text);
// Removes every string; all slots are free again in slot order.
void si_reset(string_index_t* si);
