#include "ddd/SDD.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <typeinfo>

#include "ddd/Check.h"
#include "ddd/Hash.h"
#include "ddd/UniqueTable.h"

// One canonical SDD node. The reference word holds the count of counted
// references shifted left by one; bit 0 is the mark of the collection in
// progress. The node owns the value sets of its arcs.
class _GSDD {
 public:
  _GSDD(int var, std::vector<GSDD::edge_t> node_arcs, std::uint32_t word)
      : variable(var), arcs(std::move(node_arcs)), reference_word(word) {}
  // A terminal: no arcs, one counted reference that is never released.
  constexpr explicit _GSDD(int var) : variable(var), arcs(), reference_word(2) {}
  _GSDD(const _GSDD&) = delete;
  _GSDD& operator=(const _GSDD&) = delete;
  virtual ~_GSDD() {
    for (const GSDD::edge_t& arc : arcs) delete arc.first;
  }

  // The copy stored on a miss owns clones of the candidate's value sets.
  _GSDD* clone() const {
    std::vector<GSDD::edge_t> copies;
    copies.reserve(arcs.size());
    try {
      for (const GSDD::edge_t& arc : arcs) copies.emplace_back(arc.first->clone(), arc.second);
    } catch (...) {
      for (const GSDD::edge_t& arc : copies) delete arc.first;
      throw;
    }
    return new _GSDD(variable, std::move(copies), reference_word);
  }

  std::size_t hash() const {
    auto h = static_cast<std::uint64_t>(static_cast<std::int64_t>(variable));
    for (const GSDD::edge_t& arc : arcs) h ^= arc.first->hash_value() + pointer_hash(arc.second.node());
    return static_cast<std::size_t>(h);
  }

  bool operator==(const _GSDD& other) const {
    if (variable != other.variable || arcs.size() != other.arcs.size()) return false;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      const GSDD::edge_t& a = arcs[i];
      const GSDD::edge_t& b = other.arcs[i];
      // Nodes of one variable may carry value sets of different kinds; the
      // value-set equality may only see an operand of its own type.
      if (a.second != b.second || typeid(*a.first) != typeid(*b.first) || !a.first->equals(*b.first)) return false;
    }
    return true;
  }

  bool is_marked() const { return (reference_word & 1u) != 0; }

  const int variable;
  const std::vector<GSDD::edge_t> arcs;
  mutable std::uint32_t reference_word;
};

struct sdd_node_hash {
  std::size_t operator()(const _GSDD& n) const { return n.hash(); }
};
struct sdd_node_equal {
  bool operator()(const _GSDD& a, const _GSDD& b) const { return a == b; }
};

namespace {

// The terminals live in static storage that is never destroyed, and their
// handles are constant initialised: other globals may name them from any
// static initialiser or destructor, whatever the order of the modules.
union TerminalStorage {
  constexpr explicit TerminalStorage(int var) : node(var) {}
  ~TerminalStorage() {}
  _GSDD node;
};
constinit TerminalStorage one_terminal(1);
constinit TerminalStorage null_terminal(0);
constinit TerminalStorage top_terminal(-1);

std::size_t node_peak = 0;

const _GSDD* canonise(int var, std::vector<GSDD::edge_t> arcs) {
  // The candidate owns the value sets from here on, hit or miss.
  _GSDD candidate(var, std::move(arcs), 0);
  return GSDD::get_unique_table().find_or_insert(candidate);
}

void mark_node(const _GSDD* n) {
  if (n->is_marked()) return;
  n->reference_word |= 1u;
  for (const GSDD::edge_t& arc : n->arcs) {
    arc.first->mark();
    mark_node(arc.second.node());
  }
}

}  // namespace

constinit const GSDD GSDD::one(&one_terminal.node);
constinit const GSDD GSDD::null(&null_terminal.node);
constinit const GSDD GSDD::top(&top_terminal.node);

GSDD::node_table_t& GSDD::get_unique_table() {
  // Built on first use, with the terminals as its first nodes; it is never
  // destroyed, so nodes may be looked up until the very end of the process.
  static node_table_t* table = [] {
    auto* t = new node_table_t;
    t->insert(&one_terminal.node);
    t->insert(&null_terminal.node);
    t->insert(&top_terminal.node);
    return t;
  }();
  return *table;
}

GSDD::GSDD(const _GSDD& node) : concret(get_unique_table().find_or_insert(node)) {}

GSDD::GSDD(int var, const std::vector<edge_t>& arcs) : concret(null.concret) {
  if (arcs.empty()) return;
  std::vector<edge_t> sorted;
  try {
    sorted = arcs;
  } catch (...) {
    for (const edge_t& arc : arcs) delete arc.first;
    throw;
  }
  std::sort(sorted.begin(), sorted.end(), [](const edge_t& a, const edge_t& b) { return a.first->precedes(*b.first); });
  concret = canonise(var, std::move(sorted));
}

