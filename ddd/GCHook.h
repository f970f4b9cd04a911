#pragma once
// A cache outside the diagram tables that must be emptied around collections
// registers one hook with GarbageCollector::add_hook on its first use.

class GCHook {
 public:
  virtual ~GCHook() = default;
  // Called before any table is collected: empty the cache here.
  virtual void before_collection() = 0;
  // Called after the DDD nodes have been swept.
  virtual void after_collection() = 0;
};
