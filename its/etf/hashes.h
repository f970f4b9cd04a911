#pragma once
// Hash functions of the ETF tables. SuperFastHash (Paul Hsieh's) hashes every
// string index and tree database entry; the other two complete the set.

#include <cstdint>

// SuperFastHash with the hash started at `seed` instead of the length; 0 for
// no data or a length of 0 or less.
std::uint32_t hash_superfast(const void* data, int length, std::uint32_t seed);
// Bob Jenkins' one-at-a-time hash, started at `seed`.
std::uint32_t hash_one_at_a_time(const void* data, int length, std::uint32_t seed);
// Bob Jenkins' mix of three words, reduced to one.
std::uint32_t hash_mix3(std::uint32_t a, std::uint32_t b, std::uint32_t c);
