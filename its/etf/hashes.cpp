/*
 * Computes 32-bit hashes of byte ranges and of three words, using shifts, exclusive-ors and
 * additions that wrap modulo 2^32. Bytes are read one at a time as unsigned values, so the results
 * do not depend on the machine's byte order.
 */
#include "its/etf/hashes.h"

namespace {

// Two bytes read as a little-endian 16-bit word, whatever the alignment.
std::uint32_t get16(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

}  // namespace

std::uint32_t hash_superfast(const void* data, int length, std::uint32_t seed) {
  if (length <= 0 || data == nullptr) return 0;
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint32_t hash = seed;
  // The bytes left over after the four-byte blocks: a length of 11 gives two blocks and a rest of
  // 3.
  const int rest = length & 3;
  for (int blocks = length >> 2; blocks > 0; --blocks) {
    hash += get16(p);
    const std::uint32_t tmp = (get16(p + 2) << 11) ^ hash;
    hash = (hash << 16) ^ tmp;
    p += 4;
    hash += hash >> 11;
  }
  switch (rest) {
    case 3:
      hash += get16(p);
      hash ^= hash << 16;
      hash ^= static_cast<std::uint32_t>(p[2]) << 18;
      hash += hash >> 11;
      break;
    case 2:
      hash += get16(p);
      hash ^= hash << 11;
      hash += hash >> 17;
      break;
    case 1:
      hash += p[0];
      hash ^= hash << 10;
      hash += hash >> 1;
      break;
  }
  // These last steps run even without a tail, so the final bytes read also affect the other bits.
  hash ^= hash << 3;
  hash += hash >> 5;
  hash ^= hash << 4;
  hash += hash >> 17;
  hash ^= hash << 25;
  hash += hash >> 6;
  return hash;
}

std::uint32_t hash_one_at_a_time(const void* data, int length, std::uint32_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint32_t hash = seed;
  // A length of 0 skips the loop without touching the data, but the seed still goes through the
  // final mixing.
  for (int i = 0; i < length; ++i) {
    hash += p[i];
    hash += hash << 10;
    hash ^= hash >> 6;
  }
  hash += hash << 3;
  hash ^= hash >> 11;
  hash += hash << 15;
  return hash;
}

std::uint32_t hash_mix3(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // Each step uses the words just changed by the steps before it, so their order is part of the
  // result.
  a = (a - b - c) ^ (c >> 13);
  b = (b - c - a) ^ (a << 8);
  c = (c - a - b) ^ (b >> 13);
  a = (a - b - c) ^ (c >> 12);
  b = (b - c - a) ^ (a << 16);
  c = (c - a - b) ^ (b >> 5);
  return (c - a - b) ^ (b >> 15);
}
