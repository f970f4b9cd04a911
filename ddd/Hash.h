#pragma once
// Integer and address mixes shared by every hash-consed table and memo cache.
// They only place objects in hash tables; nothing outside the process sees them.

#include <cstddef>
#include <cstdint>

// Thomas Wang's 32-bit integer mix; the hash of a DDD node id wherever one is hashed.
constexpr std::uint32_t wang32_hash(std::uint32_t x) {
  x = (x ^ 61u) ^ (x >> 16);
  x = x + (x << 3);
  x = x ^ (x >> 4);
  x = x * 0x27d4eb2du;
  x = x ^ (x >> 15);
  return x;
}

// The six mixing steps of shift_mix64 applied to a full 64-bit word (an address, say).
constexpr std::uint64_t shift_mix64_word(std::uint64_t h) {
  h = h + ~(h << 15);
  h = h ^ (h >> 10);
  h = h + (h << 3);
  h = h ^ (h >> 6);
  h = h + ~(h << 11);
  h = h ^ (h >> 16);
  return h;
}

// Spreads a finished hash over all 64 bits, for a table that keeps only its
// low bits: a product carries low bits upwards only, so hashes built from
// addresses and multipliers can share their low bits and crowd a few buckets.
constexpr std::uint64_t avalanche64(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// 64-bit mix of a signed 32-bit integer, sign-extended first.
constexpr std::uint64_t shift_mix64(std::int32_t v) {
  return shift_mix64_word(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
}

// The address of a canonical object as a number to mix: the low three bits of
// an aligned address carry nothing, so they are dropped. Hashes of objects that
// name other canonical objects multiply these words by their own constants.
inline std::uint64_t address_word(const void* p) { return reinterpret_cast<std::uintptr_t>(p) / 8; }

// Hash of the address of a canonical object.
inline std::size_t pointer_hash(const void* p) { return static_cast<std::size_t>(address_word(p) * 0x9e3779b1u); }
