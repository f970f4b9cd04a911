// Boolean expressions as DDD selectors.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "ddd/ArcFrame.h"
#include "ddd/CollectedCache.h"
#include "ddd/Hash.h"
#include "ddd/NodeImage.h"
#include "ddd/OperationCache.h"
#include "ddd/ValueEffect.h"
#include "ddd/VarHom.h"
#include "its/gal/ArcTable.h"
#include "its/gal/AssignSupport.h"
#include "its/gal/Environment.h"
#include "its/gal/ExprHom.h"
#include "its/gal/ExprVisitors.h"
#include "its/gal/GALOrder.h"
#include "its/gal/IntArithmetic.h"
#include "its/gal/LevelValues.h"
#include "its/gal/NegationsCarriedDown.h"
#include "its/gal/PartialEvaluation.h"
#include "its/gal/PendingOverflow.h"
#include "its/gal/ShiftedComparison.h"
#include "its/gal/StructureOrder.h"
#include "its/gal/StuckAccess.h"
#include "its/gal/SubstitutionCache.h"
#include "its/gal/TouchedLevels.h"

namespace its {
namespace {

struct Comparison {
  BoolExprType kind;
  PIntExpression left;
  PIntExpression right;
};

// The comparison at the top of a Boolean expression, if it is one.
class TopComparison : public PBoolExprVisitor {
 public:
  std::optional<Comparison> result;
  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    result = Comparison{kind, left, right};
  }
  void visitNary(BoolExprType, const std::vector<PBoolExpression>&) override {}
  void visitNot(const PBoolExpression&) override {}
  void visitConst(bool) override {}
  void visitBoolNDef() override {}
};

std::optional<Comparison> topComparison(const PBoolExpression& p) {
  TopComparison visitor;
  p.accept(visitor);
  return visitor.result;
}

// The comparison at the top of p when its right operand is the constant
// 2147483647.
std::optional<Comparison> comparisonWithTheLargestInt(const PBoolExpression& p) {
  std::optional<Comparison> c = topComparison(p);
  if (c && c->right.isConstant() && c->right.getValue() == undefinedValue) return c;
  return std::nullopt;
}

// e with each comparison c replaced by rewrite(c), the comparison's kind and
// operands, its conjunctions, disjunctions and negations rebuilt over them.
template <class Rewrite>
PBoolExpression withComparisons(const PBoolExpression& e, Rewrite rewrite) {
  class Rebuild : public PBoolExprVisitor {
   public:
    explicit Rebuild(Rewrite& rewrite) : rewrite_(rewrite) {}
    PBoolExpression result;
    void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override {
      std::vector<PBoolExpression> rebuilt;
      rebuilt.reserve(operands.size());
      for (const PBoolExpression& o : operands) rebuilt.push_back(withComparisons(o, rewrite_));
      result = PBoolExpression::createNaryOfList(kind, std::move(rebuilt));
    }
    void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
      result = rewrite_(kind, left, right);
    }
    void visitNot(const PBoolExpression& operand) override {
      result = PBoolExpression::createNot(withComparisons(operand, rewrite_));
    }
    void visitConst(bool value) override { result = PBoolExpression::createConstant(value); }
    void visitBoolNDef() override { result = PBoolExpression::createBoolNDef(); }

   private:
    Rewrite& rewrite_;
  } rebuild(rewrite);
  e.accept(rebuild);
  return rebuild.result;
}

bool isTheLargestInt(const PIntExpression& e) { return e.isConstant() && e.getValue() == undefinedValue; }

// Comparisons of a variable or a cell with 2147483647 as written compare
// integers: each holds on every state where the variable or cell has a
// value, or on none. They are written here as comparisons with -32768 that
// say the same, so that every 2147483647 left in e is an undefined value an
// operator gives.
PBoolExpression withWrittenLargestIntsCompared(const PBoolExpression& e) {
  return withComparisons(e, [](BoolExprType kind, const PIntExpression& left, const PIntExpression& right) {
    const bool variable = left.getType() == VAR || left.getType() == CONSTARRAY || left.getType() == ARRAY;
    if (!variable || !isTheLargestInt(right)) return PBoolExpression::createComparison(kind, left, right);
    const bool always = kind == NEQ || kind == LT || kind == LEQ;
    return PBoolExpression::createComparison(always ? GEQ : LT, left, PIntExpression(-32768));
  });
}

// A comparison with 2147483647 that an operator gave, false on every state
// as its negation is, is undefined. Folding puts it on the left, where a
// written one is undefined too.
PBoolExpression withLargestIntsUndefined(const PBoolExpression& e) {
  return withComparisons(e, [](BoolExprType kind, const PIntExpression& left, const PIntExpression& right) {
    if (isTheLargestInt(left) || isTheLargestInt(right)) return PBoolExpression::createBoolNDef();
    return PBoolExpression::createComparison(kind, left, right);
  });
}

