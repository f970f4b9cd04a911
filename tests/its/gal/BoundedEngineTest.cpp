// Reachable states do not depend on how much the engine remembers: the same
// sets with operation caches and memo tables cut down to a few entries, and
// with a collection at every iteration of the outermost fixpoint.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>

#include "ModelTestUtil.h"
#include "ddd/CacheSettings.h"
#include "ddd/DED.h"
#include "ddd/FixpointControl.h"
#include "ddd/GarbageCollector.h"
#include "ddd/Hom.h"
#include "support/CollectionCounter.h"
#include "support/GalModels.h"
#include "support/KanbanGal.h"

namespace galtest {
namespace {

// Dining philosophers: each takes its left and right fork in either order,
// eats, and puts both back.
std::string philosophersGal(int n) {
  std::ostringstream gal;
  gal << "gal philosophers_" << n << " {\n";
  for (int i = 0; i < n; ++i)
    gal << "  int idle" << i << " = 1 ; int waitL" << i << " = 0 ; int waitR" << i << " = 0 ; int hasL" << i
        << " = 0 ; int hasR" << i << " = 0 ; int fork" << i << " = 1 ;\n";
  for (int i = 0; i < n; ++i) {
    // The right fork is the left fork of the next philosopher, and the modulo closes the ring:
    // with n = 6, philosopher 5 takes fork0 on its right.
    const int r = (i + 1) % n;
    // Both wait flags rise together, so left and right can then fire in either order.
    gal << "  transition go" << i << " [ idle" << i << " == 1 ] { idle" << i << " = 0 ; waitL" << i << " = 1 ; waitR"
        << i << " = 1 ; }\n";
    gal << "  transition left" << i << " [ waitL" << i << " == 1 && fork" << i << " == 1 ] { waitL" << i
        << " = 0 ; fork" << i << " = 0 ; hasL" << i << " = 1 ; }\n";
    gal << "  transition right" << i << " [ waitR" << i << " == 1 && fork" << r << " == 1 ] { waitR" << i
        << " = 0 ; fork" << r << " = 0 ; hasR" << i << " = 1 ; }\n";
    // Needs both forks in hand. A philosopher holding one fork keeps it, so the state where each
    // holds its left fork has no successor.
    gal << "  transition release" << i << " [ hasL" << i << " == 1 && hasR" << i << " == 1 ] { hasL" << i
        << " = 0 ; hasR" << i << " = 0 ; idle" << i << " = 1 ; fork" << i << " = 1 ; fork" << r << " = 1 ; }\n";
  }
  gal << "}\n";
  return gal.str();
}

struct ModelCase {
  const char* name;
  std::function<std::string()> text;
};

// GoogleTest finds this by argument-dependent lookup and shows the name where it would otherwise
// dump the bytes of the parameter.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

const ModelCase models[] = {
    {"kanban 3", [] { return kanbanGal(3); }},
    {"philosophers 6", [] { return philosophersGal(6); }},
    {"classic slotted ring 3", [] { return classicSlottedRingGal(3); }},
    {"counter with a lower event enabling an upper one",
     [] {
       // mid must fire twice before low can set c, and up clears c again, so each step of a costs
       // two of b: a goes from 0 to 3 in three such rounds.
       return std::string(R"(gal chain {
         int a = 0 ; int b = 0 ; int c = 0 ;
         transition up [ c == 1 && a < 3 ] { a += 1 ; c = 0 ; }
         transition mid [ b < 2 ] { b += 1 ; }
         transition low [ c == 0 && b == 2 ] { c = 1 ; b = 0 ; }
       })");
     }},
};

CollectionCounter& counter() { return CollectionCounter::instance(); }

struct Settings {
  const char* name;
  std::size_t cache_entries;
  std::size_t collection_growth;
};

class BoundedEngine : public testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override {
    saved_entries = cache_entries();
    saved_growth = collection_growth();
  }
  void TearDown() override {
    set_cache_entries(saved_entries);
    set_collection_growth(saved_growth);
    // Run after the settings are restored, since tables take their bound when a collection empties
    // them; the next test would otherwise start with small ones.
    GarbageCollector::collect();
  }
  std::size_t saved_entries = 0;
  std::size_t saved_growth = 0;
};

TEST_P(BoundedEngine, ReachesTheSameStates) {
  const std::string text = GetParam().text();
  LoadedModel reference(text);
  // Computed under the saved settings, before the loop changes any, and kept as an SDD across the
  // collections below.
  const SDD expected = reference.model.computeReachable(true);
  for (const Settings& s : {Settings{"a cache of 8 entries", 8, saved_growth},
                            Settings{"a collection at every iteration", saved_entries, 0}, Settings{"both", 8, 0}}) {
    SCOPED_TRACE(s.name);
    set_cache_entries(s.cache_entries);
    set_collection_growth(s.collection_growth);
    // The bound applies to tables as the collection empties them.
    GarbageCollector::collect();
    // Reset after the explicit collection, so that it does not count towards the check below.
    counter().collections = 0;
    LoadedModel m(text);
    EXPECT_EQ(SDD(m.model.computeReachable(true)), expected);
    // Beyond the one that follows the fixpoint.
    if (s.collection_growth == 0) {
      EXPECT_GT(counter().collections, 1);
    }
    if (s.cache_entries == 8) {
      // With 8 entries asked for, the _DED cache may hold up to 16 and the GHom one up to 8.
      EXPECT_LE(_DED::cache_size(), 2u * 8u);
      EXPECT_LE(GHom::eval_cache_size(), 8u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, BoundedEngine, testing::ValuesIn(models));

}  // namespace
}  // namespace galtest
