#include "its/gal/parser/DirectGalReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "its/gal/Assignment.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/GAL.h"
#include "its/gal/GuardedAction.h"
#include "its/gal/IntExpression.h"
#include "its/gal/Sequence.h"
#include "its/gal/parser/NestingLimit.h"
#include "its/gal/parser/ParserActions.h"
#include "its/gal/parser/PendingExpression.h"

namespace its::parser {
namespace {

// The tokens of the grammar that a GAL model uses; the other keywords of the
// grammar ("main", "composite", ...) are kept apart only so that they are
// never taken for names.
enum class Kind : std::uint8_t {
  End,
  Id,
  Int,
  String,
  OtherKeyword,
  // Keywords.
  Gal,
  Int_,
  Array,
  Transition,
  Label,
  Abort,
  Fixpoint,
  If,
  Else,
  Self,
  Transient,
  True,
  False,
  // Punctuation and operators.
  Not,
  NotEqual,
  Mod,
  AndAnd,
  BitAnd,
  LParen,
  RParen,
  Star,
  Power,
  Plus,
  PlusAssign,
  Comma,
  Minus,
  MinusAssign,
  Dot,
  Slash,
  Semicolon,
  Less,
  LeftShift,
  LessEqual,
  Assign,
  Equal,
  Greater,
  GreaterEqual,
  RightShift,
  LBracket,
  RBracket,
  Caret,
  LBrace,
  BitOr,
  OrOr,
  RBrace,
  Tilde,
};

struct Token {
  Kind kind;
  std::uint32_t begin;
  std::uint32_t length;
  // For a "(": the index of its ")", 0 when it has none.
  std::uint32_t partner = 0;
};

// Thrown where the text does not follow the grammar here: a speculation that
// tries another choice catches it.
struct Mismatch {};
// Thrown where the generated parser must read the text.
struct GiveUp {};

constexpr std::array<std::pair<std::string_view, Kind>, 17> keywords{{
    {"GAL", Kind::Gal},
    {"gal", Kind::Gal},
    {"int", Kind::Int_},
    {"array", Kind::Array},
    {"transition", Kind::Transition},
    {"label", Kind::Label},
    {"abort", Kind::Abort},
    {"fixpoint", Kind::Fixpoint},
    {"if", Kind::If},
    {"else", Kind::Else},
    {"self", Kind::Self},
    {"TRANSIENT", Kind::Transient},
    {"true", Kind::True},
    {"false", Kind::False},
    {"main", Kind::OtherKeyword},
    {"composite", Kind::OtherKeyword},
    {"synchronization", Kind::OtherKeyword},
}};

// The letters a keyword starts with.
constexpr std::array<bool, 256> startsKeyword = [] {
  std::array<bool, 256> table{};
  for (const auto& [keyword, kind] : keywords) table[static_cast<unsigned char>(keyword.front())] = true;
  return table;
}();

Kind wordKind(std::string_view word) {
  // Most words are names: only those that start as a keyword does are
  // compared with the keywords.
  if (!startsKeyword[static_cast<unsigned char>(word.front())]) return Kind::Id;
  for (const auto& [keyword, kind] : keywords) {
    if (keyword == word) return kind;
  }
  return Kind::Id;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The tokens of the whole text, as the generated lexer splits it (the
// generated parser lexes the whole input before it parses), ending with End.
// Gives up at a character no token accepts.
std::vector<Token> tokenize(std::string_view text) {
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) throw GiveUp{};
  std::vector<Token> tokens;
  tokens.reserve(text.size() / 4 + 1);
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < n ? text[k] : '\0'; };
  std::vector<std::uint32_t> open;
  while (i < n) {
    const char c = text[i];
    const std::size_t start = i;
    Kind kind;
    if (isBlank(c)) {
      while (i < n && isBlank(text[i])) ++i;
      continue;
    }
    if (isLetter(c)) {
      while (i < n && (isLetter(text[i]) || isDigit(text[i]))) ++i;
      tokens.push_back({wordKind(text.substr(start, i - start)), static_cast<std::uint32_t>(start),
                        static_cast<std::uint32_t>(i - start)});
      continue;
    }
    if (isDigit(c)) {
      while (i < n && isDigit(text[i])) ++i;
      tokens.push_back({Kind::Int, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i - start)});
      continue;
    }
    if (c == '"' || c == '\'') {
      ++i;
      while (i < n && text[i] != c) {
        if (text[i] == '\\') {
          const std::string_view escapes = "\"'\\bfnrtu";
          if (escapes.find(at(i + 1)) == std::string_view::npos) throw GiveUp{};
          ++i;
        }
        ++i;
      }
      if (i >= n) throw GiveUp{};
      ++i;
      tokens.push_back({Kind::String, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i - start)});
      continue;
    }
    if (c == '/' && at(i + 1) == '*') {
      const std::size_t close = text.find("*/", i + 2);
      if (close == std::string_view::npos) throw GiveUp{};
      i = close + 2;
      continue;
    }
    // A line comment ends at a line feed or a carriage return.
    if (c == '/' && at(i + 1) == '/') {
      while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
      continue;
    }
    const char next = at(i + 1);
    std::size_t length = 1;
    switch (c) {
      case '!': kind = next == '=' ? (length = 2, Kind::NotEqual) : Kind::Not; break;
      case '%': kind = Kind::Mod; break;
      case '&': kind = next == '&' ? (length = 2, Kind::AndAnd) : Kind::BitAnd; break;
      case '(': kind = Kind::LParen; break;
      case ')': kind = Kind::RParen; break;
      case '*': kind = next == '*' ? (length = 2, Kind::Power) : Kind::Star; break;
      case '+': kind = next == '=' ? (length = 2, Kind::PlusAssign) : Kind::Plus; break;
      case ',': kind = Kind::Comma; break;
      case '-': kind = next == '=' ? (length = 2, Kind::MinusAssign) : Kind::Minus; break;
      case '.': kind = Kind::Dot; break;
      case '/': kind = Kind::Slash; break;
      case ';': kind = Kind::Semicolon; break;
      case '<':
        kind = next == '<' ? (length = 2, Kind::LeftShift) : next == '=' ? (length = 2, Kind::LessEqual) : Kind::Less;
        break;
      case '=': kind = next == '=' ? (length = 2, Kind::Equal) : Kind::Assign; break;
      case '>':
        kind = next == '>'   ? (length = 2, Kind::RightShift)
               : next == '=' ? (length = 2, Kind::GreaterEqual)
                             : Kind::Greater;
        break;
      case '[': kind = Kind::LBracket; break;
      case ']': kind = Kind::RBracket; break;
      case '^': kind = Kind::Caret; break;
      case '{': kind = Kind::LBrace; break;
      case '|': kind = next == '|' ? (length = 2, Kind::OrOr) : Kind::BitOr; break;
      case '}': kind = Kind::RBrace; break;
      case '~': kind = Kind::Tilde; break;
      default: throw GiveUp{};
    }
    i += length;
    if (kind == Kind::LParen) open.push_back(static_cast<std::uint32_t>(tokens.size()));
    if (kind == Kind::RParen && !open.empty()) {
      tokens[open.back()].partner = static_cast<std::uint32_t>(tokens.size());
      open.pop_back();
    }
    tokens.push_back({kind, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length)});
  }
  tokens.push_back({Kind::End, static_cast<std::uint32_t>(n), 0});
  return tokens;
}