GSDD::GSDD(int var, const DataSet& values, const GSDD& son) : concret(null.concret) {
  if (son == null || values.is_empty()) return;
  std::unique_ptr<DataSet> copy(values.clone());
  std::vector<edge_t> arcs;
  arcs.emplace_back(copy.get(), son);
  copy.release();
  concret = canonise(var, std::move(arcs));
}

GSDD::GSDD(int var, const GSDD& values, const GSDD& son) : concret(null.concret) {
  if (son == null || values == null) return;
  std::unique_ptr<DataSet> copy(new GSDD(values));
  std::vector<edge_t> arcs;
  arcs.emplace_back(copy.get(), son);
  copy.release();
  concret = canonise(var, std::move(arcs));
}

int GSDD::get_variable() const { return concret->variable; }

std::size_t GSDD::arc_count() const { return concret->arcs.size(); }

GSDD::const_iterator GSDD::arcs_begin() const { return concret->arcs.data(); }

GSDD::const_iterator GSDD::arcs_end() const { return concret->arcs.data() + concret->arcs.size(); }

unsigned GSDD::reference_count() const { return concret->reference_word >> 1; }

bool operator<(const GSDD& a, const GSDD& b) {
  const _GSDD* x = a.node();
  const _GSDD* y = b.node();
  for (;;) {
    if (x->variable != y->variable) return x->variable < y->variable;
    if (x->arcs.size() != y->arcs.size()) return x->arcs.size() < y->arcs.size();
    const _GSDD* next_x = nullptr;
    const _GSDD* next_y = nullptr;
    for (std::size_t i = 0; i < x->arcs.size() && next_x == nullptr; ++i) {
      const GSDD::edge_t& ax = x->arcs[i];
      const GSDD::edge_t& ay = y->arcs[i];
      if (ax.first != ay.first) return std::less<const DataSet*>()(ax.first, ay.first);
      if (ax.second != ay.second) {
        next_x = ax.second.node();
        next_y = ay.second.node();
      }
    }
    if (next_x == nullptr) return false;
    x = next_x;
    y = next_y;
  }
}

// DataSet interface.

DataSet* GSDD::clone() const { return new GSDD(*this); }

DataSet* GSDD::intersect(const DataSet& other) const { return new GSDD(*this * static_cast<const GSDD&>(other)); }

DataSet* GSDD::unite(const DataSet& other) const { return new GSDD(*this + static_cast<const GSDD&>(other)); }

DataSet* GSDD::subtract(const DataSet& other) const { return new GSDD(*this - static_cast<const GSDD&>(other)); }

DataSet* GSDD::make_empty() const { return new GSDD(null); }

bool GSDD::equals(const DataSet& other) const { return *this == static_cast<const GSDD&>(other); }

bool GSDD::precedes(const DataSet& other) const { return *this < static_cast<const GSDD&>(other); }

std::size_t GSDD::hash_value() const { return reinterpret_cast<std::size_t>(concret); }

void GSDD::print(std::ostream& os) const { os << *this; }

void GSDD::mark() const { mark_node(concret); }

// Counted handles.

void SDD::take() const { concret->reference_word += 2; }

void SDD::release() const {
  QV_CHECK(concret->reference_word >= 2);
  concret->reference_word -= 2;
}

SDD& SDD::operator=(const GSDD& g) {
  release();
  concret = g.concret;
  take();
  return *this;
}

// Node table statistics and collection.

std::size_t GSDD::table_size() { return get_unique_table().size(); }

std::size_t GSDD::peak_table_size() {
  node_peak = std::max(node_peak, table_size());
  return node_peak;
}

void GSDD::print_statistics() {
  const std::size_t current = table_size();
  const std::size_t peak = peak_table_size();
  std::cout << "Current/Peak number of SDD nodes in unicity table :" << current << "/" << peak << std::endl;
  std::cout << "sizeof(_GSDD):" << sizeof(_GSDD) << std::endl;
}

void GSDD::collect_garbage() {
  peak_table_size();
  clear_state_count_memo();
  get_unique_table().for_each([](const _GSDD* n) {
    if ((n->reference_word >> 1) != 0) mark_node(n);
  });
  get_unique_table().sweep([](_GSDD* n) {
    if (!n->is_marked()) return false;
    n->reference_word &= ~1u;
    return true;
  });
}

void GSDD::for_each_node(void (*fn)(const GSDD&)) {
  for (const _GSDD* n : get_unique_table()) fn(GSDD(n));
}
