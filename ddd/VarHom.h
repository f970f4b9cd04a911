#pragma once
// The basic per-variable homomorphisms from which transition relations and
// predicates are built: comparisons of a variable with a constant or with
// another variable (selectors), assignment of a constant and increment.
//
// Comparator codes: 0 "==", 1 "!=", 2 "<", 3 ">", 4 "<=", 5 ">=". Arc values
// are sign-extended and compared as 32-bit integers.

#include <string>

#include "ddd/Hom.h"

// The text of a comparator code, "??" for an unknown code.
std::string comparator_text(int comparator);

GHom varEqConst(int var, int value);
GHom varNeqConst(int var, int value);
GHom varLtConst(int var, int value);
GHom varGtConst(int var, int value);
GHom varLeqConst(int var, int value);
GHom varGeqConst(int var, int value);
GHom varCompConst(int var, int comparator, int value);

// Comparisons of two variables, whichever comes first on a path. Equality and
// inequality store the smaller index first, so both argument orders give the
// same homomorphism; a variable compared with itself gives GHom::id or the
// null constant.
GHom varEqVar(int left, int right);
GHom varNeqVar(int left, int right);
GHom varLtVar(int left, int right);
GHom varGtVar(int left, int right);
GHom varLeqVar(int left, int right);
GHom varGeqVar(int left, int right);
GHom varCompVar(int left, int comparator, int right);

// var := value and var := var + value. A new value outside DDD::val_t throws
// std::overflow_error when the homomorphism is applied.
GHom setVarConst(int var, int value);
GHom incVar(int var, int value);

// The message of a value that does not fit an arc.
extern const char* const assignment_overflow_message;
