#pragma once
// How the GAL lexer shows what it cannot cut into tokens: one line on
// standard error for the first mistake, placed as syntax errors are
// (SyntaxErrorDisplay.h), in place of the runtime's display:
//   <input>(<line>) : error : column <column>, unexpected character '#'
//   ... unexpected character '−' (U+2212)      a UTF-8 character, shown once
//   ... unexpected character '…' (U+FEFF, a byte order mark)
//                                              a mark that shows as nothing is named
//   ... unexpected byte 0x94                   a byte that is no such character
//   ... unexpected bytes 0xE2 0x88 (a UTF-8 character cut short)
//                                              its first bytes, shown once
//   ... the comment opened here is never closed (no '*/' follows it)
//   ... the string opened here is never closed (no closing '"' follows it)
// The lexer skips what it cannot read and goes on, to the end of the text;
// a text in which it met a mistake is not a model. What follows the first
// mistake may read otherwise once it is mended, so the later mistakes are
// not noted, and the parser reads the tokens before the first mistake only
// (cutAtTheFirstMistake: a word the mistake cut short is left out too), so
// that a syntax error that comes before it is found; the mistake is shown
// when the parser found none before it (show()).

#include <cstddef>
#include <memory>
#include <vector>

struct ANTLR3_COMMON_TOKEN_STREAM_struct;
struct ANTLR3_INPUT_STREAM_struct;
struct ANTLR3_LEXER_struct;

namespace its::parser {

class LexicalErrorDisplay {
 public:
  // Installed on a new lexer over `input` before it reads a character; the
  // lexer must note no mistake once this is gone.
  // `sourceOffsets` as for SyntaxErrorDisplay: the offset in the user's text
  // of each byte of the text read, empty for the same text.
  LexicalErrorDisplay(ANTLR3_LEXER_struct* lexer, ANTLR3_INPUT_STREAM_struct* input,
                      std::vector<std::size_t> sourceOffsets = {});
  LexicalErrorDisplay(const LexicalErrorDisplay&) = delete;
  LexicalErrorDisplay& operator=(const LexicalErrorDisplay&) = delete;
  ~LexicalErrorDisplay();

  // The mistakes noted so far: 0 or 1, the first.
  unsigned errors() const;

  // Leaves in `tokens`, which hold every token of the text the lexer cut,
  // before the parser reads them, those before its first mistake (all when
  // it met none), but for a word that ends right where a character that
  // starts no token cut it.
  void cutAtTheFirstMistake(ANTLR3_COMMON_TOKEN_STREAM_struct* tokens) const;

  // Writes the mistake noted on standard error.
  void show() const;

  // What the lexer has read so far: defined in the source.
  struct Reading;

 private:
  std::unique_ptr<Reading> reading_;
};

}  // namespace its::parser
