/*
 * Turns a predicate text into a selector by recursive splitting inside one character buffer.
 * readDefaultPredicate peels off one constant, negation, parenthesis or binary operator and hands
 * the remaining pieces back to the type, until a text without && or || goes to getAtomicPredicate.
 * parseVarCompAtom handles simple comparisons and returns them as data, leaving the caller to
 * build the selector. The splitting overwrites the buffer, so a caller that needs the text again
 * must keep a copy.
 */
#include "its/DefaultPredicate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>

#include "ddd/FatalStop.h"
#include "ddd/SHom.h"
#include "ddd/VarHom.h"
#include "its/Ordering.h"
#include "its/TypeBasics.h"

namespace its {
namespace {

constexpr const char* fatal2 = "Error is fatal, failing with error code 2";

bool isOperatorChar(char c) { return c == '<' || c == '=' || c == '>' || c == '!'; }

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The operand after the closing parenthesis at `close` of a text that begins
// with "(": cut there, read the inside, then what follows.
Shom readParenthesized(const TypeBasics& type, char* text, char* close) {
  *close = '\0';
  char* inside = text + 1;
  char* rest = close + 1;
  const Shom left = type.getPredicate(inside);
  if (*rest == '\0') {
    return left;
  }
  // Everything after the operator becomes the right operand, so (a=1)&&b=2||c=3 reads as a=1 &&
  // (b=2||c=3).
  if (startsWith(rest, "&&")) {
    const Shom right = type.getPredicate(rest + 2);
    return left & right;
  }
  if (startsWith(rest, "||")) {
    const Shom right = type.getPredicate(rest + 2);
    return left + right;
  }
  fatal_stop(1, {std::string("Syntax Error : Expected operator && or || after predicate : (") + inside +
                 ") but encountered unexpected:" + rest});
}

// The parenthesis that closes the one at text[0], or nullptr.
char* matchingParen(char* text) {
  // The parenthesis at text[0] is already counted. In ((a)||b) the depth rises to 2 at index 1,
  // falls to 1 at index 3 and reaches 0 at index 7, the one returned.
  int depth = 1;
  for (char* p = text + 1; *p != '\0'; ++p) {
    if (*p == '(') {
      ++depth;
    } else if (*p == ')' && --depth == 0) {
      return p;
    }
  }
  return nullptr;
}

}  // namespace

Shom readDefaultPredicate(const TypeBasics& type, char* text) {
  if (std::strcmp(text, "true") == 0) {
    return GShom::id;
  }
  if (std::strcmp(text, "false") == 0) {
    return Shom::null;
  }
  if (text[0] == '!') {
    if (text[1] != '(') {
      fatal_stop(1, {std::string("Syntax Error : we require not (!) to be followed by a parenthesized expression, e.g. "
                                 "write !(a>=1) instead of !a>=1.\nParsing :") +
                     text});
    }
    // The parenthesis stays in the text passed on, so !(a=1)&&b=2 hands over (a=1)&&b=2 and
    // negates that whole conjunction.
    return !type.getPredicate(text + 1);
  }
  if (text[0] == '(') {
    char* close = matchingParen(text);
    if (close == nullptr) {
      fatal_stop(1, {std::string("Syntax Error : Mismatched paren problem in predicate : ") + text});
    }
    return readParenthesized(type, text, close);
  }
  char* conj = std::strstr(text, "&&");
  char* disj = std::strstr(text, "||");
  if (conj == nullptr && disj == nullptr) {
    return type.getAtomicPredicate(text);
  }
  // With both operators present the lower address wins: a=1&&b=2||c=3 has && at offset 3 and || at
  // offset 8, so it splits at the &&.
  const bool isConj = disj == nullptr || (conj != nullptr && conj < disj);
  char* split = isConj ? conj : disj;
  *split = '\0';
  const Shom left = type.getPredicate(text);
  const Shom right = type.getPredicate(split + 2);
  if (isConj) {
    return left & right;
  }
  return left + right;
}

VarCompAtom parseVarCompAtom(const Type& type, const std::string& atom) {
  std::string var;
  std::string op;
  std::string value;
  for (char c : atom) {
    if (c == ' ') {
      continue;
    }
    // Characters fill name, operator and value in that order and never go back: a >= 10 gives a,
    // >= and 10. Once the value has begun, even an operator character joins it.
    if (!value.empty() || (!op.empty() && !isOperatorChar(c))) {
      value += c;
    } else if (!op.empty() || isOperatorChar(c)) {
      op += c;
    } else {
      var += c;
    }
  }

  const int index = type.getVarOrder()->getIndex(var);
  if (index == -1) {
    fatal_stop(2, {"Error variable " + var + " cannot be resolved when trying to parse predicate : " + atom,
                   "Failing with error code 2"});
  }

  GHom (*comparator)(int, int) = nullptr;
  if (op == "=") {
    comparator = varEqConst;
  } else if (op == "!=") {
    comparator = varNeqConst;
  } else if (op == "<") {
    comparator = varLtConst;
  } else if (op == ">") {
    comparator = varGtConst;
  } else if (op == "<=") {
    comparator = varLeqConst;
  } else if (op == ">=") {
    comparator = varGeqConst;
  } else {
    fatal_stop(2, {"Unrecognized comparison operator : " + op + " when parsing predicate " + atom, fatal2});
  }

  // Read as "%d" reads, but a number beyond the range of int is refused
  // instead of being undefined.
  const char* begin = value.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would refuse
  // a good number.
  errno = 0;
  const long parsed = std::strtol(begin, &end, 10);
  // The first test catches an empty or non-numeric value, ERANGE an overflow of long, and the INT
  // limits matter where long is wider than int.
  if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
    fatal_stop(2, {"Unable to parse right hand side of comparison as an integer : " + value +
                       " when parsing predicate " + atom,
                   fatal2});
  }
  return VarCompAtom{index, comparator, static_cast<int>(parsed)};
}

}  // namespace its
