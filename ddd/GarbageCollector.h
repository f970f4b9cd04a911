#pragma once
// The single process-wide garbage collector of diagrams, homomorphisms and
// caches. Only counted handles (DDD, SDD, Hom, Shom) and explicit marks are
// roots: a collection invalidates every other plain handle.

#include <cstddef>
#include <vector>

class GCHook;

class GarbageCollector {
 public:
  // Registers a hook for the rest of the run; hooks are never removed or deleted.
  static void add_hook(GCHook* hook);
  // The registered hooks, in registration order.
  static const std::vector<GCHook*>& hooks();
  // One full collection: before-hooks, every table step in dependency order
  // (the DDD nodes last), then after-hooks; every memo and operation cache is
  // emptied. Must not run while an operation on diagrams or homomorphisms is
  // under way.
  static void collect();
  // The collection between the iterations of a fixpoint: the same, except
  // that the memoised DDD applications whose homomorphism and argument
  // survive stay, with their images, for the next iteration to find.
  static void collect_in_fixpoint();
  // DDD and SDD nodes in their tables now, and right after the last collection.
  static std::size_t node_count();
  static std::size_t nodes_after_last_collection();

 private:
  static std::vector<GCHook*>& hook_list();
  static void run(bool in_fixpoint);
};
