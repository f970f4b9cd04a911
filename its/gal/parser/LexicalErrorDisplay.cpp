#include "its/gal/parser/LexicalErrorDisplay.h"

#include <antlr3.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ddd/Check.h"
#include "its/gal/parser/TextLines.h"

namespace its::parser {

struct LexicalErrorDisplay::Reading {
  pANTLR3_INPUT_STREAM input = nullptr;
  std::vector<std::size_t> sourceOffsets;
  // The line of the first mistake met. Those after it are not noted: they
  // may follow from it (a byte in place of a quote leaves the closing quote
  // to open a string never closed) and the text is no model already.
  std::optional<std::string> noted;
  // The lines of the text, read at the first mistake.
  std::optional<TextLines> lines;
  // Where the token that the first mistake cut short starts: the tokens
  // before it end before it, those after it start after it.
  std::size_t firstMistakeToken = 0;
  // The first mistake is a character that starts no token: a word just
  // before it was cut short by it ("p\xC3\xA9os" reads "p", then "os").
  bool firstMistakeIsACharacter = false;

  std::string_view text() const { return {static_cast<const char*>(input->data), input->sizeBuf}; }

  // The offset in the text read of a position the runtime gives (a pointer
  // into the text, as an integer).
  std::size_t offsetOf(ANTLR3_MARKER at) const {
    return static_cast<std::size_t>(reinterpret_cast<const char*>(at) - static_cast<const char*>(input->data));
  }

  void note(pANTLR3_LEXER lexer);

 private:
  std::size_t sourceOffset(std::size_t offset) const { return sourceOffsets.empty() ? offset : sourceOffsets[offset]; }

  std::string inputName() const {
    pANTLR3_STRING name = input->fileName;
    return name == nullptr ? "-unknown source-" : std::string(reinterpret_cast<const char*>(name->chars), name->len);
  }

  // "<input>(<line>) : error : column <column>, " for a byte of the text.
  std::string place(std::size_t offset) {
    if (!lines) lines.emplace(text());
    const TextLines::Place place = lines->placeOf(offset);
    return inputName() + "(" + std::to_string(place.line) + ") : error : column " +
           std::to_string(sourceOffset(offset) - sourceOffset(place.lineStart) + 1) + ", ";
  }

  // The character that starts at offset, as the message names it.
  std::string character(std::size_t offset) const;
};

namespace {

// The length of the UTF-8 character whose first byte is lead, 0 for a byte
// that starts none.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

constexpr unsigned byteOrderMark = 0xFEFF;

std::string hexDigits(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

LexicalErrorDisplay::Reading& lexicalReadingOf(pANTLR3_BASE_RECOGNIZER recognizer) {
  return *static_cast<LexicalErrorDisplay::Reading*>(recognizer->state->userp);
}

void displayLexical(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8*) {
  lexicalReadingOf(recognizer).note(static_cast<pANTLR3_LEXER>(recognizer->super));
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A character a name, a keyword or a number may end with.
bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

}  // namespace

std::string LexicalErrorDisplay::Reading::character(std::size_t offset) const {
  const std::string_view read = text();
  const auto lead = static_cast<unsigned char>(read[offset]);
  if (lead >= 0x21 && lead < 0x7F) return "character '" + std::string(1, static_cast<char>(lead)) + "'";
  const std::size_t length = utf8Length(lead);
  std::size_t present = 1;
  while (present < length && offset + present < read.size() && isContinuation(read[offset + present])) ++present;
  if (present == 1) return "byte 0x" + hexDigits(lead, 2);
  if (present < length) {
    std::string bytes = "bytes";
    for (std::size_t i = 0; i < present; ++i)
      bytes += " 0x" + hexDigits(static_cast<unsigned char>(read[offset + i]), 2);
    return bytes + " (a UTF-8 character cut short)";
  }
  unsigned code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(read[offset + i]) & 0x3F);
  // A byte order mark shows as nothing at all: it is named.
  const char* known = code == byteOrderMark ? ", a byte order mark" : "";
  return "character '" + std::string(read.substr(offset, length)) + "' (U+" + hexDigits(code, 4) + known + ")";
}

void LexicalErrorDisplay::Reading::note(pANTLR3_LEXER lexer) {
  if (noted) return;
  pANTLR3_EXCEPTION exception = lexer->rec->state->exception;
  const std::string_view read = text();
  const std::size_t at = offsetOf(exception->index);
  const std::size_t start = offsetOf(lexer->rec->state->tokenStartCharIndex);
  firstMistakeToken = start;
  std::string line;
  const bool atEnd = at >= read.size();
  if (atEnd && read.compare(start, 2, "/*") == 0) {
    line = place(start) + "the comment opened here is never closed (no '*/' follows it)";
  } else if (atEnd && start < read.size() && (read[start] == '"' || read[start] == '\'')) {
    line = place(start) + "the string opened here is never closed (no closing " + std::string(1, read[start]) +
           " follows it)";
  } else if (atEnd) {
    line = place(at) + "unexpected end of input";
  } else {
    line = place(at) + "unexpected " + character(at);
    if (start < at && (read[start] == '"' || read[start] == '\'')) {
      line += " after '\\' in a string: an escape is one of \\\" \\' \\\\ \\b \\f \\n \\r \\t \\u";
    }
    firstMistakeIsACharacter = start == at;
  }
  noted = std::move(line);
}

LexicalErrorDisplay::LexicalErrorDisplay(pANTLR3_LEXER lexer, pANTLR3_INPUT_STREAM input,
                                         std::vector<std::size_t> sourceOffsets)
    : reading_(std::make_unique<Reading>()) {
  reading_->input = input;
  reading_->sourceOffsets = std::move(sourceOffsets);
  pANTLR3_BASE_RECOGNIZER recognizer = lexer->rec;
  QV_CHECK(recognizer->state->userp == nullptr);
  recognizer->state->userp = reading_.get();
  recognizer->displayRecognitionError = displayLexical;
}

LexicalErrorDisplay::~LexicalErrorDisplay() = default;

unsigned LexicalErrorDisplay::errors() const { return reading_->noted ? 1 : 0; }

void LexicalErrorDisplay::cutAtTheFirstMistake(pANTLR3_COMMON_TOKEN_STREAM stream) const {
  if (!reading_->noted) return;
  pANTLR3_VECTOR tokens = stream->tokens;
  const auto last = [tokens] { return static_cast<pANTLR3_COMMON_TOKEN>(tokens->get(tokens, tokens->count - 1)); };
  while (tokens->count != 0 && reading_->offsetOf(last()->start) >= reading_->firstMistakeToken) {
    tokens->remove(tokens, tokens->count - 1);
  }
  // A word the mistake cut short is not a word of its own: read as one, it
  // would be a name never declared, in place of the character that cut it.
  if (tokens->count != 0 && reading_->firstMistakeIsACharacter &&
      reading_->offsetOf(last()->stop) + 1 == reading_->firstMistakeToken &&
      isWordCharacter(reading_->text()[reading_->firstMistakeToken - 1])) {
    tokens->remove(tokens, tokens->count - 1);
  }
  stream->tstream->istream->cachedSize = tokens->count;
  // The reading starts at the first token the parser reads, if one is left.
  const auto count = static_cast<ANTLR3_INT32>(tokens->count);
  if (stream->p > count) stream->p = count;
}

void LexicalErrorDisplay::show() const {
  if (reading_->noted) std::cerr << *reading_->noted << '\n' << std::flush;
}

}  // namespace its::parser
