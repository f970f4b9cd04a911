#pragma once
// Keeps error recovery linear in the input.
//
// After a syntax error the runtime decides what to skip or insert from the
// tokens that may follow any rule still open: the union of every follow set
// on its stack, one set per open rule call. It rebuilds that union from the
// whole stack at every recovery, and deep nesting recovers once per level:
// time quadratic in the nesting. trackFollowUnion keeps the union of each
// stack prefix as the stack grows and shrinks, so that each recovery reads
// it at once. The sets and the recovery decisions stay the runtime's.

struct ANTLR3_BASE_RECOGNIZER_struct;

namespace its::parser {

// Installed once on a new parser's recognizer, before it reads any token.
void trackFollowUnion(ANTLR3_BASE_RECOGNIZER_struct* recognizer);

}  // namespace its::parser
