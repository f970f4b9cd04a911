#include "ddd/GarbageCollector.h"

#include "ddd/DDD.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/DED.h"
#include "ddd/GCHook.h"
#include "ddd/Hom.h"
#include "ddd/IntDataSet.h"
#include "ddd/MLHom.h"
#include "ddd/MLShom.h"
#include "ddd/NodeMemory.h"
#include "ddd/SDD.h"
#include "ddd/SDED.h"
#include "ddd/SHom.h"

namespace {

std::size_t survivors = 0;

}  // namespace

std::vector<GCHook*>& GarbageCollector::hook_list() {
  // Function-local so that caches may register hooks from static initialisers.
  static std::vector<GCHook*> hooks;
  return hooks;
}

void GarbageCollector::add_hook(GCHook* hook) { hook_list().push_back(hook); }

const std::vector<GCHook*>& GarbageCollector::hooks() { return hook_list(); }

// The steps run in this order: before-hooks; multi-level DDD and SDD
// homomorphisms; SDD operation cache; SDD homomorphisms; SDD nodes; integer
// vectors; DDD operation cache; DDD homomorphisms; the node memories whose
// owners went (given back before the DDD sweep, which may take memory); DDD
// nodes; after-hooks. Every step that holds DDDs marks them before the DDD
// node sweep, which therefore comes last.
void GarbageCollector::collect() { run(false); }

void GarbageCollector::collect_in_fixpoint() { run(true); }

void GarbageCollector::run(bool in_fixpoint) {
  for (GCHook* hook : hook_list()) hook->before_collection();

  MLHom::collect_garbage();
  MLShom::collect_garbage();
  _SDED::collect_garbage();
  GShom::collect_garbage();
  GSDD::collect_garbage();
  IntDataSet::collect_garbage();
  _DED::collect_garbage(in_fixpoint);
  GHom::collect_garbage(in_fixpoint);
  release_retired_node_memory();
  GDDD::collect_garbage();

  for (GCHook* hook : hook_list()) hook->after_collection();
  survivors = node_count();
}

std::size_t GarbageCollector::node_count() { return DDDNodeTable::instance().size() + GSDD::table_size(); }

std::size_t GarbageCollector::nodes_after_last_collection() { return survivors; }
