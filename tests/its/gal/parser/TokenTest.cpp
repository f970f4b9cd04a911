/*
 * Pins the numbering of the grammar's tokens in two places against one list, expectedNames, where
 * a name's index is its token number. One test parses the text file at GAL_TOKENS_FILE into a map
 * and looks the names up there. The other builds a real lexer and parser and reads the name table
 * the parser carries. A token added to the grammar in the middle of the order shifts the numbers
 * after it, so the list has to change with the grammar.
 */
#include <gtest/gtest.h>

#include <antlr3.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "its/gal/parser/exprParserLexer.h"
#include "its/gal/parser/exprParserParser.h"

namespace {

// Token numbers are shared by the lexer, the parser and their error messages:
// named tokens first, then the literals in the byte order of their texts.
const std::vector<std::string> expectedNames = {"<invalid>",
                                                "<EOR>",
                                                "<DOWN>",
                                                "<UP>",
                                                "ID",
                                                "INT",
                                                "ML_COMMENT",
                                                "SL_COMMENT",
                                                "STRING",
                                                "WS",
                                                "'!'",
                                                "'!='",
                                                "'%'",
                                                "'&&'",
                                                "'&'",
                                                "'('",
                                                "')'",
                                                "'*'",
                                                "'**'",
                                                "'+'",
                                                "'+='",
                                                "','",
                                                "'-'",
                                                "'-='",
                                                "'.'",
                                                "'/'",
                                                "';'",
                                                "'<'",
                                                "'<<'",
                                                "'<='",
                                                "'='",
                                                "'=='",
                                                "'>'",
                                                "'>='",
                                                "'>>'",
                                                "'GAL'",
                                                "'TRANSIENT'",
                                                "'['",
                                                "']'",
                                                "'^'",
                                                "'abort'",
                                                "'array'",
                                                "'composite'",
                                                "'else'",
                                                "'false'",
                                                "'fixpoint'",
                                                "'gal'",
                                                "'if'",
                                                "'int'",
                                                "'label'",
                                                "'main'",
                                                "'self'",
                                                "'synchronization'",
                                                "'transition'",
                                                "'true'",
                                                "'{'",
                                                "'|'",
                                                "'||'",
                                                "'}'",
                                                "'~'"};

TEST(Tokens, GeneratedNumberingMatchesTheLanguage) {
  std::ifstream tokens(GAL_TOKENS_FILE);
  // Stops here when the file cannot be opened, so that the failure shows the path instead of one
  // mismatch per token.
  ASSERT_TRUE(tokens) << GAL_TOKENS_FILE;
  std::map<std::string, int> numbers;
  std::string line;
  while (std::getline(tokens, line)) {
    // The last '=' is the separator, since a token's text may hold the same character: in '=='=31
    // the split falls at index 4, giving the key '==' with its quotes and the number 31. A line
    // with no '=' at all makes std::stoi parse the whole line, which throws unless it starts with
    // a number.
    const std::size_t eq = line.rfind('=');
    numbers[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
  }
  // Numbers 0 to 3 are the ANTLR runtime's own, so the grammar's tokens start at 4 with ID.
  for (std::size_t type = 4; type < expectedNames.size(); ++type) {
    // A name absent from the file is inserted by operator[] as 0, which no index from 4 up can
    // equal, so it is reported as a mismatch.
    EXPECT_EQ(numbers[expectedNames[type]], static_cast<int>(type)) << expectedNames[type];
  }
}

TEST(Tokens, ParserNamesEveryTokenForItsErrorMessages) {
  std::string empty;
  // The length is 0 because no rule is ever run: the input exists only so that a parser can be
  // constructed.
  pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(empty.data()), ANTLR3_ENC_8BIT, 0,
                                                     reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>("t")));
  // Each object is built on the one before it, from input to lexer to token stream to parser,
  // which fixes the order of creation.
  pexprParserLexer lexer = exprParserLexerNew(input);
  pANTLR3_COMMON_TOKEN_STREAM stream = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(lexer));
  pexprParserParser parser = exprParserParserNew(stream);
  pANTLR3_UINT8* names = parser->pParser->rec->state->tokenNames;
  // Starts at 0, so the four reserved names are compared too. The table is a bare pointer without
  // a length: the bound comes from expectedNames, which must not be longer than the table.
  for (std::size_t type = 0; type < expectedNames.size(); ++type) {
    EXPECT_EQ(reinterpret_cast<const char*>(names[type]), expectedNames[type]) << type;
  }
  EXPECT_STREQ(parser->getGrammarFileName(), "exprParser.g");
  EXPECT_STREQ(lexer->getGrammarFileName(), "exprParser.g");
  // Released in the reverse order of creation, as each object uses the one made before it. The
  // checks above are EXPECT, not ASSERT, so a mismatch still reaches these calls.
  parser->free(parser);
  stream->free(stream);
  lexer->free(lexer);
  input->close(input);
}

}  // namespace
