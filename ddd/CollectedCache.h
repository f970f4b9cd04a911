#pragma once
// The one instance of a memo cache whose keys or results hold diagram or
// expression handles: built on first use together with the GCHook that
// empties it before every garbage collection, and never destroyed, like the
// tables its entries point into.

#include "ddd/GCHook.h"
#include "ddd/GarbageCollector.h"

namespace its {

template <class Cache>
Cache& collectedCache();

template <class Cache>
class ClearBeforeCollection final : public GCHook {
 public:
  void before_collection() override { collectedCache<Cache>().clear(); }
  void after_collection() override {}
};

template <class Cache>
Cache& collectedCache() {
  static Cache* const cache = [] {
    GarbageCollector::add_hook(new ClearBeforeCollection<Cache>());
    return new Cache();
  }();
  return *cache;
}

}  // namespace its
