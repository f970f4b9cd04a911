#include "its/gal/parser/SyntaxErrorDisplay.h"

#include <antlr3.h>

#include <iostream>
#include <set>
#include <string>
#include <utility>

#include "ddd/Check.h"
#include "its/gal/parser/ParserActions.h"

namespace its::parser {
namespace {

// A token text longer than this is cut: a long label would bury the line.
constexpr std::size_t maxShownText = 40;

using RuntimeMatch = void* (*)(pANTLR3_BASE_RECOGNIZER, ANTLR3_UINT32, pANTLR3_BITSET_LIST);

std::string quoted(std::string text) {
  if (text.size() > maxShownText) {
    text.resize(maxShownText);
    text += "...";
  }
  return "'" + text + "'";
}

}  // namespace

struct SyntaxErrorDisplay::Reading {
  pANTLR3_PARSER parser = nullptr;
  pANTLR3_INPUT_STREAM input = nullptr;
  std::vector<std::size_t> sourceOffsets;
  RuntimeMatch runtimeMatch = nullptr;
  // The furthest token index reached since the last error shown (-1: none),
  // and the token types that matches asked for there.
  ANTLR3_MARKER furthest = -1;
  std::set<ANTLR3_UINT32> expected;

  void reached(ANTLR3_MARKER index) {
    if (index <= furthest) return;
    furthest = index;
    expected.clear();
  }

  void asked(ANTLR3_MARKER index, ANTLR3_UINT32 type) {
    reached(index);
    if (index == furthest) expected.insert(type);
  }

  void show(pANTLR3_EXCEPTION exception, pANTLR3_UINT8* tokenNames);

 private:
  struct Place {
    ANTLR3_UINT32 line;
    std::size_t column;
  };

  // The offset in the user's text of a byte of the text parsed.
  std::size_t sourceOffset(const void* at) const {
    const auto offset = static_cast<std::size_t>(static_cast<const char*>(at) - static_cast<const char*>(input->data));
    return sourceOffsets.empty() ? offset : sourceOffsets[offset];
  }

  // Where the token starts, or the end of the text for none. The lexer has
  // read the whole text before the parser reads its first token: its line
  // and the start of that line are the end's.
  Place placeOf(pANTLR3_COMMON_TOKEN token) const {
    const char* data = static_cast<const char*>(input->data);
    const void* at = token != nullptr ? reinterpret_cast<const void*>(token->start) : data + input->sizeBuf;
    const void* lineStart = token != nullptr ? token->lineStart : input->currentLine;
    const ANTLR3_UINT32 line = token != nullptr ? token->line : input->line;
    return {line, sourceOffset(at) - sourceOffset(lineStart) + 1};
  }

  // Whether the text holds no token the parser reads, only spaces and
  // comments if anything.
  bool holdsNoToken() const {
    pANTLR3_TOKEN_STREAM tokens = parser->tstream;
    const ANTLR3_UINT32 size = tokens->istream->size(tokens->istream);
    for (ANTLR3_UINT32 i = 0; i < size; ++i) {
      if (tokens->get(tokens, i)->channel == ANTLR3_TOKEN_DEFAULT_CHANNEL) return false;
    }
    return true;
  }

  std::string inputName() const {
    pANTLR3_STRING name = input->fileName;
    return name == nullptr ? "-unknown source-" : std::string(reinterpret_cast<const char*>(name->chars), name->len);
  }
};

namespace {

SyntaxErrorDisplay::Reading& readingOf(pANTLR3_BASE_RECOGNIZER recognizer) {
  return *static_cast<SyntaxErrorDisplay::Reading*>(recognizer->state->userp);
}

// The runtime's match, noting how far the parser got and what it asked for
// where it could not go on. What is asked for is noted before the runtime
// matches: a mismatch that it repairs at once, inserting or deleting a
// token, is shown before it returns, in an exception whose place may be the
// previous error's.
void* match(pANTLR3_BASE_RECOGNIZER recognizer, ANTLR3_UINT32 type, pANTLR3_BITSET_LIST follow) {
  SyntaxErrorDisplay::Reading& reading = readingOf(recognizer);
  pANTLR3_INT_STREAM tokens = reading.parser->tstream->istream;
  const bool matches = tokens->_LA(tokens, 1) == type;
  if (!matches) reading.asked(tokens->index(tokens), type);
  void* token = reading.runtimeMatch(recognizer, type, follow);
  if (matches) reading.reached(tokens->index(tokens));
  return token;
}

void display(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8* tokenNames) {
  readingOf(recognizer).show(recognizer->state->exception, tokenNames);
}

std::string tokenName(ANTLR3_UINT32 type, pANTLR3_UINT8* tokenNames) {
  return type == ANTLR3_TOKEN_EOF ? "end of input" : reinterpret_cast<const char*>(tokenNames[type]);
}

// The grammar's description of a choice that no alternative of it matched,
// when the choice has one (the loops of a composite declaration).
std::string decision(pANTLR3_EXCEPTION exception) {
  const auto* description = static_cast<const char*>(exception->message);
  if (exception->type != ANTLR3_NO_VIABLE_ALT_EXCEPTION || description == nullptr || *description == '\0') return "";
  return std::string(" (decision ") + description + ")";
}

}  // namespace

void SyntaxErrorDisplay::Reading::show(pANTLR3_EXCEPTION exception, pANTLR3_UINT8* tokenNames) {
  reached(exception->index);
  pANTLR3_TOKEN_STREAM tokens = parser->tstream;
  const bool atEnd = furthest >= static_cast<ANTLR3_MARKER>(tokens->istream->size(tokens->istream));
  pANTLR3_COMMON_TOKEN stop = atEnd ? nullptr : tokens->get(tokens, static_cast<ANTLR3_UINT32>(furthest));
  const Place place = placeOf(stop);
  std::string line = inputName() + "(" + std::to_string(place.line) + ") : error : ";
  if (atEnd && holdsNoToken()) {
    line += "the text is empty (nothing but spaces and comments)";
  } else {
    line += "column " + std::to_string(place.column) + ", unexpected " +
            (stop != nullptr ? quoted(tokenText(stop)) : std::string("end of input"));
    if (!expected.empty()) line += expected.size() == 1 ? ", expected " : ", expected one of ";
    const char* separator = "";
    for (ANTLR3_UINT32 type : expected) {
      line += separator + tokenName(type, tokenNames);
      separator = ", ";
    }
    line += decision(exception);
  }
  std::cerr << line << std::endl;
  // The next error is placed by what is read after this one's recovery.
  furthest = -1;
  expected.clear();
}

SyntaxErrorDisplay::SyntaxErrorDisplay(pANTLR3_PARSER parser, pANTLR3_INPUT_STREAM input,
                                       std::vector<std::size_t> sourceOffsets)
    : reading_(std::make_unique<Reading>()) {
  reading_->parser = parser;
  reading_->input = input;
  reading_->sourceOffsets = std::move(sourceOffsets);
  pANTLR3_BASE_RECOGNIZER recognizer = parser->rec;
  QV_CHECK(recognizer->state->userp == nullptr);
  QV_CHECK(reading_->sourceOffsets.empty() || reading_->sourceOffsets.size() == input->sizeBuf + std::size_t{1});
  recognizer->state->userp = reading_.get();
  reading_->runtimeMatch = recognizer->match;
  recognizer->match = match;
  recognizer->displayRecognitionError = display;
}

SyntaxErrorDisplay::~SyntaxErrorDisplay() = default;

}  // namespace its::parser
