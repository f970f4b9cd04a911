/*
 * Stores each vector as a path of pair indexes through a fixed tree, with one growing pair table
 * per internal node. Creation numbers a parent below its internal children, and the leaves follow
 * the internal nodes. Folding therefore visits nodes in descending order, turning two child values
 * into a pair index through find_or_add, while unfolding visits them in ascending order and
 * expands indexes back into pairs. Both use a scratch array indexed by node number. Pairs are only
 * appended, so an index handed out stays valid until the database is freed.
 */
#include "its/etf/treedbs.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddd/Check.h"
#include "its/etf/hashes.h"
#include "its/etf/runtime.h"

namespace {

// One internal node: its distinct pairs, their hash chains and its children
// (a child number of W or more is the leaf of vector position child - W).
struct tree_node_t {
  int* left;
  int* right;
  // The next pair in the same bucket, -1 at the end of the chain.
  int* link;
  int capacity;
  int count;
  int left_child;
  int right_child;
  int* table;
  // Equals hash_size - 1; hash_size starts at 256 and only doubles, so it stays a power of two.
  int mask;
  int hash_size;
};

constexpr int first_capacity = 256;

}  // namespace

// Nodes 1 to W-1 (index 0 unused). A database of width 1 keeps its values as
// the pairs (value, 0) of one node, so that a large value costs no more than a
// small one; `range` only reports how far a direct table would have grown.
struct tree_dbs_t {
  int width;
  int range;
  tree_node_t* nodes;
};

namespace {

// A null array gives a fresh allocation. This memory comes from std::realloc, which is why
// tree_dbs_free returns it with std::free and not rt_release.
int* resize_ints(int* array, int count, const char* failure) {
  void* resized = std::realloc(array, sizeof(int) * static_cast<std::size_t>(count));
  if (resized == nullptr) rt_fail(failure);
  return static_cast<int*>(resized);
}

// Does not set count, relying on the node array having been allocated zeroed.
void init_node(tree_node_t& node) {
  node.capacity = first_capacity;
  node.hash_size = first_capacity;
  node.mask = first_capacity - 1;
  node.left = resize_ints(nullptr, node.capacity, "realloc data failed");
  node.right = resize_ints(nullptr, node.capacity, "realloc data failed");
  node.link = resize_ints(nullptr, node.capacity, "realloc data failed");
  node.table = resize_ints(nullptr, node.hash_size, "realloc hash failed");
  std::fill(node.table, node.table + node.hash_size, -1);
}

// Builds node `number` over the leaves lo..hi; the left child takes the larger
// half. Internal nodes are numbered in preorder from `next`.
void build_shape(tree_dbs_t* db, int number, int lo, int hi, int& next) {
  tree_node_t& node = db->nodes[number];
  init_node(node);
  // The left side covers lo..lo+d. For width 5 the leaves are 5..9: node 1 has children 2 and 4,
  // node 2 has 3 and 7, node 3 has 5 and 6, node 4 has 8 and 9.
  const int d = (hi - lo) / 2;
  if (d == 0) {
    node.left_child = lo;
  } else {
    node.left_child = next++;
    build_shape(db, node.left_child, lo, lo + d, next);
  }
  if (lo + d + 1 == hi) {
    db->nodes[number].right_child = hi;
  } else {
    const int right = next++;
    db->nodes[number].right_child = right;
    build_shape(db, right, lo + d + 1, hi, next);
  }
}

std::uint32_t pair_hash(int left, int right) {
  // The hash of the right value seeds that of the left, so the order within a pair counts.
  std::uint32_t h = hash_superfast(&right, sizeof right, 0);
  return hash_superfast(&left, sizeof left, h);
}

// The pair must already be in left and right, since its bucket is computed from them.
void chain_in(tree_node_t& node, int index) {
  const int bucket = static_cast<int>(pair_hash(node.left[index], node.right[index]) & node.mask);
  node.link[index] = node.table[bucket];
  node.table[bucket] = index;
}

int find_or_add(tree_node_t& node, int left, int right) {
  const int bucket = static_cast<int>(pair_hash(left, right) & node.mask);
  for (int i = node.table[bucket]; i != -1; i = node.link[i]) {
    if (node.left[i] == left && node.right[i] == right) return i;
  }
  // Growth adds about half the capacity, more at first: 256, 512, 1024, 1792, 2816.
  if (node.count == node.capacity) {
    while (node.capacity <= node.count) node.capacity += (node.capacity / 512 + 1) * 256;
    node.left = resize_ints(node.left, node.capacity, "realloc data failed");
    node.right = resize_ints(node.right, node.capacity, "realloc data failed");
    node.link = resize_ints(node.link, node.capacity, "realloc data failed");
    // One doubling is enough to bring the table back to at least the capacity, because a growth
    // step at most doubles the capacity.
    if (node.hash_size < node.capacity) {
      node.hash_size *= 2;
      node.mask = 2 * node.mask + 1;
      node.table = resize_ints(node.table, node.hash_size, "realloc hash failed");
      std::fill(node.table, node.table + node.hash_size, -1);
      // The new mask can change a pair's bucket, so the chains are rebuilt from the stored pairs;
      // the pairs keep their indexes.
      for (int i = 0; i < node.count; ++i) chain_in(node, i);
    }
  }
  const int index = node.count++;
  node.left[index] = left;
  node.right[index] = right;
  // Recomputes the bucket, as the one found above is out of date if the table has grown.
  chain_in(node, index);
  return index;
}

void print_node(const tree_dbs_t* db, int number, int depth) {
  // Numbers from width up are leaves, which have no table to print.
  if (number >= db->width) return;
  const tree_node_t& node = db->nodes[number];
  const std::string spaces(static_cast<std::size_t>(2 * depth), ' ');
  std::fprintf(stderr, "%s%d: node has %d elements and %d hash slots\n", spaces.c_str(), number, node.count,
               node.hash_size);
  print_node(db, node.left_child, depth + 1);
  print_node(db, node.right_child, depth + 1);
}

}  // namespace

