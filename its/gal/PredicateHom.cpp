// Boolean expressions as DDD selectors.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ddd/CollectedCache.h"
#include "ddd/Hash.h"
#include "ddd/NodeImage.h"
#include "ddd/OperationCache.h"
#include "ddd/VarHom.h"
#include "its/gal/ArcTable.h"
#include "its/gal/ExprHom.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/GALOrder.h"
#include "its/gal/IntArithmetic.h"
#include "its/gal/PartialEvaluation.h"
#include "its/gal/StuckAccess.h"
#include "its/gal/SubstitutionCache.h"
#include "its/gal/TouchedLevels.h"
#include "its/gal/VariableComparison.h"

namespace its {
namespace {

// A comparison whose right operand is the constant 2147483647.
class ComparesWithUndefinedValue : public PBoolExprVisitor {
 public:
  bool result = false;
  void visitComparison(BoolExprType, const PIntExpression&, const PIntExpression& right) override {
    result = right.isConstant() && right.getValue() == undefinedValue;
  }
  void visitNary(BoolExprType, const std::vector<PBoolExpression>&) override {}
  void visitNot(const PBoolExpression&) override {}
  void visitConst(bool) override {}
  void visitBoolNDef() override {}
};

bool comparesWithUndefinedValue(const PBoolExpression& p) {
  ComparesWithUndefinedValue visitor;
  p.accept(visitor);
  return visitor.result;
}

// A comparison the per-variable selectors cannot express: evaluated along the
// DDD, substituting the value of each variable it reads, and handed back to
// predicateHom for the sons once a level is settled.
class _Predicate : public _GHom {
 public:
  _Predicate(const BoolExpression& predicate, const GALOrder* order) : predicate_(predicate), order_(order) {}

  bool skip_variable(int var) const override {
    return !touched_.contains(var, [this] { return levels(); });
  }
  bool is_selector() const override { return true; }
  std::set<int> touched_variables() const override {
    return touched_.get([this] { return levels(); });
  }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _Predicate&>(other);
    return order_ == o.order_ && predicate_ == o.predicate_;
  }
  size_t hash() const override { return predicate_.hash() * 16363; }
  _GHom* clone() const override { return new _Predicate(*this); }

  GDDD eval(const GDDD& d) const override {
    if (const auto settled = atTerminal(d)) return *settled;
    const int var = d.get_variable();
    NodeImage image(var);
    // Where every arc keeps its son, the image is d itself, already a node.
    bool unchanged = true;
    forEachArc(d, [&](const ArcStep& step, GDDD::val_t value, const GDDD& son) {
      switch (step.kind) {
        case ArcStep::drops: unchanged = false; break;
        case ArcStep::keeps: image.add_arc(value, son); break;
        case ArcStep::resolves:
          unchanged = false;
          resolveIndex(step, var, value, son, image);
          break;
        case ArcStep::goesBelow: {
          const GDDD below = step.below(son);
          unchanged = unchanged && below == son;
          image.add_arc(value, below);
          break;
        }
      }
      return false;
    });
    return unchanged ? d : image.result();
  }

  GDDD image_witness(const GDDD& d) const override {
    if (const auto settled = atTerminal(d)) return *settled;
    const int var = d.get_variable();
    GDDD witness = GDDD::null;
    forEachArc(d, [&](const ArcStep& step, GDDD::val_t value, const GDDD& son) {
      switch (step.kind) {
        case ArcStep::drops: break;
        case ArcStep::keeps: witness = GDDD(var, value, son); break;
        case ArcStep::resolves: witness = GHom(this)(d); break;
        case ArcStep::goesBelow:
          if (const GDDD w = step.below.image_witness(son); w != GDDD::null) witness = GDDD(var, value, w);
          break;
      }
      return witness != GDDD::null;
    });
    return witness;
  }

  void mark() const override {
    steps_.forEach([](const ArcStep& step) { step.below.mark(); });
  }

  GHom negate() const override { return predicateHom(BoolExpression::pushNegations(!predicate_), order_); }

  void print(std::ostream& os) const override {
    os << "Predicate(";
    predicate_.print(os);
    os << ")";
  }

 private:
  // The result on a terminal, or nothing for a node with arcs.
  std::optional<GDDD> atTerminal(const GDDD& d) const {
    if (d == GDDD::null) return GDDD::null;
    if (d == GDDD::top) {
      std::cerr << "Predicate hit Top" << std::endl;
      return GDDD::top;
    }
    if (d != GDDD::one) return std::nullopt;
    const BoolExpression p = predicate_.eval();
    if (p.getType() == BOOLCONST) return p.getValue() ? GDDD::one : GDDD::null;
    std::cerr << "Predicate ";
    print(std::cerr);
    std::cerr << " produced an overflow error !" << std::endl;
    return GDDD::null;
  }

