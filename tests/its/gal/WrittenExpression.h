#pragma once
// Expressions as a model's text writes them, kept by the tests apart from the
// loader: a tree that prints itself into the text and is evaluated on
// explicit states by the rules of ExplicitKinds.h, with nothing folded
// first. A condition that loading simplifies wrongly reads differently here.
//
// On a complete state an integer is a value (2147483647, which a division or
// a remainder by zero gives, included), NDEF, stuck or a pending overflow; a
// sum or a product is that of all its terms at once, however the text
// groups them, as the loader flattens it. A condition holds on a state when,
// its negations pushed down to the comparisons, it is true there, and the
// test raises the addition error where it is a pending overflow. A condition
// used as an integer has its negations pushed down too, as loading pushes
// them. A variable or a cell compared with a constant written on its right
// compares numbers, 2147483647 included; any other comparison that reads
// 2147483647 is false, and so is its negation.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ExplicitEvaluation.h"
#include "ExplicitKinds.h"
#include "its/gal/ExprTypes.h"
#include "its/gal/IntArithmetic.h"

namespace galtest {

class Written {
 public:
  static Written constant(int v) { return Written(Op::Constant, v); }
  static Written variable(const std::string& name) { return Written(Op::Variable, 0, name); }
  // array[index].
  static Written cell(const std::string& array, const Written& index) { return Written(Op::Cell, 0, array, {index}); }
  static Written arithmetic(its::IntExprType kind, const Written& l, const Written& r) {
    return Written(Op::Arithmetic, kind, "", {l, r});
  }
  static Written comparison(its::BoolExprType kind, const Written& l, const Written& r) {
    return Written(Op::Comparison, kind, "", {l, r});
  }
  // A condition in parentheses where an integer is expected.
  static Written wrapped(const Written& condition) { return Written(Op::Wrapped, 0, "", {condition}); }

  friend Written operator+(const Written& l, const Written& r) { return arithmetic(its::PLUS, l, r); }
  friend Written operator*(const Written& l, const Written& r) { return arithmetic(its::MULT, l, r); }
  friend Written operator-(const Written& l, const Written& r) { return arithmetic(its::MINUS, l, r); }
  friend Written operator/(const Written& l, const Written& r) { return arithmetic(its::DIV, l, r); }
  friend Written operator%(const Written& l, const Written& r) { return arithmetic(its::MOD, l, r); }
  friend Written operator!(const Written& c) { return Written(Op::Not, 0, "", {c}); }
  friend Written operator&&(const Written& a, const Written& b) {
    return Written(Op::Connective, its::AND, "", {a, b});
  }
  friend Written operator||(const Written& a, const Written& b) { return Written(Op::Connective, its::OR, "", {a, b}); }

  // The text, parenthesised as the tree is built.
  std::string text() const {
    const Node& n = *node_;
    switch (n.op) {
      case Op::Constant: return std::to_string(n.kind);
      case Op::Variable: return n.name;
      case Op::Cell: return n.name + "[" + n.operands[0].text() + "]";
      case Op::Arithmetic:
        return "(" + n.operands[0].text() + its::intOpString(static_cast<its::IntExprType>(n.kind)) +
               n.operands[1].text() + ")";
      case Op::Comparison:
        return n.operands[0].text() + its::boolOpString(static_cast<its::BoolExprType>(n.kind)) + n.operands[1].text();
      case Op::Not: return "!(" + n.operands[0].text() + ")";
      case Op::Connective:
        return "(" + n.operands[0].text() + its::boolOpString(static_cast<its::BoolExprType>(n.kind)) +
               n.operands[1].text() + ")";
      case Op::Wrapped: return "(" + n.operands[0].text() + ")";
    }
    return "";
  }

  // Whether the condition holds on the state, and whether its negation does:
  // a selector's test, which raises where it is a pending overflow.
  bool holds(const ValueOf& valueOf) const { return resolveTruth(truth(valueOf, false)); }
  bool negationHolds(const ValueOf& valueOf) const { return resolveTruth(truth(valueOf, true)); }

  // A condition undefined whatever the state: before any state is read,
  // every variable and cell that exists (as `exists` tells) unknown, it is
  // undefined. A comparison is undefined where an operand is NDEF, or
  // 2147483647 other than written on the right of a variable or a cell:
  // written so, given by a quotient or a remainder by 0, whatever the
  // dividend, or by any operator over it. A false operand decides a
  // conjunction, a true one a disjunction, and one that reads an unknown
  // value leaves the condition unknown; only undefined operands left, it is
  // undefined.
  bool undefinedBeforeAnyState(const ValueOf& exists) const { return truthBefore(exists, false) == Before::Undefined; }