tree_dbs_t* tree_dbs_create(int width) {
  QV_CHECK(width >= 1);
  auto* db = static_cast<tree_dbs_t*>(rt_alloc_zeroed(sizeof(tree_dbs_t)));
  db->width = width;
  db->range = first_capacity;
  // Width 1 still needs node 1, hence at least two entries.
  const int node_count = std::max(width, 2);
  db->nodes = static_cast<tree_node_t*>(rt_alloc_zeroed(sizeof(tree_node_t) * static_cast<std::size_t>(node_count)));
  if (width == 1) {
    init_node(db->nodes[1]);
  } else {
    // The root takes number 1, so its descendants are numbered from 2.
    int next = 2;
    build_shape(db, 1, width, 2 * width - 1, next);
  }
  return db;
}

void tree_dbs_free(tree_dbs_t* db) {
  if (db == nullptr) return;
  for (int n = 1; n < std::max(db->width, 2); ++n) {
    std::free(db->nodes[n].left);
    std::free(db->nodes[n].right);
    std::free(db->nodes[n].link);
    std::free(db->nodes[n].table);
  }
  rt_release(db->nodes);
  rt_release(db);
}

int tree_dbs_fold(tree_dbs_t* db, const int* vector) {
  const int w = db->width;
  for (int i = 0; i < w; ++i) {
    if (vector[i] < 0) rt_abort(rt_format("cannot fold negative value %d at position %d", vector[i], i));
  }
  if (w == 1) {
    // For value 600 the range goes 256, 512, 1024. The INT_MAX test ends the loop for a value of
    // INT_MAX, which no int range can exceed.
    while (vector[0] >= db->range && db->range < INT_MAX) {
      db->range = static_cast<int>(std::min<long long>(INT_MAX, db->range + (db->range / 512 + 1) * 256LL));
    }
    return find_or_add(db->nodes[1], vector[0], 0);
  }
  // values[n] for an internal node n, values[W + i] for position i.
  std::vector<int> values(static_cast<std::size_t>(2 * w));
  std::copy(vector, vector + w, values.begin() + w);
  // Descending order guarantees that both children have their values before the parent needs them.
  // For width 3, (1,2,3) and (1,2,4) share pair (1,2) at index 0 of node 2, and the root stores
  // (0,3) and (0,4) as indexes 0 and 1.
  for (int n = w - 1; n >= 1; --n) {
    tree_node_t& node = db->nodes[n];
    values[n] = find_or_add(node, values[node.left_child], values[node.right_child]);
  }
  return values[1];
}

void tree_dbs_unfold(const tree_dbs_t* db, int index, int* vector) {
  // An index outside the root's pairs would read entries that were never filled.
  QV_CHECK(index >= 0 && index < tree_dbs_count(db));
  const int w = db->width;
  if (w == 1) {
    vector[0] = db->nodes[1].left[index];
    return;
  }
  std::vector<int> values(static_cast<std::size_t>(2 * w));
  values[1] = index;
  // Ascending order sets a node's index before it is expanded. In the width 3 example, index 1
  // gives the root pair (0,4), then index 0 of node 2 gives (1,2), so the leaves hold 1, 2, 4.
  for (int n = 1; n < w; ++n) {
    const tree_node_t& node = db->nodes[n];
    values[node.left_child] = node.left[values[n]];
    values[node.right_child] = node.right[values[n]];
  }
  std::copy(values.begin() + w, values.end(), vector);
}

// Distinct vectors end in distinct root pairs, so the root's count is the number of vectors.
int tree_dbs_count(const tree_dbs_t* db) { return db->nodes[1].count; }

void tree_dbs_print_info(const tree_dbs_t* db) {
  if (db->width == 1) {
    std::fprintf(stderr, "map with %d entries and range of %d elements.\n", db->nodes[1].count, db->range);
    return;
  }
  print_node(db, 1, 0);
}