  // The predicate on an arc: with the arc's value substituted, it is false
  // (or undefined), true, still reads the level through an array access with
  // a computed index, or is left for the son to decide.
  struct ArcStep {
    enum Kind { drops, keeps, resolves, goesBelow };
    Kind kind = drops;
    BoolExpression predicate;
    GHom below = GHom::id;
    // For resolves: the index the paths are split by, found once for the arc.
    IntExpression index;
  };

  const ArcStep& stepOf(int var, GDDD::val_t value) const {
    return steps_.get(var, value, [&] {
      const IntExpression& entry = order_->getVar(var);
      ArcStep step;
      step.predicate =
          predicate_.isSupport(entry) ? substituteValue(predicate_, entry, IntExpression(value)) : predicate_;
      const BoolExpression& p = step.predicate;
      if (p.getType() == BOOLCONST) {
        step.kind = p.getValue() ? ArcStep::keeps : ArcStep::drops;
      } else if (p.getType() != BOOLNDEF) {
        // An access that is stuck reads the level but waits for nothing.
        const auto index = p.isSupport(entry) ? firstResolvableIndex(p) : std::nullopt;
        step.kind = index ? ArcStep::resolves : ArcStep::goesBelow;
        if (index) step.index = *index;
        if (step.kind == ArcStep::goesBelow) step.below = residualHom(p);
      }
      return step;
    });
  }

  // Calls visit(step, value, son) for every arc in increasing value order,
  // until it returns true.
  template <typename Visit>
  void forEachArc(const GDDD& d, Visit visit) const {
    const int var = d.get_variable();
    for (const GDDD::edge_t* a = d.arcs_begin(); a != d.arcs_end(); ++a) {
      if (visit(stepOf(var, a->first), a->first, a->second)) return;
    }
  }

  // The step's predicate p still reads the level through an array access
  // with a computed index: the paths are split by the index value and each
  // part tested on its own. An index read below splits the son, and each part
  // goes on from this arc with the index known; one that reads this level
  // splits the arc.
  void resolveIndex(const ArcStep& step, int var, GDDD::val_t value, const GDDD& son, NodeImage& image) const {
    const IntExpression& entry = order_->getVar(var);
    const BoolExpression& p = step.predicate;
    const IntExpression& index = step.index;
    if (index.isSupport(entry)) {
      for (const auto& [k, paths] : indexValues(index, order_, GDDD(var, value, son))) {
        image.add(residualHom(substituteValue(p, index, k))(paths));
      }
      return;
    }
    for (const auto& [k, paths] : indexValues(index, order_, son)) {
      const BoolExpression known = substituteValue(p, index, k);
      const BoolExpression here = known.isSupport(entry) ? substituteValue(known, entry, IntExpression(value)) : known;
      if (here.getType() == BOOLCONST) {
        if (here.getValue()) image.add_arc(value, paths);
      } else if (here.isSupport(entry) && firstResolvableIndex(here)) {
        image.add(residualHom(known)(GDDD(var, value, paths)));
      } else if (here.getType() != BOOLNDEF) {
        image.add_arc(value, residualHom(here)(paths));
      }
    }
  }

  // The selector of what is left of the predicate. Folded, a comparison with
  // 2147483647 is false; a variable compared with it by the per-variable
  // selector would compare integers: such a rest stays a predicate.
  GHom residualHom(const BoolExpression& p) const {
    if (comparesWithUndefinedValue(p.getPExpression())) return GHom(_Predicate(p, order_));
    return predicateHom(p, order_);
  }

  std::set<int> levels() const {
    return touchedLevels(*order_, {&predicate_.getEnvironment()}, [this](int level) {
      return level >= 0 && level < order_->size() && predicate_.isSupport(order_->getVar(level));
    });
  }