 private:
  enum class Op { Constant, Variable, Cell, Arithmetic, Comparison, Not, Connective, Wrapped };
  using Int = ExplicitInt;
  using Truth = ExplicitTruth;
  struct Node {
    Op op;
    // The constant, or the operator kind.
    int kind;
    // The variable, or the array.
    std::string name;
    std::vector<Written> operands;
  };

  Written(Op op, int kind, std::string name = "", std::vector<Written> operands = {})
      : node_(std::make_shared<const Node>(Node{op, kind, std::move(name), std::move(operands)})) {}

  enum class Before { False, True, Undefined, Unknown };

  // The value before any state is read; nothing where it reads a variable
  // or a cell that exists.
  std::optional<Int> valueBefore(const ValueOf& exists) const {
    const Node& n = *node_;
    switch (n.op) {
      case Op::Constant: return Int{Int::Value, n.kind};
      case Op::Variable: return exists(n.name) ? std::nullopt : std::optional<Int>(Int{Int::Ndef, 0});
      case Op::Cell: {
        const std::optional<Int> i = n.operands[0].valueBefore(exists);
        if (!i) return std::nullopt;
        if (i->kind != Int::Value) return accessWithoutAValue(*i);
        return Written::variable(n.name + "[" + std::to_string(i->value) + "]").valueBefore(exists);
      }
      case Op::Arithmetic: {
        std::vector<Int> values;
        bool unknown = false;
        for (const Written& o : n.operands) {
          const std::optional<Int> v = o.valueBefore(exists);
          unknown = unknown || !v;
          if (v) values.push_back(*v);
        }
        const auto kind = static_cast<its::IntExprType>(n.kind);
        // What decides before the operator applies, the operands still
        // unknown aside.
        if (const auto strongest = strongestOperand(values)) return strongest;
        const bool byZero = (kind == its::DIV || kind == its::MOD) && n.operands[1].isConstant(0);
        if (byZero) return Int{Int::Value, its::undefinedValue};
        if (unknown) return std::nullopt;
        return isNary(n) ? combineNary(kind, values) : combineBinary(kind, values[0], values[1]);
      }
      case Op::Wrapped:
        // As an integer, a comparison that reads 2147483647 is false, in
        // whichever polarity it stands: unknown here.
        switch (n.operands[0].truthBefore(exists, true)) {
          case Before::True: return Int{Int::Value, 1};
          case Before::False: return Int{Int::Value, 0};
          case Before::Undefined: return Int{Int::Ndef, 0};
          case Before::Unknown: return std::nullopt;
        }
        break;
      default: break;
    }
    throw std::logic_error("a condition read as an integer without parentheses");
  }

  // asInteger: inside a condition used as an integer.
  Before truthBefore(const ValueOf& exists, bool asInteger) const {
    const Node& n = *node_;
    switch (n.op) {
      case Op::Comparison: {
        const std::optional<Int> l = n.operands[0].valueBefore(exists);
        const std::optional<Int> r = n.operands[1].valueBefore(exists);
        const auto is = [](const std::optional<Int>& v, Int::Kind kind) { return v && v->kind == kind; };
        if (is(l, Int::Ndef) || is(r, Int::Ndef)) return Before::Undefined;
        if (is(l, Int::Stuck) || is(r, Int::Stuck)) return Before::Unknown;
        const auto undefined = [](const std::optional<Int>& v) {
          return v && v->kind == Int::Value && v->value == its::undefinedValue;
        };
        if (!comparesNumbers(n) && (undefined(l) || undefined(r))) {
          return asInteger ? Before::Unknown : Before::Undefined;
        }
        if (!l || !r) return Before::Unknown;
        switch (compareKinds(static_cast<its::BoolExprType>(n.kind), *l, *r, comparesNumbers(n))) {
          case Truth::True: return Before::True;
          case Truth::False: return Before::False;
          case Truth::Ndef: return Before::Undefined;
          default: return Before::Unknown;
        }
      }
      case Op::Not:
        switch (const Before b = n.operands[0].truthBefore(exists, asInteger)) {
          case Before::True: return Before::False;
          case Before::False: return Before::True;
          default: return b;
        }
      case Op::Connective: {
        const Before deciding = n.kind == its::AND ? Before::False : Before::True;
        bool unknown = false;
        bool undefined = false;
        for (const Written& o : n.operands) {
          const Before b = o.truthBefore(exists, asInteger);
          if (b == deciding) return deciding;
          unknown = unknown || b == Before::Unknown;
          undefined = undefined || b == Before::Undefined;
        }
        if (unknown) return Before::Unknown;
        if (undefined) return Before::Undefined;
        return n.kind == its::AND ? Before::True : Before::False;
      }
      default: break;
    }
    throw std::logic_error("an integer read as a condition");
  }

