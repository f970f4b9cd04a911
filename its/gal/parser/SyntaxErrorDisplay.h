#pragma once
// How the GAL parser shows a syntax error: one line on standard error, in
// place of the ANTLR runtime's default display, which prints the token's
// character pointers (a text that differs from run to run):
//   <input>(<line>) : error : column <column>, unexpected <token>[, expected <names>][ (decision <description>)]
// and for a text without a single token (nothing, or spaces and comments):
//   <input>(<line>) : error : the text is empty (nothing but spaces and comments)
// The place is the token where reading stopped: the furthest token that any
// attempt of the parser reached, speculative ones included. An error raised
// by a choice that speculation settled stands at the start of what was
// tried ("pos == ;" fails where the comparison starts, after an attempt that
// read up to ";"), while the reader stopped further on. The expected names
// are the token names of what a match asked for there, when a match did; a
// choice between alternatives names none, but the grammar's description of
// the choice follows when it has one. The runtime counts the errors and
// recovers from them as it does without this display.

#include <cstddef>
#include <memory>
#include <vector>

struct ANTLR3_INPUT_STREAM_struct;
struct ANTLR3_PARSER_struct;

namespace its::parser {

class SyntaxErrorDisplay {
 public:
  // Installed on a new parser over `input` before it reads a token; the
  // parser must show no error once this is gone (free it first).
  // `sourceOffsets`, when given, holds for each byte of the text parsed (and
  // one past its end) its offset in the text the user wrote, so that columns
  // count in the user's text; empty: the same text.
  SyntaxErrorDisplay(ANTLR3_PARSER_struct* parser, ANTLR3_INPUT_STREAM_struct* input,
                     std::vector<std::size_t> sourceOffsets = {});
  SyntaxErrorDisplay(const SyntaxErrorDisplay&) = delete;
  SyntaxErrorDisplay& operator=(const SyntaxErrorDisplay&) = delete;
  ~SyntaxErrorDisplay();

  // What the parser has read so far: defined in the source.
  struct Reading;

 private:
  std::unique_ptr<Reading> reading_;
};

}  // namespace its::parser
