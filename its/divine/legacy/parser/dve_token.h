#pragma once
// Token codes of the DVE scanner. A token that stands for one character has
// that character's code. The same codes label the nodes of expression trees,
// so the evaluators, the text writers and every later reader of the trees use
// them too; the grammars declare their tokens with these numbers.

#include <cstdint>

namespace divine {

enum dve_token_t : int32_t {
  T_RESERVED = 258,  // produced by no rule
  T_FOREIGN_ID = 259,
  T_FOREIGN_SQUARE_BRACKETS = 260,
  T_EXCLAM = 261,
  T_CONST = 262,
  T_TRUE = 263,
  T_FALSE = 264,
  T_SYSTEM = 265,
  T_PROCESS = 266,
  T_STATE = 267,
  T_CHANNEL = 268,
  T_COMMIT = 269,
  T_INIT = 270,
  T_ACCEPT = 271,
  T_ASSERT = 272,
  T_TRANS = 273,
  T_GUARD = 274,
  T_SYNC = 275,
  T_ASYNC = 276,
  T_PROPERTY = 277,
  T_EFFECT = 278,
  T_BUCHI = 279,
  T_GENBUCHI = 280,
  T_STREETT = 281,
  T_RABIN = 282,
  T_MULLER = 283,
  T_ID = 284,
  T_INT = 285,
  T_BYTE = 286,
  T_NAT = 287,
  T_DOUBLE_ARROW = 288,
  T_ASSIGNMENT = 289,
  T_IMPLY = 290,
  T_BOOL_OR = 291,
  T_BOOL_AND = 292,
  T_OR = 293,
  T_AND = 294,
  T_XOR = 295,
  T_EQ = 296,
  T_NEQ = 297,
  T_LT = 298,
  T_LEQ = 299,
  T_GEQ = 300,
  T_GT = 301,
  T_LSHIFT = 302,
  T_RSHIFT = 303,
  T_MINUS = 304,
  T_PLUS = 305,
  T_MULT = 306,
  T_DIV = 307,
  T_MOD = 308,
  T_TILDE = 309,
  T_BOOL_NOT = 310,
  T_UNARY_MINUS = 311,
  T_INCREMENT = 312,
  T_DECREMENT = 313,
  T_RESERVED2 = 314,  // produced by no rule
  T_PARENTHESIS = 315,
  T_SQUARE_BRACKETS = 316,
  T_DOT = 317,
  T_ARROW = 318,
};

// Source span of a token or construct. Lines and columns count from 1;
// last_col is the column just after the last character.
struct dve_location_t {
  int32_t first_line = 1;
  int32_t first_col = 1;
  int32_t last_line = 1;
  int32_t last_col = 1;
};

}  // namespace divine
