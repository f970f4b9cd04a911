#pragma once
// A table of GAL models whose reachable sets are kept as saved DDDs under
// tests/its/gal/reachable/: engine changes must give the same diagrams, node
// for node (canonical nodes make that a handle comparison). The disabled test
// WriteFixtures of ReachableFixturesTest writes the files again.

#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTestUtil.h"
#include "ddd/DDD.h"
#include "ddd/DDDSave.h"
#include "support/GalModels.h"
#include "support/KanbanGal.h"

namespace galtest {

struct ReachableFixture {
  std::string name;
  std::string text;
};

inline void PrintTo(const ReachableFixture& f, std::ostream* os) { *os << f.name; }

inline const std::vector<ReachableFixture>& reachableFixtures() {
  static const std::vector<ReachableFixture> fixtures{
      {"kanban_5", kanbanGal(5)},
      {"philosophers_10", philosophersGal(10)},
      {"slot_5", slottedRingGal(5)},
      {"classic_slot_4", classicSlottedRingGal(4)},
      {"fms_5", fmsGal(5)},
      {"queens_6", queensGal(6)},
      // Every transition touches every variable, so all share the top one.
      {"shared_top", R"(gal shared_top {
        int a = 0 ; int b = 0 ; int c = 0 ;
        transition t1 [ a < 3 && c == 0 ] { a += 1 ; b = (b + a) % 4 ; }
        transition t2 [ a > 0 && b != 1 ] { a -= 1 ; c = 1 - c ; }
        transition t3 [ a != 2 && b + c < 3 ] { c = 0 ; b = (b + 1) % 4 ; }
      })"},
      {"touches_nothing", R"(gal touches_nothing {
        int x = 0 ; int y = 0 ;
        transition step [ x < 4 ] { x += 1 ; }
        transition idle [ true ] { }
        transition copy [ y < x ] { y = x ; }
      })"},
      // up (top v2, reads v0) enables down (v0 only), which enables up again.
      {"ping_pong", R"(gal ping_pong {
        int v0 = 0 ; int v1 = 0 ; int v2 = 0 ;
        transition up [ v0 == 1 && v2 < 6 ] { v2 += 1 ; v0 = 0 ; }
        transition down [ v0 == 0 ] { v0 = 1 ; }
        transition side [ v1 < 2 ] { v1 += 1 ; }
      })"},
  };
  return fixtures;
}

// `dir` is the folder of the saved diagrams (tests/its/gal/reachable).
inline std::string reachableFixturePath(const std::string& dir, const std::string& name) {
  return dir + "/" + name + ".ddd";
}

// The state DDD of a GAL model's state set: the value of its single arc.
inline DDD stateDDD(const its::State& states) {
  if (states == GSDD::null) return DDD(GDDD::null);
  return DDD(dynamic_cast<const DDD&>(*states.arcs_begin()->first));
}

inline DDD loadReachableFixture(const std::string& dir, const std::string& name) {
  std::ifstream in(reachableFixturePath(dir, name));
  if (!in) throw std::runtime_error("cannot read " + reachableFixturePath(dir, name));
  std::vector<DDD> list(1);
  load_ddd_list(in, list);
  return list.front();
}

}  // namespace galtest
