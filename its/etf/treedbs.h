#pragma once
// A tree database: integer vectors of a fixed width to dense indexes and back.
//
// A vector of width W >= 2 is split over a binary tree of W - 1 internal
// nodes: each node stores distinct pairs (left value, right value), where a
// value is a vector entry (at a leaf) or the index of a pair in the child
// node, and the vector's index is that of its pair at the root. Vectors that
// share parts share those pairs. Indexes start at 0, follow the order of first
// insertion and never move.
//
// Every entry must be non-negative: folding a negative value ends the process
// (exit code 1).

struct tree_dbs_t;

tree_dbs_t* tree_dbs_create(int width);
void tree_dbs_free(tree_dbs_t* db);

// The index of the vector (of the database's width), added when new.
int tree_dbs_fold(tree_dbs_t* db, const int* vector);
// Writes the vector of a known index.
void tree_dbs_unfold(const tree_dbs_t* db, int index, int* vector);
// Number of distinct vectors.
int tree_dbs_count(const tree_dbs_t* db);
// One line per internal node on standard error: its pair count and hash size.
void tree_dbs_print_info(const tree_dbs_t* db);
