#pragma once
// Resident memory of the process, used by fixpoints to decide when to collect.

#include <cstddef>
#include <cstdint>

// Whether the memory may still be queried; the first zero answer clears it.
extern bool memoryQueryEnabled;

// Resident memory in KB, as measured within the last few milliseconds (0 when
// the platform query fails).
std::size_t resident_memory_kb();

// resident_memory_kb() while memoryQueryEnabled holds, else 0. A zero answer
// switches the probe off for the rest of the run: 0 means "no measure".
std::uint32_t memory_usage_kb();

// Replaces the platform query behind resident_memory_kb (tests make it answer 0
// or chosen values); nullptr restores the /proc/self/statm query.
using memory_query_fn = std::size_t (*)();
void set_memory_query(memory_query_fn query);
