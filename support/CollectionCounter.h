#pragma once
// A collection hook for tests: counts the collections of the process and
// records, for each, the nodes in the tables and the survivors of the
// collection before. Registered on first use, never removed.

#include <cstddef>
#include <utility>
#include <vector>

#include "ddd/GCHook.h"
#include "ddd/GarbageCollector.h"

struct CollectionCounter : GCHook {
  int collections = 0;
  std::vector<std::pair<std::size_t, std::size_t>> nodes_and_survivors;

  void before_collection() override {
    ++collections;
    nodes_and_survivors.emplace_back(GarbageCollector::node_count(), GarbageCollector::nodes_after_last_collection());
  }
  void after_collection() override {}

  void reset() {
    collections = 0;
    nodes_and_survivors.clear();
  }

  static CollectionCounter& instance() {
    static CollectionCounter* hook = [] {
      auto* h = new CollectionCounter;
      GarbageCollector::add_hook(h);
      return h;
    }();
    return *hook;
  }
};
