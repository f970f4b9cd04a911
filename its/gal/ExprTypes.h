#pragma once
// Kinds of GAL integer and Boolean expressions. The numeric values are part of
// the builders' error texts ("Operator 4 is not unary"), so they are fixed.

#include <string>

namespace its {

enum IntExprType {
  CONST = 0,
  VAR = 1,
  PLUS = 2,
  MULT = 3,
  MINUS = 4,
  DIV = 5,
  MOD = 6,
  POW = 7,
  BITAND = 8,
  BITOR = 9,
  BITXOR = 10,
  WRAPBOOL = 11,
  LSHIFT = 12,
  RSHIFT = 13,
  ARRAY = 14,
  CONSTARRAY = 15,
  NDEF = 16,
  BITCOMP = 17
};

// No Boolean kind has the value 1.
enum BoolExprType {
  BOOLCONST = 0,
  OR = 2,
  AND = 3,
  NOT = 4,
  EQ = 5,
  NEQ = 6,
  LT = 7,
  GT = 8,
  LEQ = 9,
  GEQ = 10,
  BOOLNDEF = 11
};

// Decimal text of a kind or a number, as used in messages and GAL text.
std::string toString(IntExprType kind);
std::string toString(BoolExprType kind);
std::string toString(int value);

}  // namespace its
