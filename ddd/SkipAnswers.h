#pragma once
// The answers of skip_variable that conjunctions and sums work out from their
// terms, remembered by homomorphism and variable in one fixed table: every
// application to a node asks it first, and working it out again walks the
// whole tree of terms. A descent asks about many variables in turn, so a few
// answers kept in each homomorphism would be overwritten before they serve;
// one table costs the same whatever the number of homomorphisms and
// variables. A homomorphism's address may go to another after a collection:
// the table is emptied at every collection of homomorphisms.

#include <array>
#include <cstddef>
#include <cstdint>

#include "ddd/Hash.h"

class _GHom;

struct skip_answer {
  const _GHom* hom;  // null: an empty entry
  int var;
  bool skips;
};

inline std::array<skip_answer, std::size_t{1} << 12> skip_answers{};

// ask() for h and var, remembered in slot. Out of line: a remembered answer,
// the common case, then costs its caller no registers saved for ask().
template <typename Ask>
[[gnu::noinline]] bool remember_skip(std::size_t slot, const _GHom* h, int var, Ask ask) {
  const bool skips = ask();
  skip_answers[slot] = {h, var, skips};
  return skips;
}

// Whether h skips var: remembered, or ask() (which may remember others).
template <typename Ask>
bool remembered_skip(const _GHom* h, int var, Ask ask) {
  const std::size_t slot =
      (pointer_hash(h) ^ static_cast<std::size_t>(static_cast<std::uint64_t>(var) * 0x9e3779b97f4a7c15ull >> 32)) &
      (skip_answers.size() - 1);
  if (skip_answers[slot].hom == h && skip_answers[slot].var == var) return skip_answers[slot].skips;
  return remember_skip(slot, h, var, ask);
}

inline void forget_skip_answers() { skip_answers.fill({}); }
