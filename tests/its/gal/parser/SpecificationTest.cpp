#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <antlr3.h>

#include <string>

#include "its/gal/GAL.h"
#include "its/gal/parser/exprParserLexer.h"
#include "its/gal/parser/exprParserParser.h"

namespace {

struct SpecificationResult {
  std::vector<its::GAL*> gals;
  unsigned errors;
};

SpecificationResult readSpecification(const std::string& text) {
  std::string data = text;
  pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(data.data()), ANTLR3_ENC_8BIT,
                                                     static_cast<ANTLR3_UINT32>(data.size()),
                                                     reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>("spec")));
  pexprParserLexer lexer = exprParserLexerNew(input);
  pANTLR3_COMMON_TOKEN_STREAM tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(lexer));
  pexprParserParser parser = exprParserParserNew(tokens);
  SpecificationResult result{parser->specification(parser), parser->pParser->rec->state->errorCount};
  parser->free(parser);
  tokens->free(tokens);
  lexer->free(lexer);
  input->close(input);
  return result;
}

TEST(Specification, ReadsGALsAndTheMainInstance) {
  SpecificationResult r =
      readSpecification("gal a { int x = 0; } GAL b { array[1] t = (3); } main b (init) ; not read");
  EXPECT_EQ(r.errors, 0u);
  ASSERT_EQ(r.gals.size(), 2u);
  EXPECT_EQ(r.gals[1]->getVarValue("t[0]"), 3);
  for (its::GAL* g : r.gals) {
    delete g;
  }
}

TEST(Specification, CompositeDeclarationsAreReadAndRefused) {
  testing::internal::CaptureStderr();
  SpecificationResult r = readSpecification(
      "gal a { int x = 0; transition t [true] label \"go\" { } }\n"
      "composite c { a one; a[3] many; synchronization s label \"\" { one.\"go\"; self.\"go\"; many[1].\"go\"; } }\n"
      "main c;");
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.errors, 1u);
  EXPECT_THAT(errors, testing::HasSubstr("Composite declarations are not supported yet: composite c"));
  ASSERT_EQ(r.gals.size(), 1u);
  delete r.gals[0];
}

}  // namespace
