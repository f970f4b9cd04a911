#include "its/gal/parser/LexicalErrorDisplay.h"

#include <antlr3.h>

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
  // The lines of the mistakes met, in the order of the text.
  std::vector<std::string> noted;
  // The bytes of the last character noted end before this offset: the
  // lexer meets each byte of a UTF-8 character on its own.
  std::size_t notedUntil = 0;
  // The lines of the text, read at the first mistake.
  std::optional<TextLines> lines;
  // Where the token that the first mistake cut short starts: the tokens
  // before it end before it, those after it start after it.
  std::size_t firstMistakeToken = 0;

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

  // The character that starts at offset, as the message names it, and how
  // many bytes it takes.
  std::pair<std::string, std::size_t> character(std::size_t offset) const;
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

}  // namespace

std::pair<std::string, std::size_t> LexicalErrorDisplay::Reading::character(std::size_t offset) const {
  const std::string_view read = text();
  const auto lead = static_cast<unsigned char>(read[offset]);
  if (lead >= 0x21 && lead < 0x7F) return {"character '" + std::string(1, static_cast<char>(lead)) + "'", 1};
  const std::size_t length = utf8Length(lead);
  std::size_t present = 1;
  while (present < length && offset + present < read.size() && isContinuation(read[offset + present])) ++present;
  if (present == 1) return {"byte 0x" + hexDigits(lead, 2), 1};
  if (present < length) {
    std::string bytes = "bytes";
    for (std::size_t i = 0; i < present; ++i)
      bytes += " 0x" + hexDigits(static_cast<unsigned char>(read[offset + i]), 2);
    return {bytes + " (a UTF-8 character cut short)", present};
  }
  unsigned code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(read[offset + i]) & 0x3F);
  // A byte order mark shows as nothing at all: it is named.
  const char* known = code == byteOrderMark ? ", a byte order mark" : "";
  return {"character '" + std::string(read.substr(offset, length)) + "' (U+" + hexDigits(code, 4) + known + ")",
          length};
}

void LexicalErrorDisplay::Reading::note(pANTLR3_LEXER lexer) {
  pANTLR3_EXCEPTION exception = lexer->rec->state->exception;
  const std::string_view read = text();
  const std::size_t at = offsetOf(exception->index);
  const std::size_t start = offsetOf(lexer->rec->state->tokenStartCharIndex);
  if (at < notedUntil) return;
  if (noted.empty()) firstMistakeToken = start;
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
    const auto [name, length] = character(at);
    line = place(at) + "unexpected " + name;
    if (start < at && (read[start] == '"' || read[start] == '\'')) {
      line += " after '\\' in a string: an escape is one of \\\" \\' \\\\ \\b \\f \\n \\r \\t \\u";
    }
    notedUntil = at + length;
  }
  noted.push_back(std::move(line));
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

unsigned LexicalErrorDisplay::errors() const { return static_cast<unsigned>(reading_->noted.size()); }

void LexicalErrorDisplay::cutAtTheFirstMistake(pANTLR3_COMMON_TOKEN_STREAM stream) const {
  if (reading_->noted.empty()) return;
  pANTLR3_VECTOR tokens = stream->tokens;
  while (tokens->count != 0) {
    const auto* last = static_cast<pANTLR3_COMMON_TOKEN>(tokens->get(tokens, tokens->count - 1));
    if (reading_->offsetOf(last->start) < reading_->firstMistakeToken) break;
    tokens->remove(tokens, tokens->count - 1);
  }
  stream->tstream->istream->cachedSize = tokens->count;
  // The reading starts at the first token the parser reads, if one is left.
  const auto count = static_cast<ANTLR3_INT32>(tokens->count);
  if (stream->p > count) stream->p = count;
}

void LexicalErrorDisplay::show() const {
  for (const std::string& line : reading_->noted) std::cerr << line << '\n';
  std::cerr << std::flush;
}

}  // namespace its::parser
