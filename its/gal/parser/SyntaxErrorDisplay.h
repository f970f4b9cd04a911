#pragma once
// How the GAL parser shows a syntax error: one line on standard error, in
// place of the ANTLR runtime's default display, which prints the token's
// character pointers (a text that differs from run to run) and the grammar's
// inner names:
//   <input>(<line>) : error : column <column>, unexpected <token>[, expected <what>]
// and for a text without a single token (nothing, or spaces and comments):
//   <input>(1) : error : the text is empty (nothing but spaces and comments)
// The place is the token where reading stopped: the furthest token that any
// attempt of the parser reached, speculative ones included. An error raised
// by a choice that speculation settled stands at the start of what was
// tried ("pos == ;" fails where the comparison starts, after an attempt that
// read up to ";"), while the reader stopped further on. What is expected is
// every token that could stand there: each kind of token is tried in its
// place, in a speculative run of the reading over the same tokens, and those
// with which reading gets past the place are named (a name, an integer, a
// string, the end of the input, or the literal in quotes). Only the first
// syntax error is shown and counted: the runtime recovers from it as it
// does without this display, and reads on over what its repair left, where
// a later error may be the repair's rather than the text's.
//
// Errors that the reading's actions find (unknown names, literals out of
// range, declarations the model refuses) are placed the same way:
// errorPlace gives the start of their line. The reading found a syntax error
// on tokens that only a speculative attempt had read, whose actions never
// ran: the literals out of range among them come first, in the order of the
// text (checkLiteral, ParserActions.h).
//
// When the lexer met a mistake, the parser reads the tokens before it only
// (LexicalErrorDisplay.h): reading that stops at their end stops at the
// lexer's mistake, which is shown in its place; such a stop is neither shown
// nor counted here, though what follows it is read after a repair all the
// same (afterSyntaxError).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ANTLR3_BASE_RECOGNIZER_struct;
struct ANTLR3_COMMON_TOKEN_struct;
struct ANTLR3_INPUT_STREAM_struct;
struct ANTLR3_PARSER_struct;

namespace its::parser {

class SyntaxErrorDisplay {
 public:
  // Runs the reading again from its first token, speculatively (no action
  // runs), on a new parser over the same token stream, and frees it:
  // `prepare` is called with the new parser before it reads a token.
  using Rerun = std::function<void(const std::function<void(ANTLR3_PARSER_struct*)>& prepare)>;

  // Installed on a new parser over `input` before it reads a token; the
  // parser must show no error once this is gone (free it first).
  // `sourceOffsets`, when given, holds for each byte of the text parsed (and
  // one past its end) its offset in the text the user wrote, so that columns
  // count in the user's text; empty: the same text. `rerun` reruns the
  // reading, to find what could stand where it stopped, among the
  // `tokenTypes` kinds of token of the parser's token-name table.
  SyntaxErrorDisplay(ANTLR3_PARSER_struct* parser, ANTLR3_INPUT_STREAM_struct* input, std::uint32_t tokenTypes,
                     Rerun rerun, std::vector<std::size_t> sourceOffsets = {});
  SyntaxErrorDisplay(const SyntaxErrorDisplay&) = delete;
  SyntaxErrorDisplay& operator=(const SyntaxErrorDisplay&) = delete;
  ~SyntaxErrorDisplay();

  // The tokens end before the text does, at a mistake of the lexer: called
  // before the parser reads.
  void tokensEndAtALexicalMistake();

  // Whether a syntax error was shown.
  bool shown() const;

  // What the parser has read so far: defined in the source.
  struct Reading;

 private:
  std::unique_ptr<Reading> reading_;
};

// "<input>(<line>) : error : column <column>, " for a token read by a parser
// that shows its errors with a SyntaxErrorDisplay.
std::string errorPlace(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* token);

// Whether that parser has met a syntax error: what it reads after one
// follows the runtime's repair, not necessarily the text.
bool afterSyntaxError(ANTLR3_BASE_RECOGNIZER_struct* recognizer);

// Whether token stands after the place of the syntax error that parser met,
// or none was met: a token read after the repair that stands before that
// place, or at it, was read before the error already, or is the token the
// error names.
bool pastSyntaxError(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* token);

}  // namespace its::parser
