#include "its/gal/GALVarOrderHeuristic.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <memory_resource>
#include <numeric>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "its/gal/Assignment.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/Environment.h"
#include "its/gal/GAL.h"
#include "its/gal/GetVariableVisitor.h"
#include "its/gal/IntExpression.h"
#include "its/gal/QueryConstraints.h"
#include "its/gal/Sequence.h"
#include "its/gal/force.h"

namespace its {
namespace {

// The value of the last maximal run of decimal digits; -1 without a digit.
// Runs too long for 64 bits saturate, which keeps the order total.
std::int64_t nameNumber(const std::string& name) {
  const std::size_t last = name.find_last_of("0123456789");
  if (last == std::string::npos) return -1;
  std::size_t first = last;
  while (first > 0 && name[first - 1] >= '0' && name[first - 1] <= '9') --first;
  constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const int digit = name[i] - '0';
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  return value;
}

// varNameLess on the numbers alone: names without one (-1) come last.
bool numberLess(std::int64_t na, std::int64_t nb) {
  if (na == -1 && nb != -1) return false;
  if (nb == -1 && na != -1) return true;
  return na < nb;
}

// varNameLess over names whose numbers are known.
bool numberedLess(std::int64_t na, const std::string& a, std::int64_t nb, const std::string& b) {
  if (na != nb) return numberLess(na, nb);
  return a < b;
}

// What a transition touches, as the heuristic's indices (repeats allowed
// until sortIndices). Names the heuristic does not know (a cell past the end
// of its array) are kept apart, by name.
struct Touched {
  std::vector<int> indices;
  std::set<std::string> unknown;

