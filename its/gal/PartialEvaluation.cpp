#include "its/gal/PartialEvaluation.h"

#include <cstdint>
#include <set>
#include <span>
#include <tuple>

#include "ddd/CollectedCache.h"
#include "ddd/Hash.h"
#include "its/gal/Definedness.h"
#include "its/gal/GALOrder.h"
#include "its/gal/PendingOverflow.h"
#include "its/gal/StuckAccess.h"
#include "its/gal/SubstitutionCache.h"

namespace its {
namespace {

// A pending evaluation: the expression asked for, what is left of it after
// resolving an array index, and the paths it still applies to.
struct WorkItem {
  IntExpression first;
  IntExpression current;
  GDDD dd;
};

// Appends the item, or unites its paths into the item with the same two expressions.
void addEvalResult(std::vector<WorkItem>& work, const IntExpression& first, const IntExpression& current,
                   const GDDD& d) {
  for (WorkItem& w : work) {
    if (w.first == first && w.current == current) {
      w.dd = w.dd + d;
      return;
    }
  }
  work.push_back({first, current, d});
}

void addValue(EvalResult& result, const IntExpression& value, const GDDD& d) {
  for (auto& [v, paths] : result) {
    if (v == value) {
      paths = paths + d;
      return;
    }
  }
  result.emplace_back(value, d);
}

// Adds e's value on the paths of d, e being an expression that nothing can
// change any more: a constant, overflowingValue() for an overflow, nothing
// where it has no value.
void addSettled(EvalResult& result, const IntExpression& e, const GDDD& d) {
  if (e.getType() == CONST) return addValue(result, e, d);
  const SettledInt v = settledValue(e.getPExpression());
  if (v.kind == SettledInt::number) addValue(result, IntExpression(v.value), d);
  if (v.kind == SettledInt::overflow) addValue(result, overflowingValue(), d);
}

// The plain variable, with a level of its own, that is all the expression
// reads; the constant 0 otherwise.
IntExpression onlyVariable(const IntExpression& expr, const GALOrder* order) {
  const Environment& env = expr.getEnvironment();
  if (env.size() != 1) return 0;
  const std::span<const int> levels = order->levelsOf(env.front());
  if (levels.size() != 1) return 0;
  return order->getVar(levels.front());
}

// NDEF: an index without a value, put for the index of an access makes it
// stuck.
const IntExpression& undefinedIndex() {
  static const IntExpression ndef = IntExpression::createFromP(PIntExpression::createNDef(), emptyEnvironment());
  return ndef;
}

}  // namespace

std::size_t EvalKeyHash::operator()(const EvalKey& k) const {
  return k.expression.hash() ^ shift_mix64_word(reinterpret_cast<std::uintptr_t>(k.order)) ^
         wang32_hash(k.dd.node_id());
}

ExprEvalCache& exprEvalCache() { return collected_cache<ExprEvalCache>(); }

EvalResult partialEvaluateCached(const IntExpression& e, const GALOrder* order, const GDDD& d) {
  return exprEvalCache().lookup_or_compute(EvalKey{e, order, d}).second;
}

EvalResult indexValues(const IntExpression& index, const GALOrder* order, const GDDD& d) {
  EvalResult values = partialEvaluateCached(index, order, d);
  if (index.getType() == VAR || index.getType() == CONSTARRAY || alwaysDefined(index, *order)) return values;
  std::set<GDDD> valued;
  for (const auto& [k, paths] : values) valued.insert(paths);
  const GDDD undefined = valued.empty() ? d : d - union_of(valued);
  if (undefined != GDDD::null) values.emplace_back(undefinedIndex(), undefined);
  return values;
}

EvalResult partialEvaluate(const IntExpression& expr, const GALOrder* order, const GDDD& d) {
  EvalResult result;
  if (d == GDDD::null || d == GDDD::top) return result;
  if (expr.getEnvironment().empty()) {
    // Reads no variable: a constant, possibly not folded yet, or an
    // overflow, on every path.
    addSettled(result, expr.eval(), d);
    return result;
  }
  // Every variable of the path is known: what is left has its value there.
  if (d == GDDD::one) {
    addSettled(result, expr.eval(), d);
    return result;
  }
  if (const IntExpression x = onlyVariable(expr, order); x.getType() == VAR && !(x == expr)) {
    // Split the paths by the variable itself, whatever else the expression
    // computes from it: "c - (x > 2)" for every c and k shares the walk.
    forEachEvaluation(x, order, d, [&](const IntExpression& k, const GDDD& paths) {
      addSettled(result, substituteValue(expr, x, k).eval(), paths);
    });
    return result;
  }
  const int var = d.get_variable();
  // A level outside the order holds nothing the expression can read.
  const bool known = var >= 0 && var < order->size();
  const IntExpression entry = known ? order->getVar(var) : IntExpression();

  std::vector<WorkItem> work{{expr, expr, d}};
  while (!work.empty()) {
    const std::vector<WorkItem> pass = std::move(work);
    work.clear();
    for (const WorkItem& item : pass) {
      for (const GDDD::edge_t* arc = item.dd.arcs_begin(); arc != item.dd.arcs_end(); ++arc) {
        IntExpression x = item.current;
        const bool reads = known && x.isSupport(entry);
        if (reads) x = substituteValue(x, entry, IntExpression(arc->first));
        if (x.getType() == CONST) {
          addValue(result, x, GDDD(var, arc->first, arc->second));
        } else if (const auto index = reads && x.isSupport(entry) ? firstResolvableIndex(x) : std::nullopt) {
          // An array access whose index is not known yet may read this level:
          // resolve the index on the paths below this arc first.
          const GDDD through(var, arc->first, arc->second);
          for (const auto& [k, paths] : indexValues(*index, order, through)) {
            addEvalResult(work, item.first, substituteValue(x, *index, k), paths);
          }
        } else {
          forEachEvaluation(x, order, arc->second, [&](const IntExpression& k, const GDDD& paths) {
            addValue(result, k, GDDD(var, arc->first, paths));
          });
        }
      }
    }
  }
  return result;
}

}  // namespace its
