#pragma once
// GAL text nests at most maxNesting levels deep, in each of two counts
// taken apart. What stands open at a place of the text (NestingLevel,
// BodyLevel): parentheses and brackets inside one another, and the
// statement bodies of if-then-else and fixpoint statements (the body of a
// transition itself is not a level), with the parentheses and brackets
// inside them. And the height of each expression (checkHeight): operators
// applied to the result of another, through parentheses (x - 1 - 1 and
// -(x - 1) are two levels over x, while a sum or a product of any number of
// terms is one level over them). The parser recurses once per parenthesis
// and per body, and every later walk over an expression or a statement once
// per level; without a bound, deep enough text would end the process on a
// stack overflow instead of an error message.
// Deeper text ends the process with exit code 1 and the message
//   <input>(<line>) : error : expression nested deeper than 10000 levels
// which says "statements" in place of "expression" when every level open is
// a statement body, and "statements and expressions" when both are.

#include <cstdint>

struct ANTLR3_BASE_RECOGNIZER_struct;

namespace its::parser {

constexpr int maxNesting = 10000;

// Made at the start of the rules through which the expression rules recurse
// (every integer and Boolean expression): counts one level while the rule
// runs when the token before it opens a parenthesis or a bracket that no
// enclosing rule counted yet. One parse at a time: the count is process-wide.
class NestingLevel {
 public:
  explicit NestingLevel(ANTLR3_BASE_RECOGNIZER_struct* recognizer);
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
  ~NestingLevel();

 private:
  bool counted_ = false;
  long long enclosing_ = -1;
};

// Made at the start of the rule that reads a statement body: counts one level
// while the rule runs when the body is nested in a statement (not the body of
// a transition).
class BodyLevel {
 public:
  BodyLevel(ANTLR3_BASE_RECOGNIZER_struct* recognizer, bool nested);
  BodyLevel(const BodyLevel&) = delete;
  BodyLevel& operator=(const BodyLevel&) = delete;
  ~BodyLevel();

 private:
  bool counted_;
};

// While one lives, the counts start again from nothing, as for a new parse:
// another parse of the same tokens may run while the first waits (the
// tokens a syntax error could have been, SyntaxErrorDisplay.h).
class NestingCountPause {
 public:
  NestingCountPause();
  NestingCountPause(const NestingCountPause&) = delete;
  NestingCountPause& operator=(const NestingCountPause&) = delete;
  ~NestingCountPause();

 private:
  int depth_;
  int bodyDepth_;
  long long innermost_;
};

// Checks the height of an expression just read (PIntExpression::height):
// its operator levels over a variable or constant leaf.
void checkHeight(ANTLR3_BASE_RECOGNIZER_struct* recognizer, std::uint32_t height);

}  // namespace its::parser
