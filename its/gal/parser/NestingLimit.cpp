#include "its/gal/parser/NestingLimit.h"

#include <antlr3.h>

#include <cstring>
#include <string>

#include "ddd/FatalStop.h"
#include "its/gal/parser/ParserActions.h"

namespace its::parser {
namespace {

int depth = 0;
// How many of the levels are statement bodies.
int bodyDepth = 0;
// The token index of the innermost counted "(" or "[". Rules entered at the
// same position (a Boolean that starts with an integer) share one level.
long long innermost = -1;

// By name, as the numbers of literal tokens follow the grammar.
bool opensLevel(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN token) {
  if (token == nullptr) return false;
  const char* name = reinterpret_cast<const char*>(recognizer->state->tokenNames[token->type]);
  return std::strcmp(name, "'('") == 0 || std::strcmp(name, "'['") == 0;
}

pANTLR3_COMMON_TOKEN previousToken(pANTLR3_BASE_RECOGNIZER recognizer) {
  pANTLR3_TOKEN_STREAM tokens = static_cast<pANTLR3_PARSER>(recognizer->super)->tstream;
  return tokens->_LT(tokens, -1);
}

[[noreturn]] void tooDeep(pANTLR3_COMMON_TOKEN at, const char* nested) {
  fatal_stop(tokenLocation(at) + " : error : " + nested + " nested deeper than " + std::to_string(maxNesting) +
             " levels");
}

// What the open levels are, for a new one that would go past the limit:
// statement bodies, levels of an expression, or both.
[[noreturn]] void tooManyLevels(pANTLR3_COMMON_TOKEN at) {
  tooDeep(at, bodyDepth == 0 ? "expression" : bodyDepth == depth ? "statements" : "statements and expressions");
}

}  // namespace

NestingLevel::NestingLevel(pANTLR3_BASE_RECOGNIZER recognizer) {
  pANTLR3_COMMON_TOKEN before = previousToken(recognizer);
  if (!opensLevel(recognizer, before) || before->index <= innermost) return;
  if (depth == maxNesting) tooManyLevels(before);
  counted_ = true;
  enclosing_ = innermost;
  innermost = before->index;
  ++depth;
}

NestingLevel::~NestingLevel() {
  if (!counted_) return;
  --depth;
  innermost = enclosing_;
}

BodyLevel::BodyLevel(pANTLR3_BASE_RECOGNIZER recognizer, bool nested) : counted_(nested) {
  if (!counted_) return;
  if (depth == maxNesting) {
    pANTLR3_TOKEN_STREAM tokens = static_cast<pANTLR3_PARSER>(recognizer->super)->tstream;
    tooManyLevels(tokens->_LT(tokens, 1));
  }
  ++depth;
  ++bodyDepth;
}

BodyLevel::~BodyLevel() {
  if (!counted_) return;
  --depth;
  --bodyDepth;
}

NestingCountPause::NestingCountPause() : depth_(depth), bodyDepth_(bodyDepth), innermost_(innermost) {
  depth = 0;
  bodyDepth = 0;
  innermost = -1;
}

NestingCountPause::~NestingCountPause() {
  depth = depth_;
  bodyDepth = bodyDepth_;
  innermost = innermost_;
}

void checkHeight(pANTLR3_BASE_RECOGNIZER recognizer, std::uint32_t height) {
  // A leaf is one node: levels are the nodes above it.
  if (recognizer->state->backtracking == 0 && height > maxNesting + 1u) {
    tooDeep(previousToken(recognizer), "expression");
  }
}

}  // namespace its::parser