  void sortIndices() {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  }
  // After sortIndices.
  std::size_t size() const { return indices.size() + unknown.size(); }
};

// The heuristic's index of each plain variable by its global index, and of
// each cell by its array's global index and its number; -1 for the others.
struct GlobalIndices {
  std::vector<int> variables;
  std::vector<std::vector<int>> cells;
};

// The number of a cell name spelled as cellName spells it (name[12]), or -1.
int cellNumber(const std::string& name, std::size_t open) {
  const std::size_t digits = name.size() - open - 2;
  // Past 9 digits a number may not fit; a leading zero is not cellName's.
  if (name.back() != ']' || digits == 0 || digits > 9 || (digits > 1 && name[open + 1] == '0')) return -1;
  int number = 0;
  for (std::size_t i = open + 1; i < name.size() - 1; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

template <typename T>
T& grownTo(std::vector<T>& table, std::size_t at, const T& fill) {
  if (at >= table.size()) table.resize(at + 1, fill);
  return table[at];
}

GlobalIndices indicesByGlobal(const NameIndexMap& varToInt) {
  GlobalIndices byGlobal;
  for (const auto& [name, index] : varToInt) {
    const std::size_t open = name.find('[');
    if (open == std::string::npos) {
      grownTo(byGlobal.variables, static_cast<std::size_t>(IntExpression::getVarIndex(name)), -1) = index;
      continue;
    }
    const int cell = cellNumber(name, open);
    if (cell < 0) continue;
    const int array = IntExpression::getVarIndex(name.substr(0, open));
    grownTo(grownTo(byGlobal.cells, static_cast<std::size_t>(array), {}), static_cast<std::size_t>(cell), -1) = index;
  }
  return byGlobal;
}

// The heuristic's index of every variable and cell a walk reads. The walk
// gives each by global index: spelling its name and hashing it again costs
// more than the rest of the walk, so the names are read only for what the
// tables miss (a name of another spelling, a cell past the end of its array).
class IndicesRead : public GetVariableVisitor {
 public:
  IndicesRead(const Environment& env, const GlobalIndices& byGlobal, const NameIndexMap& varToInt, Touched& touched)
      : GetVariableVisitor(env), byGlobal_(byGlobal), varToInt_(varToInt), touched_(touched) {}

 protected:
  void readVariable(int global) override {
    const int index = at(byGlobal_.variables, global);
    if (index >= 0) {
      touched_.indices.push_back(index);
    } else {
      readName(IntExpression::getVarName(global));
    }
  }
  void readCell(int arrayGlobal, int cell) override {
    const std::vector<int>* cells = arrayGlobal >= 0 && static_cast<std::size_t>(arrayGlobal) < byGlobal_.cells.size()
                                        ? &byGlobal_.cells[arrayGlobal]
                                        : nullptr;
    const int index = cells ? at(*cells, cell) : -1;
    if (index >= 0) {
      touched_.indices.push_back(index);
    } else {
      readName(cellName(arrayGlobal, cell));
    }
  }

 private:
  static int at(const std::vector<int>& table, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < table.size() ? table[i] : -1;
  }

  void readName(const std::string& name) {
    const auto it = varToInt_.find(name);
    if (it == varToInt_.end()) {
      touched_.unknown.insert(name);
    } else {
      touched_.indices.push_back(it->second);
    }
  }

  const GlobalIndices& byGlobal_;
  const NameIndexMap& varToInt_;
  Touched& touched_;
};

// The transitions of each label, in declaration order.
using LabelIndex = std::unordered_map<std::string, std::vector<const GuardedAction*>>;

LabelIndex indexByLabel(const GAL& gal) {
  LabelIndex index;
  for (const GuardedAction& t : gal.getTransitions()) index[t.getLabel()].push_back(&t);
  return index;
}

// The variables one transition touches, as the heuristic's indices: its
// guard, its statements and, except under strategy 0, the transitions its
// calls reach (found through `labels`).
class LocalConstraintBuilder : public StatementVisitor {
 public:
  LocalConstraintBuilder(const LabelIndex& labels, int strategy, const GlobalIndices& byGlobal,
                         const NameIndexMap& varToInt)
      : labels_(labels), strategy_(strategy), byGlobal_(byGlobal), varToInt_(varToInt) {
    // Room for the reads of most transitions at once, rather than a step of
    // growth at every other read.
    touched_.indices.reserve(8);
  }

  Touched& touched() { return touched_; }
  bool metCall() const { return metCall_; }

  void addGuard(const BoolExpression& guard) { addRead(guard); }

  void visitAssign(const Assignment& s) override { addPair(s.getLhs(), s.getRhs()); }
  void visitIncrAssign(const IncrAssignment& s) override { addPair(s.getLhs(), s.getRhs()); }
  void visitSyncAssign(const SyncAssignment& s) override {
    for (const auto& [lhs, rhs] : s.getAssignments()) addPair(lhs, rhs);
  }
  void visitSequence(const Sequence& s) override {
    for (const Statement* st : s) st->accept(*this);
  }
  void visitIte(const Ite& s) override {
    addRead(s.getCondition());
    s.getIfTrue().accept(*this);
    s.getIfFalse().accept(*this);
  }
  void visitFix(const FixStatement& s) override { s.getBody().accept(*this); }
  // Each label is followed once per transition: labels that call each other
  // in a cycle would otherwise be walked forever.
  void visitCall(const Call& s) override {
    if (strategy_ == 0) return;
    metCall_ = true;
    if (!followed_.insert(s.getLabel()).second) return;
    const auto carriers = labels_.find(s.getLabel());
    if (carriers == labels_.end()) return;
    for (const GuardedAction* t : carriers->second) {
      addGuard(t->getGuard());
      t->getAction().accept(*this);
    }
  }
  void visitAbort() override {}

 private:
  template <typename Expr>
  void addRead(const Expr& e) {
    // Most sides of the assignments of large models are a constant, which
    // reads nothing: no walk for them.
    if constexpr (std::is_same_v<Expr, IntExpression>) {
      if (e.getType() == CONST) return;
    }
    IndicesRead v(e.getEnvironment(), byGlobal_, varToInt_, touched_);
    e.getPExpression().accept(v);
  }

  void addPair(const IntExpression& lhs, const IntExpression& rhs) {
    addRead(lhs);
    addRead(rhs);
  }

  const LabelIndex& labels_;
  int strategy_;
  const GlobalIndices& byGlobal_;
  const NameIndexMap& varToInt_;
  Touched touched_;
  std::set<std::string> followed_;
  bool metCall_ = false;
};

bool usesLocality(int strategy) { return strategy >= 0 && strategy <= 9; }

// The weight of a locality constraint over k of n names.
float localityWeight(int strategy, bool metCall, float k, float n) {
  switch (strategy) {
    case 2: return metCall ? 0.5f : 1.0f;
    case 3: return metCall ? 2.0f : 1.0f;
    case 5:
    case 6: return metCall ? k / n : 1.0f;
    case 7:
    case 8: return k / n;
    default: return 1.0f;
  }
}

int lookupIndex(const NameIndexMap& varToInt, const std::string& name) {
  auto vi = varToInt.find(name);
  if (vi == varToInt.end()) std::cerr << "Could not access index of variable :" << name;
  QV_CHECK(vi != varToInt.end());
  return vi->second;
}

// Every constraint's offset becomes the number of constraints over exactly
// the same variables.
void offsetBySharedSets(const std::vector<constraint_t*>& constraints) {
  std::map<std::vector<int>, int> counts;
  for (const constraint_t* c : constraints) ++counts[c->variables];
  for (constraint_t* c : constraints) c->offset = static_cast<float>(counts[c->variables]);
}

}  // namespace

bool varNameLess(const std::string& a, const std::string& b) {
  return numberedLess(nameNumber(a), a, nameNumber(b), b);
}

std::vector<std::string> collectVarNames(const GAL& gal) {
  std::vector<std::string> names;
  for (const ArrayDecl& a : gal.getArrays()) {
    for (const VarName& c : a.getCells()) names.push_back(c.getName());
  }
  for (const VarName& v : gal.getVariables()) names.push_back(v.getName());
  // varNameLess with each name's number read once rather than at every
  // comparison. The order is total over distinct names, so any sort gives
  // it: here by number first, then each run of one number by spelling.
  // Models are mostly declared by increasing number, which leaves only the
  // short runs to sort.
  std::vector<std::pair<std::int64_t, std::string*>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(nameNumber(name), &name);
  const auto byNumber = [](const auto& x, const auto& y) { return numberLess(x.first, y.first); };
  if (!std::is_sorted(keyed.begin(), keyed.end(), byNumber)) std::sort(keyed.begin(), keyed.end(), byNumber);
  for (auto first = keyed.begin(); first != keyed.end();) {
    const auto last = std::find_if(first, keyed.end(), [first](const auto& x) { return x.first != first->first; });
    std::sort(first, last, [](const auto& x, const auto& y) { return *x.second < *y.second; });
    first = last;
  }
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const auto& entry : keyed) sorted.push_back(std::move(*entry.second));
  return sorted;
}

std::vector<std::unique_ptr<constraint_t>> galOrderConstraints(const GAL& gal, int strategy,
                                                               const std::vector<std::string>& names) {
  // Every node and the buckets from one buffer, freed at once.
  std::pmr::monotonic_buffer_resource nodes(std::max<std::size_t>(names.size(), 1) * 64);
  NameIndexMap varToInt(&nodes);
  varToInt.reserve(names.size());
  // A name declared twice keeps its last index (the order built from the
  // result refuses it anyway).
  for (int i = 0, n = static_cast<int>(names.size()); i < n; ++i) varToInt[names[i]] = i;

  std::vector<constraint_t*> constraints;
  std::vector<std::unique_ptr<constraint_t>> owned;
  // Query constraints are appended through the raw list; take them over
  // after every step so that nothing leaks if a step throws.
  auto adopt = [&]() {
    for (std::size_t i = owned.size(); i < constraints.size(); ++i) owned.emplace_back(constraints[i]);
  };
  // Strategy 0 follows no call.
  const LabelIndex labels = strategy == 0 ? LabelIndex() : indexByLabel(gal);
  const GlobalIndices byGlobal = indicesByGlobal(varToInt);
  for (const GuardedAction& t : gal.getTransitions()) {
    LocalConstraintBuilder builder(labels, strategy, byGlobal, varToInt);
    builder.addGuard(t.getGuard());
    t.getAction().accept(builder);
    Touched& touched = builder.touched();
    touched.sortIndices();
    if (touched.size() > 1) {
      // Stops, naming the first unknown name.
      if (!touched.unknown.empty()) lookupIndex(varToInt, *touched.unknown.begin());
      if (usesLocality(strategy)) {
        auto edge = std::make_unique<LocalityEdge>(std::move(touched.indices), strategy);
        edge->weight = localityWeight(strategy, builder.metCall(), static_cast<float>(edge->variables.size()),
                                      static_cast<float>(names.size()));
        constraints.push_back(edge.get());
        owned.push_back(std::move(edge));
      }
    }
    addQueryConstraints(constraints, t.getGuard(), gal, varToInt);
    adopt();
    addStatementQueryConstraints(constraints, t.getAction(), gal, varToInt);
    adopt();
  }
  if (strategy == 9) offsetBySharedSets(constraints);
  return owned;
}

std::vector<std::string> galVarOrderHeuristic(const GAL& gal, int strategy) {
  const std::vector<std::string> names = collectVarNames(gal);
  if (strategy == 10) return names;

  const std::vector<std::unique_ptr<constraint_t>> owned = galOrderConstraints(gal, strategy, names);
  std::vector<constraint_t*> constraints;
  for (const auto& c : owned) constraints.push_back(c.get());
  // FORCE starts from the name order itself: index i at position i.
  std::vector<int> start(names.size());
  std::iota(start.begin(), start.end(), 0);
  const std::vector<int> positions = forcePositions(constraints, std::move(start));
  std::vector<std::string> result(names.size());
  for (std::size_t index = 0; index < names.size(); ++index) result[positions[index]] = names[index];
  return result;
}

}  // namespace its