// A comparison at the top of p with 2147483647 on either side.
bool readsTheLargestInt(const PBoolExpression& p) {
  const std::optional<Comparison> c = topComparison(p);
  return c && (isTheLargestInt(c->left) || isTheLargestInt(c->right));
}

// A cell with a computed index compared with 2147483647 as written: once the
// index is known, the cell is compared with it as integers, as a cell written
// with a constant index is.
bool comparesACellWithTheLargestInt(const PBoolExpression& p) {
  const std::optional<Comparison> c = comparisonWithTheLargestInt(p);
  return c && c->left.getType() == ARRAY;
}

// A comparison the per-variable selectors cannot express: evaluated along the
// DDD, substituting the value of each variable it reads, and handed back to
// predicateHom for the sons once a level is settled. One that reads a single
// level and no computed index is settled by that level's value alone: it
// then acts on the values of its level as a per-variable comparison does.
class _Predicate : public _GHom, public ValueEffect {
 public:
  _Predicate(const BoolExpression& predicate, const GALOrder* order) : predicate_(predicate), order_(order) {}

  bool skip_variable(int var) const override {
    return !touched_.contains(var, [this] { return levels(); });
  }
  bool is_selector() const override { return true; }
  // Where a sum it reads may leave the int range, and the overflow decides
  // whether a state is kept.
  bool may_raise() const override { return mayOverflow(read().getPExpression()); }
  std::set<int> touched_variables() const override {
    return touched_.set([this] { return levels(); });
  }
  // A guard that may raise is no step on values: those keep or drop them.
  const ValueEffect* value_effect() const override {
    if (!valueGuard_) {
      const std::vector<int>& touched = touched_.get([this] { return levels(); });
      const PIntExpression index = read().getPExpression().getFirstArrayIndex();
      valueGuard_ = touched.size() == 1 && index.isConstant() && index.getValue() == 0 &&
                    everyVariableHasLevels(read().getEnvironment(), *order_) && !raises();
      if (*valueGuard_) effectLevel_ = touched.front();
    }
    return *valueGuard_ ? this : nullptr;
  }
  int effect_variable() const override { return effectLevel_; }
  std::optional<int> effect_on(int x) const override {
    if (keeps(x)) return x;
    return std::nullopt;
  }
  bool operator==(const _GHom& other) const override {
    const auto& o = static_cast<const _Predicate&>(other);
    return order_ == o.order_ && predicate_ == o.predicate_;
  }
  size_t hash() const override { return predicate_.hash() * 16363; }
  _GHom* clone() const override { return new _Predicate(*this); }

  GDDD eval(const GDDD& d) const override {
    if (const auto settled = atTerminal(d)) return *settled;
    if (value_effect() != nullptr) return keptArcs(d);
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
    // The predicate has its negations carried down.
    const NegationsCarriedDown carried;
    const BoolExpression p = read().eval();
    if (p.getType() == BOOLCONST) return p.getValue() ? GDDD::one : GDDD::null;
    if (mayOverflow(p.getPExpression())) {
      const std::optional<bool> holds = settledTruth(p.getPExpression());
      if (!holds) raiseAdditionOverflow();
      return *holds ? GDDD::one : GDDD::null;
    }
    std::cerr << "Predicate ";
    print(std::cerr);
    std::cerr << " produced an overflow error !" << std::endl;
    return GDDD::null;
  }

  // For a guard on the values of its one level: whether it keeps an arc of
  // value x there. What is left of it once x is known reads nothing; one
  // that compares the variable, shifted by a constant, with a constant is
  // settled by an integer comparison.
  bool keeps(int x) const {
    if (!shifted_) {
      const std::optional<Comparison> c = topComparison(read().getPExpression());
      shifted_ = c ? asShiftedComparison(c->kind, c->left, c->right) : std::nullopt;
    }
    if (*shifted_) return holds((*shifted_)->kind, x, (*shifted_)->value);
    return verdicts_.get(x, [&] {
      const BoolExpression p = substituteValue(read(), order_->getVar(effect_variable()), IntExpression(x));
      return p.getType() == BOOLCONST && p.getValue();
    });
  }

  // The node of the guard's level with the arcs it keeps, sons and all; d
  // itself when it keeps them all.
  GDDD keptArcs(const GDDD& d) const {
    const GDDD::edge_t* const first = d.arcs_begin();
    const GDDD::edge_t* const end = d.arcs_end();
    const GDDD::edge_t* e = first;
    while (e != end && keeps(e->first)) ++e;
    if (e == end) return d;
    const ArcFrame kept;
    kept.add(first, e);
    for (++e; e != end; ++e) {
      if (keeps(e->first)) kept.add(e, e + 1);
    }
    return kept.node(d.get_variable());
  }

