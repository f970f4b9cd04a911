#pragma once
// Expressions as a model's text writes them, kept by the tests apart from the
// loader: a tree that prints itself into the text and is evaluated on
// explicit states by the rules of undefined values, with nothing folded
// first. A condition that loading simplifies wrongly reads differently here.
//
// On a complete state an integer is a value, NDEF (a cell outside its array,
// and what is computed from one) or stuck (a cell whose index is NDEF or
// stuck, and what is computed from one); 2147483647, which a division or a
// remainder by zero gives, is a value that every operator passes on and
// every comparison with which is false. A condition holds on a state when,
// its negations pushed down to the comparisons, it is true there: a
// comparison with an operand that is not a value is neither true nor false,
// and so is its negation. A condition used as an integer, its negations
// pushed down too, is 1 or 0, NDEF or stuck: a conjunction is false with a
// false operand, else NDEF with an NDEF one, else stuck with a stuck one,
// and a disjunction true with a true operand, else stuck with a stuck one,
// else false.
//
// The tests write no 2147483647 (a variable compared with it as written is
// compared as a number) and no condition that a constant index outside its
// array makes undefined before any state is read.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ExplicitEvaluation.h"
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

  // Whether the condition holds on the state, and whether its negation does.
  bool holds(const ValueOf& valueOf) const { return truth(valueOf, false) == Truth::True; }
  bool negationHolds(const ValueOf& valueOf) const { return truth(valueOf, true) == Truth::True; }

  // A condition that reads no variable and is undefined: undefined whatever
  // the state.
  bool undefinedBeforeAnyState() const {
    if (readsAVariable()) return false;
    const Truth t = truth([](const std::string&) { return std::optional<int>(); }, false);
    return t == Truth::Ndef || t == Truth::Stuck;
  }

 private:
  enum class Op { Constant, Variable, Cell, Arithmetic, Comparison, Not, Connective, Wrapped };
  enum class Truth { False, True, Ndef, Stuck };
  struct Int {
    enum Kind { Value, Ndef, Stuck } kind;
    int value;
  };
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

  bool readsAVariable() const {
    if (node_->op == Op::Variable || node_->op == Op::Cell) return true;
    for (const Written& o : node_->operands) {
      if (o.readsAVariable()) return true;
    }
    return false;
  }

  static Int known(const std::optional<int>& v) { return v ? Int{Int::Value, *v} : Int{Int::Ndef, 0}; }

  Int value(const ValueOf& valueOf) const {
    const Node& n = *node_;
    switch (n.op) {
      case Op::Constant: return {Int::Value, n.kind};
      case Op::Variable: return known(valueOf(n.name));
      case Op::Cell: {
        const Int i = n.operands[0].value(valueOf);
        if (i.kind != Int::Value) return {Int::Stuck, 0};
        return known(valueOf(n.name + "[" + std::to_string(i.value) + "]"));
      }
      case Op::Arithmetic: {
        const Int l = n.operands[0].value(valueOf);
        const Int r = n.operands[1].value(valueOf);
        if (l.kind == Int::Ndef || r.kind == Int::Ndef) return {Int::Ndef, 0};
        if (l.kind == Int::Stuck || r.kind == Int::Stuck) return {Int::Stuck, 0};
        return {Int::Value, its::applyIntOp(static_cast<its::IntExprType>(n.kind), l.value, r.value)};
      }
      case Op::Wrapped:
        switch (n.operands[0].truth(valueOf, false)) {
          case Truth::True: return {Int::Value, 1};
          case Truth::False: return {Int::Value, 0};
          case Truth::Ndef: return {Int::Ndef, 0};
          case Truth::Stuck: return {Int::Stuck, 0};
        }
        break;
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
        const Int l = n.operands[0].value(valueOf);
        const Int r = n.operands[1].value(valueOf);
        if (l.kind == Int::Ndef || r.kind == Int::Ndef) return Truth::Ndef;
        if (l.kind == Int::Stuck || r.kind == Int::Stuck) return Truth::Stuck;
        if (l.value == its::undefinedValue || r.value == its::undefinedValue) return Truth::False;
        return its::holds(static_cast<its::BoolExprType>(n.kind), l.value, r.value) != negated ? Truth::True
                                                                                               : Truth::False;
      }
      case Op::Not: return n.operands[0].truth(valueOf, !negated);
      case Op::Connective: {
        const bool conjunction = (n.kind == its::AND) != negated;
        bool decided = false;
        bool undefined = false;
        bool stuck = false;
        for (const Written& o : n.operands) {
          const Truth t = o.truth(valueOf, negated);
          decided = decided || t == (conjunction ? Truth::False : Truth::True);
          undefined = undefined || t == Truth::Ndef;
          stuck = stuck || t == Truth::Stuck;
        }
        if (decided) return conjunction ? Truth::False : Truth::True;
        if (conjunction && undefined) return Truth::Ndef;
        if (stuck) return Truth::Stuck;
        return conjunction ? Truth::True : Truth::False;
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