  BoolExpression predicate_;
  const GALOrder* order_;
  TouchedLevelsCache touched_;
  ArcTable<ArcStep> steps_;
};

// Comparator code of the per-variable selectors: EQ..GEQ map to 0..5.
int comparatorOf(BoolExprType kind) {
  if (kind < EQ || kind > GEQ) throw std::invalid_argument("Incorrect expression structure !");
  return kind - EQ;
}

// A disjunct as the factors of its conjunction (the disjunct alone when it is
// no conjunction), pointing into the nodes of the expression translated,
// which outlives the translation. A conjunction holds its operands in order,
// once each and none a conjunction itself, so the factors left once a shared
// one is taken out are those of the conjunction they would make: the
// disjuncts are regrouped round after round without that node being built
// and taken apart again.
using Factors = std::vector<const PBoolExpression*>;

class FactorsOf : public PBoolExprVisitor {
 public:
  explicit FactorsOf(Factors& out) : out_(out) {}

  void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override {
    if (kind != AND) return;
    for (const PBoolExpression& o : operands) out_.push_back(&o);
  }
  void visitComparison(BoolExprType, const PIntExpression&, const PIntExpression&) override {}
  void visitNot(const PBoolExpression&) override {}
  void visitConst(bool) override {}
  void visitBoolNDef() override {}

 private:
  Factors& out_;
};

Factors factorsOf(const PBoolExpression& e) {
  Factors factors;
  FactorsOf visitor(factors);
  e.accept(visitor);
  if (factors.empty()) factors.push_back(&e);
  return factors;
}

class PredHomBuilder : public PBoolExprVisitor {
 public:
  PredHomBuilder(const GALOrder* order, const Environment& env) : order_(order), env_(env) {}

  const GHom& result() const { return current_; }

  void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override {
    if (kind == OR) {
      current_ = disjunction(operands);
      return;
    }
    const std::vector<GHom> ordered = selectorsOf(operands);
    current_ = GHom::conjunction(std::set<GHom>(ordered.begin(), ordered.end()));
  }

  // The selectors of the operands, each built alone, in the order of a set
  // of them and without duplicates. A disjunction among the operands of a
  // conjunction is evaluated along the diagram: the first variable it meets
  // settles it or leaves the rest of it to the sons, in one walk, where a sum
  // of selectors inside the conjunction would walk once per operand and unite
  // images that mostly overlap. A disjunction on its own, such as a whole
  // guard, stays a sum: evaluated along the diagram, those cost more than the
  // sums they replace.
  std::vector<GHom> selectorsOf(const std::vector<PBoolExpression>& operands) const {
    std::vector<GHom> selectors;
    selectors.reserve(operands.size());
    for (const PBoolExpression& o : operands) selectors.push_back(o.getType() == OR ? evaluated(o) : sub(o));
    std::sort(selectors.begin(), selectors.end());
    selectors.erase(std::unique(selectors.begin(), selectors.end()), selectors.end());
    return selectors;
  }

  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    if (isPlainVariable(left)) {
      const int b = indexOf(left);
      if (right.getType() == CONST) {
        current_ = varCompConst(b, comparatorOf(kind), right.getValue());
        return;
      }
      if (isPlainVariable(right)) {
        current_ = varCompVar(b, comparatorOf(kind), indexOf(right));
        return;
      }
    }
    if (const auto c = asVariableComparison(kind, left, right); c && hasLevel(c->variable)) {
      current_ = varCompConst(indexOf(c->variable), comparatorOf(c->kind), c->value);
      return;
    }
    current_ = evaluated(PBoolExpression::createComparison(kind, left, right));
  }

  // Negations go down to the comparisons first.
  void visitNot(const PBoolExpression& operand) override {
    PBoolExpression::pushNegations(PBoolExpression::createNot(operand)).accept(*this);
  }
  void visitConst(bool value) override { current_ = value ? GHom::id : GHom(GDDD::null); }
  void visitBoolNDef() override { current_ = GHom(GDDD::null); }

 private:
  // A sum of selectors, one per disjunct, except that a factor common to
  // several conjunctive disjuncts is taken out of them: (a && x) || (a && y)
  // becomes a && (x || y), so that a is applied once and the rest only to
  // the paths it keeps. The sets selected are the same; large disjunctions
  // of mostly false cases (a model's error conditions) share most of their
  // factors. The disjuncts without the factor are searched again, in a loop:
  // each round holds only what is left.
  GHom disjunction(const std::vector<PBoolExpression>& operands) const {
    std::vector<Factors> terms;
    terms.reserve(operands.size());
    for (const PBoolExpression& o : operands) terms.push_back(factorsOf(o));
    return disjunction(std::move(terms));
  }