  // The predicate on an arc: with the arc's value substituted, it is false
  // or undefined, true, still reads the level through an array access with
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
      step.predicate = read().isSupport(entry) ? substituted(read(), entry, IntExpression(value)) : read();
      const BoolExpression& p = step.predicate;
      if (const std::optional<bool> verdict = writtenVerdictHere(p, entry, value)) {
        step.kind = *verdict ? ArcStep::keeps : ArcStep::drops;
      } else if (p.getType() == BOOLCONST) {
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
    image.add(resolvedBy(step.index, step.predicate, var, value, son));
  }

  // The image of the arc with p split by the values of index.
  GDDD resolvedBy(const IntExpression& index, const BoolExpression& p, int var, GDDD::val_t value,
                  const GDDD& son) const {
    const IntExpression& entry = order_->getVar(var);
    NodeImage image(var);
    if (index.isSupport(entry)) {
      for (const auto& [k, paths] : indexValues(index, order_, GDDD(var, value, son))) {
        image.add(residualHom(substituted(p, index, k))(paths));
      }
      return image.result();
    }
    const bool written = isWritten();
    for (const auto& [k, paths] : indexValues(index, order_, son)) {
      const BoolExpression known = substituted(p, index, k);
      if (written) {
        // Folding the cell's value in would compare it with 2147483647 as
        // with the undefined value.
        image.add(residualHom(known)(GDDD(var, value, paths)));
        continue;
      }
      const BoolExpression here = known.isSupport(entry) ? substituteValue(known, entry, IntExpression(value)) : known;
      if (here.getType() == BOOLCONST) {
        if (here.getValue()) image.add_arc(value, paths);
      } else if (here.isSupport(entry) && firstResolvableIndex(here)) {
        image.add(residualHom(known)(GDDD(var, value, paths)));
      } else if (here.getType() != BOOLNDEF) {
        image.add_arc(value, residualHom(here)(paths));
      }
    }
    return image.result();
  }

  // The selector of what is left of the predicate. A rest compared with the
  // undefined value an operator gave is false, or undefined, on every state:
  // a variable compared with it by the per-variable selector would compare
  // integers. A cell compared with 2147483647 as the model writes it is
  // compared as integers.
  GHom residualHom(const BoolExpression& p) const {
    if (isWritten()) return predicateHom(p, order_);
    if (readsTheLargestInt(p.getPExpression())) return GHom(GDDD::null);
    // The comparisons of a conjunction or disjunction settled together, whose
    // written 2147483647 were put otherwise (withWrittenLargestIntsCompared).
    if (p.getType() == AND || p.getType() == OR) {
      const PBoolExpression undefined = withLargestIntsUndefined(p.getPExpression());
      if (!(undefined == p.getPExpression())) {
        return predicateHom(BoolExpression::createFromP(undefined, p.getEnvironment()).eval(), order_);
      }
    }
    return predicateHom(p, order_);
  }

  // Whether the predicate compares a cell with a computed index with
  // 2147483647 as the model writes it.
  bool isWritten() const {
    if (!written_) written_ = comparesACellWithTheLargestInt(read().getPExpression());
    return *written_;
  }

  // p with var := value. In a cell compared with a written 2147483647 the
  // value goes into the index alone: the cell the index designates stays a
  // cell, to be compared as integers, where substituting into the access as
  // a whole would fold a cell the index reads itself (a[a[1]] with a[1] := 1)
  // into its value, compared then as with the undefined value.
  BoolExpression substituted(const BoolExpression& p, const IntExpression& var, const IntExpression& value) const {
    const std::optional<Comparison> c = isWritten() ? topComparison(p.getPExpression()) : std::nullopt;
    if (!c || c->left.getType() != ARRAY) return substituteValue(p, var, value);
    const IntExpression access = IntExpression::createFromP(c->left, p.getEnvironment());
    return BoolExpression::createComparison(c->kind, substituteInIndex(access, var, value, order_),
                                            IntExpression(c->right.getValue()));
  }

  // For a cell compared with a written 2147483647 whose index designates
  // entry itself: whether the value of the arc passes, compared as integers.
  std::optional<bool> writtenVerdictHere(const BoolExpression& p, const IntExpression& entry, GDDD::val_t value) const {
    if (!isWritten()) return std::nullopt;
    const std::optional<Comparison> c = topComparison(p.getPExpression());
    if (!c || c->left.getType() != CONSTARRAY || !(IntExpression::createFromP(c->left, p.getEnvironment()) == entry))
      return std::nullopt;
    return holds(c->kind, value, c->right.getValue());
  }

  std::set<int> levels() const {
    return touchedLevels(*order_, {&read().getEnvironment()}, [this](int level) {
      return level >= 0 && level < order_->size() && read().isSupport(order_->getVar(level));
    });
  }

