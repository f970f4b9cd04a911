#include "its/gal/Environment.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "its/gal/IntExpression.h"
#include "its/gal/PBoolExpression.h"
#include "its/gal/PIntExpression.h"

namespace its {

namespace {

// Name -> global index, in order of first request, and index -> name; never
// shrinks, so indices recorded anywhere stay valid for the whole run.
struct VarIndexTable {
  std::unordered_map<std::string, int> indexOf;
  // Keys of indexOf, which stay in place as the map grows.
  std::vector<const std::string*> nameOf;
};

VarIndexTable& varIndexTable() {
  static VarIndexTable table;
  return table;
}

// Flags the positions read, then keeps only those, renumbering when some
// position moves down.
template <class Expr>
std::pair<Expr, Environment> compact(const Expr& e, const Environment& env) {
  const std::size_t n = env.size();
  if (n == 0) {
    return {e, Environment()};
  }
  std::vector<unsigned char> flags(n, 0);
  e.markSupport(flags);
  // Most expressions read every variable of their environment.
  if (std::all_of(flags.begin(), flags.end(), [](unsigned char f) { return f != 0; })) return {e, env};
  Environment kept;
  kept.reserve(n);
  std::vector<int> permutation(n, -1);
  bool moved = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (flags[i]) {
      const int j = static_cast<int>(kept.size());
      permutation[i] = j;
      if (static_cast<int>(i) != j) moved = true;
      kept.push_back(env[i]);
    }
  }
  if (!moved) {
    return {e, std::move(kept)};
  }
  return {e.reindex(permutation), std::move(kept)};
}

// What a re-expression into an environment that lacks one of the variables
// reports before it stops.
std::string missingVariableReport(int missing, const Environment& to) {
  std::string report = "Error : While reindexing : new environment is not a superset of old one\nwas looking for  " +
                       std::to_string(missing) + " in environment ";
  for (std::size_t k = 0; k < to.size(); ++k) report += (k ? ", " : "") + IntExpression::getVarName(to[k]);
  return report;
}

}  // namespace

int IntExpression::getVarIndex(const std::string& name) {
  VarIndexTable& table = varIndexTable();
  // try_emplace builds no node for a name already known, which most calls ask for.
  const auto [it, inserted] = table.indexOf.try_emplace(name, static_cast<int>(table.nameOf.size()));
  if (inserted) table.nameOf.push_back(&it->first);
  return it->second;
}

const std::string& IntExpression::getVarName(int index) {
  const VarIndexTable& table = varIndexTable();
  QV_CHECK(index >= 0 && static_cast<std::size_t>(index) < table.nameOf.size());
  return *table.nameOf[index];
}

const Environment& emptyEnvironment() {
  static const Environment empty;
  return empty;
}

Environment mergeEnvironments(const Environment& a, const Environment& b) {
  Environment result;
  result.reserve(a.size() + b.size());
  auto ia = a.begin();
  auto ib = b.begin();
  while (ia != a.end() && ib != b.end()) {
    if (*ia < *ib) {
      result.push_back(*ia++);
    } else if (*ib < *ia) {
      result.push_back(*ib++);
    } else {
      result.push_back(*ia++);
      ++ib;
    }
  }
  result.insert(result.end(), ia, a.end());
  result.insert(result.end(), ib, b.end());
  return result;
}

Environment mergeEnvironments(const std::vector<const Environment*>& environments) {
  std::size_t total = 0;
  for (const Environment* env : environments) total += env->size();
  Environment result;
  result.reserve(total);
  for (const Environment* env : environments) result.insert(result.end(), env->begin(), env->end());
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

std::vector<int> getReindexMap(const Environment& from, const Environment& to, bool& moved) {
  std::vector<int> map(from.size(), 0);
  const std::size_t n = to.size();
  // Both are increasing: each search starts past the previous hit, brackets
  // the next one by doubling steps, then bisects the bracket. The cost is the
  // logarithm of the distance between hits, at most linear in all.
  std::size_t start = 0;
  for (std::size_t i = 0; i < from.size(); ++i) {
    std::size_t bound = start;
    for (std::size_t step = 1; bound < n && to[bound] < from[i]; step *= 2) {
      start = bound + 1;
      bound += step;
    }
    const std::size_t j = static_cast<std::size_t>(
        std::lower_bound(to.begin() + static_cast<std::ptrdiff_t>(start),
                         to.begin() + static_cast<std::ptrdiff_t>(std::min(bound + 1, n)), from[i]) -
        to.begin());
    // Every caller re-expresses into a superset: a missing variable is an
    // internal error, and a position of -1 must never reach a node.
    QV_CHECK_REPORT(j < n && to[j] == from[i], missingVariableReport(from[i], to));
    map[i] = static_cast<int>(j);
    if (j != i) moved = true;
    start = j + 1;
  }
  return map;
}

PIntExpression PIntExpression::reindexTo(const PIntExpression& e, const Environment& from, const Environment& to) {
  // Operands over the environment of their whole are common: no map to build.
  if (from == to) return e;
  bool moved = false;
  const std::vector<int> map = getReindexMap(from, to, moved);
  return moved ? e.reindex(map) : e;
}

PBoolExpression PBoolExpression::reindexTo(const PBoolExpression& e, const Environment& from, const Environment& to) {
  if (from == to) return e;
  bool moved = false;
  const std::vector<int> map = getReindexMap(from, to, moved);
  return moved ? e.reindex(map) : e;
}

PIntExpression IntExpression::getPExpressionIn(const IntExpression& e, const Environment& to) {
  return PIntExpression::reindexTo(e.getPExpression(), e.getEnvironment(), to);
}

std::pair<PIntExpression, Environment> compactIntEnvironment(const PIntExpression& e, const Environment& env) {
  return compact(e, env);
}

std::pair<PBoolExpression, Environment> compactBoolEnvironment(const PBoolExpression& e, const Environment& env) {
  return compact(e, env);
}

}  // namespace its
