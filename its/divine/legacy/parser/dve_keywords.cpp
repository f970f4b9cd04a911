/*
 * Recognises the reserved words of the language with one table probe and one string comparison.
 * The slot table is computed from the keyword list at compile time, and the lookup uses the same
 * slot function on the scanned text, so both sides must agree on the weights.
 */
#include <array>
#include <cstring>

#include "its/divine/legacy/parser/dve_lexer.h"

namespace divine {

namespace {

constexpr dve_keyword_t keywords[] = {
    {"accept", T_ACCEPT},     {"and", T_BOOL_AND},  {"assert", T_ASSERT},   {"async", T_ASYNC},
    {"buchi", T_BUCHI},       {"byte", T_BYTE},     {"channel", T_CHANNEL}, {"commit", T_COMMIT},
    {"const", T_CONST},       {"effect", T_EFFECT}, {"false", T_FALSE},     {"genbuchi", T_GENBUCHI},
    {"guard", T_GUARD},       {"imply", T_IMPLY},   {"init", T_INIT},       {"int", T_INT},
    {"muller", T_MULLER},     {"not", T_BOOL_NOT},  {"or", T_BOOL_OR},      {"process", T_PROCESS},
    {"property", T_PROPERTY}, {"rabin", T_RABIN},   {"state", T_STATE},     {"streett", T_STREETT},
    {"sync", T_SYNC},         {"system", T_SYSTEM}, {"trans", T_TRANS},     {"true", T_TRUE},
};

// A perfect hash of the keywords: slot = weight of the first two characters
// plus the length; no two keywords share a slot.
constexpr std::size_t slot_count = 44;

// A character that occurs in neither of the first two places of a keyword weighs slot_count, which
// alone pushes the sum out of the table. The largest keyword slot is that of "genbuchi": 30 + 5 +
// 8 = 43.
constexpr std::size_t weight(char c) {
  switch (c) {
    case 'a': return 10;
    case 'b': return 23;
    case 'c': return 15;
    case 'e':
    case 'm':
    case 'o':
    case 'p':
    case 'r': return 5;
    case 'f': return 25;
    case 'g': return 30;
    case 'i': return 20;
    case 'h':
    case 'n':
    case 's':
    case 't':
    case 'u':
    case 'y': return 0;
    default: return slot_count;
  }
}

constexpr std::size_t slot(const char* text, std::size_t length) { return weight(text[0]) + weight(text[1]) + length; }

constexpr std::size_t length(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

constexpr std::array<const dve_keyword_t*, slot_count> build_slots() {
  std::array<const dve_keyword_t*, slot_count> slots{};
  for (const dve_keyword_t& k : keywords) {
    const std::size_t s = slot(k.word, length(k.word));
    // Because slots is constexpr, reaching this throw stops the build: a new keyword that collides
    // or falls outside the table needs other weights or a larger slot_count.
    if (s >= slot_count || slots[s] != nullptr) throw "keyword slots collide";
    slots[s] = &k;
  }
  return slots;
}

constexpr std::array<const dve_keyword_t*, slot_count> slots = build_slots();

}  // namespace

const dve_keyword_t* dve_keyword_lookup(const char* text, std::size_t length) {
  // Two characters are the least that slot() can read, and eight is the length of the longest
  // keywords.
  if (length < 2 || length > 8) return nullptr;
  const std::size_t s = slot(text, length);
  if (s >= slot_count) return nullptr;
  const dve_keyword_t* k = slots[s];
  // Other words can land on a used slot: "ink" gives 20 + 0 + 3 = 23, the slot of "int", and is
  // refused here. The text is compared by length, so it needs no terminator.
  if (k == nullptr || std::strncmp(k->word, text, length) != 0 || k->word[length] != '\0') return nullptr;
  return k;
}

}  // namespace divine