  // The predicate over the variables it reads, made on first use: what the
  // walks substitute into. Predicates of one comparison from different
  // expressions share it, and with it the caches of substitution.
  const BoolExpression& read() const {
    if (!read_) {
      auto [e, env] = compactBoolEnvironment(predicate_.getPExpression(), predicate_.getEnvironment());
      read_ = BoolExpression::createFromP(e, env);
    }
    return *read_;
  }

  BoolExpression predicate_;
  mutable std::optional<BoolExpression> read_;
  mutable std::optional<bool> written_;
  const GALOrder* order_;
  TouchedLevelsCache touched_;
  ArcTable<ArcStep> steps_;
  mutable std::optional<bool> valueGuard_;
  // The one level of a guard on values, asked at every application.
  mutable int effectLevel_ = -1;
  LevelValues<bool> verdicts_;
  mutable std::optional<std::optional<ShiftedComparison>> shifted_;
};

// Comparator code of the per-variable selectors: EQ..GEQ map to 0..5.
int comparatorOf(BoolExprType kind) {
  if (kind < EQ || kind > GEQ) throw std::invalid_argument("Incorrect expression structure !");
  return kind - EQ;
}

// The per-variable comparison of two levels of the comparison's kind.
GHom variablesCompared(BoolExprType kind, int left, int right) {
  switch (kind) {
    case EQ: return varEqVar(left, right);
    case NEQ: return varNeqVar(left, right);
    case LT: return varLtVar(left, right);
    case GT: return varGtVar(left, right);
    case LEQ: return varLeqVar(left, right);
    case GEQ: return varGeqVar(left, right);
    default: throw std::invalid_argument("Incorrect expression structure !");
  }
}

bool isVariableOrCell(const PIntExpression& e) { return e.getType() == VAR || e.getType() == CONSTARRAY; }

class PredHomBuilder : public PBoolExprVisitor {
 public:
  PredHomBuilder(const GALOrder* order, const Environment& env) : order_(order), env_(env) {}

  const GHom& result() const { return current_; }

  // The selectors are made in the operands' structure order, not in the
  // order of their addresses: a sum or conjunction orders its terms by
  // creation, and so evaluates them in the same order in every run.
  // Operands of which one may overflow (its selector may raise) are settled
  // together, along the diagram: a selector of its own could raise on a
  // state that another operand decides. Their negations are pushed down
  // first, as the negation of a selector pushes its own: a negation over a
  // disjunction with an undefined operand reads otherwise.
  //
  // An operand that selects nothing (false, or undefined whatever the state)
  // decides a conjunction, which then raises nothing either, and drops out of
  // a disjunction. So the selector of a condition that holds nowhere as
  // written is the null one, whatever its other operands.
  void visitNary(BoolExprType kind, const std::vector<PBoolExpression>& operands) override {
    std::set<GHom> selectors;
    bool raising = false;
    for (const PBoolExpression& o : InStructureOrder(operands)) {
      const GHom selector = sub(o);
      if (selector.is_null_constant()) {
        if (kind == AND) return void(current_ = selector);
        continue;
      }
      raising = raising || selector.raises();
      selectors.insert(selector);
    }
    if (raising) {
      const BoolExpression whole = BoolExpression::pushNegations(
          BoolExpression::createFromP(PBoolExpression::createNaryOfList(kind, operands), env_));
      current_ = GHom(_Predicate(
          BoolExpression::createFromP(withWrittenLargestIntsCompared(whole.getPExpression()), whole.getEnvironment()),
          order_));
      return;
    }
    current_ = kind == OR ? GHom::add(selectors) : GHom::conjunction(selectors);
  }

  // A variable or a constant cell compared with a constant or another such
  // variable is a per-variable comparison; any other comparison, operands in
  // the order given, is evaluated along the diagram.
  void visitComparison(BoolExprType kind, const PIntExpression& left, const PIntExpression& right) override {
    if (isVariableOrCell(left) && hasLevel(left)) {
      const int b = indexOf(left);
      if (right.getType() == CONST) {
        current_ = varCompConst(b, comparatorOf(kind), right.getValue());
        return;
      }
      if (isVariableOrCell(right) && hasLevel(right)) {
        current_ = variablesCompared(kind, b, indexOf(right));
        return;
      }
    }
    current_ = GHom(
        _Predicate(BoolExpression::createFromP(PBoolExpression::createComparison(kind, left, right), env_), order_));
  }

  void visitNot(const PBoolExpression& operand) override { current_ = !sub(operand); }
  void visitConst(bool value) override { current_ = value ? GHom::id : GHom(GDDD::null); }
  void visitBoolNDef() override { current_ = GHom(GDDD::null); }

 private:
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
