#pragma once
// The one instance of a cache whose keys or results hold diagram or
// expression handles: built on first use together with the GCHook that
// empties it before every garbage collection, and never destroyed, like the
// tables its entries point into.

#include "ddd/GCHook.h"
#include "ddd/GarbageCollector.h"

template <class Cache>
Cache& collected_cache();

template <class Cache>
class clear_before_collection final : public GCHook {
 public:
  void before_collection() override { collected_cache<Cache>().clear(); }
  void after_collection() override {}
};

template <class Cache>
Cache& collected_cache() {
  static Cache* const cache = [] {
    GarbageCollector::add_hook(new clear_before_collection<Cache>());
    return new Cache();
  }();
  return *cache;
}