  GHom disjunction(std::vector<Factors> terms) const {
    std::set<GHom> sum;
    while (!terms.empty()) {
      const PBoolExpression* common = mostSharedFactor(terms);
      if (common == nullptr) {
        for (const Factors& t : terms) sum.insert(selectorOf(t));
        break;
      }
      std::vector<Factors> rests;
      std::vector<Factors> others;
      bool alone = false;
      for (Factors& factors : terms) {
        const auto it =
            std::find_if(factors.begin(), factors.end(), [common](const PBoolExpression* f) { return *f == *common; });
        if (it == factors.end()) {
          others.push_back(std::move(factors));
          continue;
        }
        factors.erase(it);
        if (factors.empty()) {
          alone = true;
        } else {
          rests.push_back(std::move(factors));
        }
      }
      // A disjunct that is the factor alone holds wherever the others with it
      // do; otherwise every disjunct with the factor leaves a rest, two at least.
      const GHom factor = sub(*common);
      sum.insert(alone ? factor : GHom::conjunction({factor, disjunction(std::move(rests))}));
      terms = std::move(others);
    }
    return sum.size() == 1 ? *sum.begin() : GHom::add(sum);
  }

  // The selector of one disjunct among others, as selectorsOf builds it for
  // the disjunct's node.
  GHom selectorOf(const Factors& t) const {
    if (t.size() == 1) return t.front()->getType() == OR ? evaluated(*t.front()) : sub(*t.front());
    std::vector<PBoolExpression> operands;
    operands.reserve(t.size());
    for (const PBoolExpression* f : t) operands.push_back(*f);
    const std::vector<GHom> ordered = selectorsOf(operands);
    return GHom::conjunction(std::set<GHom>(ordered.begin(), ordered.end()));
  }

  // The factor found in the most disjuncts, the first met among equals; none
  // when no factor is in two of them.
  static const PBoolExpression* mostSharedFactor(const std::vector<Factors>& terms) {
    // Counted in the order first met, found by a hash: error conditions may
    // have thousands of factors.
    std::vector<std::pair<const PBoolExpression*, std::size_t>> counts;
    std::unordered_map<const _PBoolExpression*, std::size_t> position;
    for (const Factors& factors : terms) {
      for (const PBoolExpression* f : factors) {
        const auto [it, added] = position.try_emplace(f->node(), counts.size());
        if (added) counts.emplace_back(f, 0);
        ++counts[it->second].second;
      }
    }
    const PBoolExpression* best = nullptr;
    std::size_t most = 1;
    for (const auto& [f, n] : counts) {
      if (n > most) {
        best = f;
        most = n;
      }
    }
    return best;
  }

  GHom sub(const PBoolExpression& e) const {
    PredHomBuilder builder(order_, env_);
    e.accept(builder);
    return builder.result();
  }

  int indexOf(const PIntExpression& v) const { return order_->getIndex(v, env_); }

  // Whether the order holds the variable or cell: a residual predicate may
  // still read one it lacks, and is then evaluated along the diagram.
  bool hasLevel(const PIntExpression& v) const {
    for (const int level : order_->levelsOf(env_[v.getVariable()])) {
      if (v.getType() == VAR || order_->getVar(level).getPExpression().getValue() == v.getValue()) return true;
    }
    return false;
  }

  GHom evaluated(const PBoolExpression& p) const {
    const auto [e, env] = compactBoolEnvironment(p, env_);
    return GHom(_Predicate(BoolExpression::createFromP(e, env), order_));
  }

  GHom current_ = GHom::id;
  const GALOrder* order_;
  const Environment& env_;
};

GHom buildPredicateHom(const BoolExpression& e, const GALOrder* order) {
  PredHomBuilder builder(order, e.getEnvironment());
  e.getPExpression().accept(builder);
  return builder.result();
}

// The walks above ask for the selector of the same residual predicates at
// every node they pass: each is built once until the next collection.
struct PredicateKey {
  BoolExpression predicate;
  const GALOrder* order = nullptr;

  bool operator==(const PredicateKey& other) const { return predicate == other.predicate && order == other.order; }
};

struct PredicateKeyHash {
  std::size_t operator()(const PredicateKey& k) const {
    return k.predicate.hash() ^ shift_mix64_word(reinterpret_cast<std::uintptr_t>(k.order));
  }
};

struct BuildPredicate {
  GHom operator()(const PredicateKey& k) const { return buildPredicateHom(k.predicate, k.order); }
};

class PredicateHomCache : public OperationCache<PredicateKey, GHom, BuildPredicate, PredicateKeyHash> {};

}  // namespace

GHom predicateHom(const BoolExpression& e, const GALOrder* order) {
  return collected_cache<PredicateHomCache>().lookup_or_compute({e, order}).second;
}

}  // namespace its
