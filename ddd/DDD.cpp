/*
 * Builds nodes through the node table and adapts them to the DataSet interface. The GDDD
 * constructors reduce empty cases to the null id and otherwise take the id make_node gives. DDD
 * adds a counted reference to that id, and its set operations wrap the plain results of the GDDD
 * operators in new DDDs.
 */
#include "ddd/DDD.h"

#include <ostream>
#include <stdexcept>

#include "ddd/DDDNode.h"
#include "ddd/DDDNodeTable.h"

// Constant-initialised, so usable from any static initialiser; the table
// creates the terminals under these ids on its first use.
constinit const GDDD GDDD::one{GDDD::one_id, GDDD::from_id_tag{}};
constinit const GDDD GDDD::null{GDDD::null_id, GDDD::from_id_tag{}};
constinit const GDDD GDDD::top{GDDD::top_id, GDDD::from_id_tag{}};

GDDD::GDDD(int var, const std::vector<edge_t>& arcs) : concrete(null_id) {
  if (!arcs.empty()) concrete = _GDDD::make_node(var, arcs).concrete;
}

GDDD::GDDD(int var, val_t value, const GDDD& son) : concrete(null_id) {
  if (son == null) return;
  const edge_t arc(value, son);
  concrete = _GDDD::make_node(var, &arc, 1).concrete;
}

GDDD::GDDD(int var, val_t low, val_t high, const GDDD& son) : concrete(null_id) {
  if (son == null || high < low) return;
  std::vector<edge_t> arcs;
  const std::size_t width = static_cast<std::size_t>(high - low) + 1;
  // The full range -32768 to 32767 has width 65536, one more than the 16-bit arc count can hold.
  // The subtraction above is done in int, so it cannot overflow.
  if (width > _GDDD::max_arcs) throw std::length_error("a DDD node holds at most 65535 arcs");
  arcs.reserve(width);
  // Counted in int: the loop must stop after high even when high is the largest val_t.
  for (int v = low; v <= high; ++v) arcs.emplace_back(static_cast<val_t>(v), son);
  concrete = _GDDD::make_node(var, arcs).concrete;
}

const GDDD::node_header& GDDD::checked_header() const { return DDDNodeTable::instance().node(concrete); }

void GDDD::mark() const { DDDNodeTable::instance().mark(concrete); }

void GDDD::collect_garbage() {
  // Emptied along with the sweep, since a freed id may later name another node, for which a
  // memoised count would be wrong.
  clear_count_memos();
  DDDNodeTable::instance().sweep();
}

// The base constructor leaves the node uncounted, so the reference is taken here, once the id is
// known.
DDD::DDD(int var, val_t value, const GDDD& son) : GDDD(var, value, son) { take_reference(); }

DDD::DDD(int var, val_t low, val_t high, const GDDD& son) : GDDD(var, low, high, son) { take_reference(); }

void DDD::take_reference_slowly() { DDDNodeTable::instance().add_reference(node_id()); }

void DDD::drop_reference_slowly() { DDDNodeTable::instance().remove_reference(node_id()); }

DataSet* DDD::clone() const { return new DDD(*this); }

// The cast is unchecked, so other must be a DDD; the caller owns the new set.
DataSet* DDD::intersect(const DataSet& other) const { return new DDD(*this * static_cast<const DDD&>(other)); }

DataSet* DDD::unite(const DataSet& other) const { return new DDD(*this + static_cast<const DDD&>(other)); }

DataSet* DDD::subtract(const DataSet& other) const { return new DDD(*this - static_cast<const DDD&>(other)); }

bool DDD::is_empty() const { return *this == GDDD::null; }

DataSet* DDD::make_empty() const { return new DDD(GDDD::null); }

bool DDD::equals(const DataSet& other) const { return *this == static_cast<const DDD&>(other); }

bool DDD::precedes(const DataSet& other) const { return *this < static_cast<const DDD&>(other); }

long double DDD::cardinality() const { return count_states(); }

std::size_t DDD::hash_value() const { return hash(); }

void DDD::print(std::ostream& os) const { print_paths(os, ""); }

// Qualified, since a plain mark() would call this override again without end.
void DDD::mark() const { GDDD::mark(); }
