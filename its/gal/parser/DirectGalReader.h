#pragma once
// A quick reader for GAL model files that are well formed.
//
// The generated parser is general: it speculates at every comparison,
// allocates a token object per token and a frame per rule, and keeps
// memo tables for its speculations, which makes reading a model of some
// megabytes take seconds. Models written by tools are well formed and plain;
// this reader reads such a text in one pass over a flat token array, with the
// same choices and the same actions as the grammar, so that it builds the
// same GAL. It gives up, and leaves the text to the generated parser, at
// anything that parser would report or that would make it slow here: a
// character no token accepts, a syntax error, an unknown name, a literal out
// of range, a declaration the text contradicts (a name declared twice, an
// array whose size is not its number of values, an initial value out of 16
// bits), deep nesting, much speculation, text after the model, a call of a
// label that no transition carries. Errors are thus reported by the
// generated parser alone, with its messages and recovery.

#include <memory>
#include <string_view>

namespace its {
class GAL;
}

namespace its::parser {

// The GAL declared at the start of text, built as the grammar's
// galDeclaration builds it, when nothing follows it. Null when the generated
// parser must read the text.
std::unique_ptr<GAL> readWellFormedGal(std::string_view text);

}  // namespace its::parser