  static bool isNary(const Node& n) { return n.op == Op::Arithmetic && (n.kind == its::PLUS || n.kind == its::MULT); }

  bool isConstant(int value) const { return node_->op == Op::Constant && node_->kind == value; }

  // A comparison of a variable or a cell with a constant written on its
  // right, as the per-variable selectors compare: numbers, 2147483647
  // included.
  static bool comparesNumbers(const Node& comparison) {
    const Op left = comparison.operands[0].node_->op;
    return (left == Op::Variable || left == Op::Cell) && comparison.operands[1].node_->op == Op::Constant;
  }

  // The terms of a sum or a product, those of the sums or products of the
  // same kind it holds included.
  void terms(int kind, const ValueOf& valueOf, std::vector<Int>& out) const {
    const Node& n = *node_;
    if (!isNary(n) || n.kind != kind) return out.push_back(value(valueOf));
    for (const Written& o : n.operands) o.terms(kind, valueOf, out);
  }

  Int value(const ValueOf& valueOf) const {
    const Node& n = *node_;
    switch (n.op) {
      case Op::Constant: return {Int::Value, n.kind};
      case Op::Variable: return cellOrNdef(valueOf(n.name));
      case Op::Cell: {
        const Int i = n.operands[0].value(valueOf);
        if (i.kind != Int::Value) return accessWithoutAValue(i);
        return cellOrNdef(valueOf(n.name + "[" + std::to_string(i.value) + "]"));
      }
      case Op::Arithmetic: {
        const auto kind = static_cast<its::IntExprType>(n.kind);
        if (isNary(n)) {
          std::vector<Int> all;
          terms(n.kind, valueOf, all);
          return combineNary(kind, all);
        }
        const Int l = n.operands[0].value(valueOf);
        return combineBinary(kind, l, n.operands[1].value(valueOf));
      }
      case Op::Wrapped: return asInteger(n.operands[0].truth(valueOf, false));
      default: break;
    }
    throw std::logic_error("a condition read as an integer without parentheses");
  }

  // The truth of the node under an odd number of negations (negated) or an
  // even one, the negations pushed down to the comparisons.
  Truth truth(const ValueOf& valueOf, bool negated) const {
    const Node& n = *node_;
    switch (n.op) {
      case Op::Comparison: {
        const auto kind = static_cast<its::BoolExprType>(n.kind);
        const Int l = n.operands[0].value(valueOf);
        return compareKinds(negated ? dualComparison(kind) : kind, l, n.operands[1].value(valueOf), comparesNumbers(n));
      }
      case Op::Not: return n.operands[0].truth(valueOf, !negated);
      case Op::Connective: {
        std::vector<Truth> truths;
        for (const Written& o : n.operands) truths.push_back(o.truth(valueOf, negated));
        return combineConnective((n.kind == its::AND) != negated, truths);
      }
      default: break;
    }
    throw std::logic_error("an integer read as a condition");
  }

  std::shared_ptr<const Node> node_;
};

// The conditions of a model text in the order the text writes them: the
// guard of each transition, then the conditions of the if-then-else of its
// statements, each before its branches; and the transient predicate, if the
// text has one.
struct WrittenConditions {
  std::vector<Written> conditions;
  std::optional<Written> transient;
};

// A model text built piece by piece, keeping the conditions it writes.
class WrittenText {
 public:
  WrittenText& operator<<(const std::string& text) {
    text_ += text;
    return *this;
  }
  WrittenText& operator<<(int value) { return *this << std::to_string(value); }
  // A guard or the condition of an if-then-else, at this point of the text.
  WrittenText& condition(const Written& c) {
    written_.conditions.push_back(c);
    return *this << c.text();
  }
  WrittenText& transient(const Written& c) {
    written_.transient = c;
    return *this << "TRANSIENT = " << c.text() << " ;\n";
  }

  const std::string& text() const { return text_; }
  const WrittenConditions& written() const { return written_; }

 private:
  std::string text_;
  WrittenConditions written_;
};

}  // namespace galtest
