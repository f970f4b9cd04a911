#include <gtest/gtest.h>

#include <antlr3.h>

#include <string>
#include <vector>

#include "its/gal/parser/exprParserLexer.h"

namespace {

struct Lexed {
  std::vector<int> tokens;  // default channel only
  int hidden = 0;
  unsigned errors = 0;
};

Lexed lex(const std::string& text) {
  std::string data = text;
  pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(data.data()), ANTLR3_ENC_8BIT,
                                                     static_cast<ANTLR3_UINT32>(data.size()),
                                                     reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>("test")));
  pexprParserLexer lexer = exprParserLexerNew(input);
  pANTLR3_TOKEN_SOURCE source = TOKENSOURCE(lexer);
  Lexed result;
  for (pANTLR3_COMMON_TOKEN t = source->nextToken(source); t->getType(t) != ANTLR3_TOKEN_EOF;
       t = source->nextToken(source)) {
    if (t->getChannel(t) == HIDDEN) {
      ++result.hidden;
    } else {
      result.tokens.push_back(static_cast<int>(t->getType(t)));
    }
  }
  result.errors = lexer->pLexer->rec->state->errorCount;
  lexer->free(lexer);
  input->close(input);
  return result;
}

struct LexCase {
  const char* text;
  std::vector<int> tokens;
  int hidden;
  unsigned errors;
};

void PrintTo(const LexCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Lexing : public testing::TestWithParam<LexCase> {};

TEST_P(Lexing, CutsTheExpectedTokens) {
  const LexCase& c = GetParam();
  Lexed result = lex(c.text);
  EXPECT_EQ(result.tokens, c.tokens) << c.text;
  EXPECT_EQ(result.hidden, c.hidden) << c.text;
  EXPECT_EQ(result.errors, c.errors) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Lexing,
    testing::Values(
        // Keywords are whole, case-sensitive words.
        LexCase{"gal", {46}, 0, 0}, LexCase{"GAL", {35}, 0, 0},
        LexCase{"Gal gal1 TRANSIENTx int1 _x", {ID, ID, ID, ID, ID}, 4, 0},
        LexCase{"TRANSIENT transition true", {36, 53, 54}, 2, 0},
        // Longest operator wins; numbers carry no sign.
        LexCase{"x<=-1", {ID, 29, 22, INT}, 0, 0}, LexCase{"=<", {30, 27}, 0, 0},
        LexCase{"** * || | && & != ! >> >= << += -=", {18, 17, 57, 56, 13, 14, 11, 10, 34, 33, 28, 20, 23}, 12, 0},
        LexCase{"12ab", {INT, ID}, 0, 0}, LexCase{"a.b[2]", {ID, 24, ID, 37, INT, 38}, 0, 0},
        // Comments are hidden; a carriage return ends a line comment, alone
        // or before a line feed.
        LexCase{"x //", {ID}, 2, 0}, LexCase{"// c\r\nx", {ID}, 1, 0}, LexCase{"// c\rx", {ID}, 1, 0},
        LexCase{"// c\r\r\nx", {ID}, 2, 0}, LexCase{"/* a * b */x", {ID}, 1, 0}, LexCase{"/* open", {}, 0, 1},
        // Strings keep quotes and escapes; after a bad escape the closing quote
        // opens an unterminated string.
        LexCase{"\"a\\\"b\" 'c'", {STRING, STRING}, 1, 0}, LexCase{"\"a\\qb\"", {}, 0, 2},
        // Characters no token accepts are reported and skipped.
        LexCase{"#x", {ID}, 0, 1}, LexCase{"x \xC3\xA9 y", {ID, ID}, 2, 2}));

}  // namespace