// Expressions nest at most this deep here: deeper text is rare, and the
// generated parser reads it on its own terms (and bounds it).
constexpr int maxDepth = 200;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text), tokens_(tokenize(text)), budget_(4 * tokens_.size() + 1024) {}

  std::unique_ptr<GAL> galDeclaration() {
    if (!accept(Kind::Gal)) throw GiveUp{};
    gal_ = std::make_unique<GAL>(qualifiedName());
    reserveDeclared();
    expect(Kind::LBrace);
    for (;;) {
      if (accept(Kind::Array)) {
        arrayDeclaration();
      } else if (accept(Kind::Int_)) {
        variableDeclaration();
      } else {
        break;
      }
    }
    // Names are looked up from here on: the declarations give their number.
    variables_.reserve(gal_->getVariables().size());
    while (accept(Kind::Transition)) transition();
    if (accept(Kind::Transient)) {
      expect(Kind::Assign);
      PendingBool e = boolExpr();
      expect(Kind::Semicolon);
      gal_->setTransient(e.get().eval());
    }
    expect(Kind::RBrace);
    // Text after the model, and a call of a label no transition carries,
    // are errors that the generated parser reports.
    if (peek() != Kind::End) throw GiveUp{};
    if (!calls_.empty()) {
      for (const GuardedAction& t : gal_->getTransitions()) calls_.erase(t.getLabel());
      if (!calls_.empty()) throw GiveUp{};
    }
    return std::move(gal_);
  }

 private:
  Kind peek(std::size_t ahead = 0) const {
    const std::size_t at = pos_ + ahead;
    return at < tokens_.size() ? tokens_[at].kind : Kind::End;
  }

  const Token& take() {
    if (budget_-- == 0) throw GiveUp{};
    return tokens_[pos_++];
  }

  bool accept(Kind kind) {
    if (peek() != kind) return false;
    take();
    return true;
  }

  const Token& expect(Kind kind) {
    if (peek() != kind) throw Mismatch{};
    return take();
  }

  std::string_view textOf(const Token& token) const { return text_.substr(token.begin, token.length); }

  // The value of INT digits, negated when negative; out of range: given up.
  static int literalValue(std::string_view digits, bool negative) {
    const std::optional<int> value = decimalValue(digits, negative);
    if (!value) throw GiveUp{};
    return *value;
  }

  // Runs parse from the current token; on a mismatch, comes back to it and
  // answers false.
  template <class Parse>
  bool attempt(Parse&& parse) {
    const std::size_t start = pos_;
    try {
      parse();
      return true;
    } catch (const Mismatch&) {
      pos_ = start;
      return false;
    }
  }

  // A "." joins the name only when an ID or INT follows it.
  std::string qualifiedName() {
    std::string name(textOf(expect(Kind::Id)));
    while (peek() == Kind::Dot && (peek(1) == Kind::Id || peek(1) == Kind::Int)) {
      take();
      name += '.';
      name += textOf(take());
    }
    return name;
  }

  // Every "int" and "transition" keyword at most declares one: counted on
  // the token array, they size the model's lists before it is read.
  void reserveDeclared() {
    std::size_t variables = 0;
    std::size_t transitions = 0;
    for (const Token& t : tokens_) {
      variables += t.kind == Kind::Int_;
      transitions += t.kind == Kind::Transition;
    }
    gal_->reserve(variables, transitions);
  }

  int integer() {
    const bool negative = accept(Kind::Minus);
    return literalValue(textOf(expect(Kind::Int)), negative);
  }

  // An initial value that no variable or cell can hold, a name declared
  // twice, and an array whose size is not its number of values are given
  // up.
  void variableDeclaration() {
    std::string name = qualifiedName();
    expect(Kind::Assign);
    const int value = integer();
    expect(Kind::Semicolon);
    if (!fitsInState(value) || gal_->addVariable(name, value) != GAL::NameUse::None) throw GiveUp{};
  }

  void arrayDeclaration() {
    expect(Kind::LBracket);
    const std::string_view size = textOf(expect(Kind::Int));
    expect(Kind::RBracket);
    std::string name = qualifiedName();
    expect(Kind::Assign);
    expect(Kind::LParen);
    std::vector<int> values{integer()};
    while (accept(Kind::Comma)) values.push_back(integer());
    expect(Kind::RParen);
    expect(Kind::Semicolon);
    if (!isCount(size, values.size())) throw GiveUp{};
    for (const int value : values) {
      if (!fitsInState(value)) throw GiveUp{};
    }
    if (gal_->addArray(name, values) != GAL::NameUse::None) throw GiveUp{};
  }

  void transition() {
    const std::string name = qualifiedName();
    expect(Kind::LBracket);
    PendingBool guard = boolExpr();
    GuardedAction current(name, guard.get().eval());
    expect(Kind::RBracket);
    if (accept(Kind::Label)) current.setLabel(unquote(std::string(textOf(expect(Kind::String)))));
    current.setAction(actionBody());
    gal_->addTransition(std::move(current));
  }

  // Nested bodies count as expression levels do: the generated parser reads
  // and reports what nests too deep.
  Sequence actionBody() {
    Level level(depth_);
    Sequence seq;
    expect(Kind::LBrace);
    for (;;) {
      switch (peek()) {
        case Kind::Id: {
          const IntExpression target = varAccess();
          const Kind op = take().kind;
          if (op != Kind::Assign && op != Kind::PlusAssign && op != Kind::MinusAssign) throw Mismatch{};
          PendingInt value = intExpr();
          expect(Kind::Semicolon);
          if (op == Kind::Assign) {
            seq.add(new Assignment(target.eval(), value.get().eval()));
          } else if (op == Kind::PlusAssign) {
            seq.add(new IncrAssignment(target.eval(), value.get().eval()));
          } else {
            seq.add(new IncrAssignment(target.eval(), negated(value.get())));
          }
          break;
        }
        case Kind::Abort:
          take();
          expect(Kind::Semicolon);
          seq.add(new AbortStatement());
          break;
        case Kind::Fixpoint:
          take();
          seq.add(new FixStatement(actionBody()));
          break;
        case Kind::If: {
          take();
          expect(Kind::LParen);
          PendingBool condition = boolExpr();
          expect(Kind::RParen);
          Sequence ifTrue = actionBody();
          Sequence ifFalse = accept(Kind::Else) ? actionBody() : Sequence();
          seq.add(new Ite(condition.get().eval(), std::move(ifTrue), std::move(ifFalse)));
          break;
        }
        case Kind::Self: {
          take();
          expect(Kind::Dot);
          std::string label = unquote(std::string(textOf(expect(Kind::String))));
          expect(Kind::Semicolon);
          calls_.insert(label);
          seq.add(new Call(label));
          break;
        }
        default: expect(Kind::RBrace); return seq;
      }
    }
  }

  // Counts one level of expression nesting while alive.
  class Level {
   public:
    explicit Level(int& depth) : depth_(depth) {
      if (++depth_ > maxDepth) throw GiveUp{};
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    ~Level() { --depth_; }

   private:
    int& depth_;
  };

  template <class Pending>
  static void checkHeight(const Pending& value) {
    if (value.height() > maxNesting + 1u) throw GiveUp{};
  }

  PendingBool boolExpr() {
    Level level(depth_);
    PendingBool value = andExpr();
    while (accept(Kind::OrOr)) value.gather(OR, andExpr());
    checkHeight(value);
    return value;
  }

  PendingBool andExpr() {
    PendingBool value = notExpr();
    while (accept(Kind::AndAnd)) value.gather(AND, notExpr());
    return value;
  }

  PendingBool notExpr() {
    if (accept(Kind::Not)) return BoolExpression::createNot(boolPrimary().get());
    return boolPrimary();
  }

  // A "(" starts a comparison whenever one reads from there, as the
  // grammar's syntactic predicate decides.
  PendingBool boolPrimary() {
    if (accept(Kind::True)) return BoolExpression::createConstant(true);
    if (accept(Kind::False)) return BoolExpression::createConstant(false);
    if (peek() != Kind::LParen) return comparison();
    BoolExpression compared;
    if (mayCompare(tokens_[pos_]) && attempt([&] { compared = comparison(); })) return compared;
    take();
    PendingBool value = boolExpr();
    expect(Kind::RParen);
    return value;
  }

  // Whether a comparison may start with the parenthesis open: an operand in
  // parentheses ends at their ")", so unless an integer operator or a
  // comparison follows it, no comparison reads from there.
  bool mayCompare(const Token& open) const {
    if (open.partner == 0) return true;
    const Kind next = tokens_[open.partner + 1].kind;
    if (isIntOperator(next)) return true;
    switch (next) {
      case Kind::Equal:
      case Kind::NotEqual:
      case Kind::Less:
      case Kind::Greater:
      case Kind::LessEqual:
      case Kind::GreaterEqual: return true;
      default: return false;
    }
  }

  BoolExpression comparison() {
    PendingInt left = intExpr();
    BoolExprType op;
    switch (peek()) {
      case Kind::Equal: op = EQ; break;
      case Kind::NotEqual: op = NEQ; break;
      case Kind::Less: op = LT; break;
      case Kind::Greater: op = GT; break;
      case Kind::LessEqual: op = LEQ; break;
      case Kind::GreaterEqual: op = GEQ; break;
      default: throw Mismatch{};
    }
    take();
    PendingInt right = intExpr();
    return BoolExpression::createComparison(op, left.get(), right.get());
  }

  // The levels that build a binary node at every operator, each over the next
  // level's operands.
  using IntLevel = PendingInt (Reader::*)();
  PendingInt leftFold(IntLevel operand, std::initializer_list<std::pair<Kind, IntExprType>> operators) {
    PendingInt value = (this->*operand)();
    for (;;) {
      const Kind next = peek();
      const auto* found = operators.begin();
      while (found != operators.end() && found->first != next) ++found;
      if (found == operators.end()) return value;
      take();
      PendingInt b = (this->*operand)();
      value = IntExpression::createBinary(found->second, value.get(), b.get());
    }
  }

  // Whether kind is a binary operator of integer expressions.
  static bool isIntOperator(Kind kind) {
    switch (kind) {
      case Kind::Power:
      case Kind::Star:
      case Kind::Slash:
      case Kind::Mod:
      case Kind::Plus:
      case Kind::Minus:
      case Kind::LeftShift:
      case Kind::RightShift:
      case Kind::BitAnd:
      case Kind::Caret:
      case Kind::BitOr: return true;
      default: return false;
    }
  }

  // Whether the expression ahead is one literal or one plain name that no
  // operator follows, which every level of operators would hand back as it
  // is: most operands are.
  bool singleOperandAhead() const {
    const Kind first = peek();
    if (first != Kind::Int && first != Kind::Id) return false;
    const Kind next = peek(1);
    return !isIntOperator(next) && (first == Kind::Int || (next != Kind::Dot && next != Kind::LBracket));
  }

  PendingInt intExpr() {
    Level level(depth_);
    if (singleOperandAhead()) return intPrimary();
    PendingInt value = leftFold(&Reader::bitXorExpr, {{Kind::BitOr, BITOR}});
    checkHeight(value);
    return value;
  }

  PendingInt bitXorExpr() { return leftFold(&Reader::bitAndExpr, {{Kind::Caret, BITXOR}}); }
  PendingInt bitAndExpr() { return leftFold(&Reader::shiftExpr, {{Kind::BitAnd, BITAND}}); }
  PendingInt shiftExpr() { return leftFold(&Reader::addExpr, {{Kind::LeftShift, LSHIFT}, {Kind::RightShift, RSHIFT}}); }

  PendingInt addExpr() {
    PendingInt value = multExpr();
    for (;;) {
      if (accept(Kind::Plus)) {
        value.gather(PLUS, multExpr());
      } else if (accept(Kind::Minus)) {
        PendingInt b = multExpr();
        value = IntExpression::createBinary(MINUS, value.get(), b.get());
      } else {
        return value;
      }
    }
  }

  PendingInt multExpr() {
    PendingInt value = unaryExpr();
    for (;;) {
      if (accept(Kind::Star)) {
        value.gather(MULT, unaryExpr());
      } else if (peek() == Kind::Slash || peek() == Kind::Mod) {
        const IntExprType op = take().kind == Kind::Slash ? DIV : MOD;
        PendingInt b = unaryExpr();
        value = IntExpression::createBinary(op, value.get(), b.get());
      } else {
        return value;
      }
    }
  }

  PendingInt unaryExpr() {
    if (accept(Kind::Minus)) {
      PendingInt p = powerExpr();
      return IntExpression::createBinary(MINUS, IntExpression(0), p.get());
    }
    if (accept(Kind::Tilde)) {
      PendingInt p = powerExpr();
      return IntExpression::createUnary(BITCOMP, p.get());
    }
    return powerExpr();
  }

  PendingInt powerExpr() { return leftFold(&Reader::intPrimary, {{Kind::Power, POW}}); }

  // A "(" starts a parenthesised integer whenever "( intExpr )" reads from
  // there, else a Boolean used as an integer.
  PendingInt intPrimary() {
    switch (peek()) {
      case Kind::Int: return IntExpression::createConstant(literalValue(textOf(take()), false));
      case Kind::LParen: {
        take();
        PendingInt inner;
        if (attempt([&] {
              inner = intExpr();
              expect(Kind::RParen);
            })) {
          return inner;
        }
        PendingBool b = boolExpr();
        expect(Kind::RParen);
        return IntExpression::createWrapBool(b.get());
      }
      default: return varAccess();
    }
  }

  IntExpression varAccess() {
    // Most references are one plain name: looked up without a copy.
    if (peek() == Kind::Id && peek(1) != Kind::Dot && peek(1) != Kind::LBracket) {
      return variable(textOf(take()), true);
    }
    std::string name = qualifiedName();
    if (!accept(Kind::LBracket)) return variable(name, false);
    PendingInt index = intExpr();
    expect(Kind::RBracket);
    const ArrayDecl* array = gal_->findArray(name);
    if (array == nullptr) throw GiveUp{};
    return IntExpression::createArrayAccess(VarName(name), index.get(), static_cast<int>(array->getSize()));
  }

  // 0 - value, evaluated. Most decrements are by a constant, and models use
  // few of them: the evaluated negation of each is made once.
  IntExpression negated(const IntExpression& value) {
    if (!value.isConstant()) return IntExpression::createBinary(MINUS, IntExpression(0), value).eval();
    const int constant = value.getValue();
    if (auto it = negations_.find(constant); it != negations_.end()) return it->second;
    const IntExpression result = IntExpression::createBinary(MINUS, IntExpression(0), value).eval();
    negations_.emplace(constant, result);
    return result;
  }

  // Every reference to a variable is the same expression: made once. A name
  // read has no "[", so it names no array cell and the expression is the
  // one createVariable would give.
  IntExpression variable(std::string_view name, bool inText) {
    if (auto it = variables_.find(name); it != variables_.end()) return it->second;
    std::string full(name);
    if (!gal_->hasVariable(full)) throw GiveUp{};
    IntExpression e = IntExpression::createVariableByName(full);
    // Keys view the text, or the names kept for them.
    if (!inText) name = names_.emplace_back(std::move(full));
    variables_.emplace(name, e);
    return e;
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  // Tokens that may still be taken: speculation takes some more than once.
  std::size_t budget_;
  int depth_ = 0;
  std::unique_ptr<GAL> gal_;
  std::unordered_map<std::string_view, IntExpression> variables_;
  std::unordered_map<int, IntExpression> negations_;
  std::deque<std::string> names_;
  // The labels called by "self" statements.
  std::set<std::string> calls_;
};

}  // namespace

std::unique_ptr<GAL> readWellFormedGal(std::string_view text) {
  try {
    return Reader(text).galDeclaration();
  } catch (const Mismatch&) {
  } catch (const GiveUp&) {
  }
  return nullptr;
}

}  // namespace its::parser
