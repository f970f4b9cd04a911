#pragma once
// Memory for the small node objects of the unique tables (DDD nodes,
// homomorphisms): blocks carved from pages, one list of freed blocks per
// size. A large model holds hundreds of thousands of such nodes of a few
// dozen bytes each; from the C library each would take a header and a
// rounding up to 16 bytes besides, and a call on every creation and
// deletion. Pages live as long as the process: their blocks are recycled,
// never returned. Under AddressSanitizer every block is its own allocation,
// so that a use after a collection is reported.

#include <cstddef>

// A block of `bytes` bytes, aligned for any node (8 bytes).
void* take_node_block(std::size_t bytes);
// Gives back a block that take_node_block made with the same size.
void give_node_block(void* block, std::size_t bytes) noexcept;
