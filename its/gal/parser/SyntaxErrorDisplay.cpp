#include "its/gal/parser/SyntaxErrorDisplay.h"

#include <antlr3.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "ddd/Check.h"
#include "its/gal/parser/NestingLimit.h"
#include "its/gal/parser/ParserActions.h"
#include "its/gal/parser/TextLines.h"

namespace its::parser {
namespace {

// A token text longer than this is cut: a long label would bury the line.
constexpr std::size_t maxShownText = 40;

using RuntimeMatch = void* (*)(pANTLR3_BASE_RECOGNIZER, ANTLR3_UINT32, pANTLR3_BITSET_LIST);

// Past this many tokens before the place where reading stopped, the tokens
// that could stand there are not tried (each try reads the text again from
// its start): what the reader asked for there is named instead.
constexpr ANTLR3_UINT32 maxTriedPrefix = 20000;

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
  ANTLR3_UINT32 tokenTypes = 0;
  Rerun rerun;
  std::vector<std::size_t> sourceOffsets;
  RuntimeMatch runtimeMatch = nullptr;
  // The furthest token index reached since the last error shown (-1: none),
  // and the token types that matches asked for there.
  ANTLR3_MARKER furthest = -1;
  std::set<ANTLR3_UINT32> expected;
  // The index of the token where the syntax error met stands, past the
  // tokens at the end of the input (-1: none met), and whether it was shown.
  ANTLR3_MARKER stopIndex = -1;
  bool shown = false;
  // The tokens end at a mistake of the lexer.
  bool cutShort = false;
  // The lines of the text, read at the first error placed.
  std::optional<TextLines> lines;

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

  struct Place {
    std::size_t line;
    std::size_t column;
  };

  // Where the token starts, or the end of the text for none. The line and
  // the column are found in the text (TextLines.h), where the token starts:
  // the runtime counts line feeds alone, and notes the start of the line
  // where the token ends, past the line ends of a string written over
  // several lines.
  Place placeOf(pANTLR3_COMMON_TOKEN token) {
    const char* data = static_cast<const char*>(input->data);
    const char* at = token != nullptr ? reinterpret_cast<const char*>(token->start) : data + input->sizeBuf;
    if (!lines) lines.emplace(std::string_view(data, input->sizeBuf));
    const TextLines::Place place = lines->placeOf(static_cast<std::size_t>(at - data));
    return {place.line, sourceOffset(at) - sourceOffset(data + place.lineStart) + 1};
  }

  std::string inputName() const {
    pANTLR3_STRING name = input->fileName;
    return name == nullptr ? "-unknown source-" : std::string(reinterpret_cast<const char*>(name->chars), name->len);
  }

 private:
  // The kinds of token with which reading gets past the token at `index`,
  // each tried in its place (empty: not tried).
  std::set<ANTLR3_UINT32> couldStandAt(ANTLR3_MARKER index);

  // Checks the literals among the tokens from `from` to before `to`, which
  // speculative attempts alone read (they run no action): within
  // expressions, where an integer is an operand unless a "." joins it to a
  // name.
  void checkLiteralsReadAhead(ANTLR3_MARKER from, ANTLR3_MARKER to);

  // The offset in the user's text of a byte of the text parsed.
  std::size_t sourceOffset(const void* at) const {
    const auto offset = static_cast<std::size_t>(static_cast<const char*>(at) - static_cast<const char*>(input->data));
    return sourceOffsets.empty() ? offset : sourceOffsets[offset];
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
  if (type == ANTLR3_TOKEN_EOF) return "end of input";
  const std::string name = reinterpret_cast<const char*>(tokenNames[type]);
  if (name == "ID") return "a name";
  if (name == "INT") return "an integer";
  if (name == "STRING") return "a string";
  return name;
}

// How far one speculative rerun gets: whether a match went past the token
// tried, or a choice looked past it (a choice looks at a token only when the
// tokens before it fit one of its alternatives). Once it has, the rerun has
// answered: every later match fails and every choice sees a token that fits
// none, so that the rerun ends at once instead of reading the rest.
struct RerunReach {
  ANTLR3_MARKER tried;
  RuntimeMatch runtimeMatch = nullptr;
  pANTLR3_COMMON_TOKEN (*lookAhead)(pANTLR3_TOKEN_STREAM, ANTLR3_INT32) = nullptr;
  pANTLR3_COMMON_TOKEN end = nullptr;
  bool past = false;
};

// The rerun under way: its token stream's lookahead is shared with the
// reading that waits for it.
RerunReach* rerunning = nullptr;

void* rerunMatch(pANTLR3_BASE_RECOGNIZER recognizer, ANTLR3_UINT32 type, pANTLR3_BITSET_LIST follow) {
  if (rerunning->past) {
    recognizer->state->failed = ANTLR3_TRUE;
    return nullptr;
  }
  void* token = rerunning->runtimeMatch(recognizer, type, follow);
  pANTLR3_INT_STREAM tokens = static_cast<pANTLR3_PARSER>(recognizer->super)->tstream->istream;
  if (!recognizer->state->failed && tokens->index(tokens) > rerunning->tried) rerunning->past = true;
  return token;
}

pANTLR3_COMMON_TOKEN rerunLT(pANTLR3_TOKEN_STREAM tokens, ANTLR3_INT32 k) {
  // A choice between tokens consumes the one it takes without a match: the
  // reading is past the token tried once it looks on from further.
  if (tokens->istream->index(tokens->istream) > rerunning->tried) rerunning->past = true;
  pANTLR3_COMMON_TOKEN token = rerunning->lookAhead(tokens, k);
  // Before the first token there is none. The end of the input has no place
  // of its own: it stands past the token before it.
  pANTLR3_COMMON_TOKEN placed = token;
  if (token == rerunning->end && k >= 2) placed = rerunning->lookAhead(tokens, k - 1);
  if (placed != nullptr && placed != rerunning->end &&
      static_cast<ANTLR3_MARKER>(placed->index) >= rerunning->tried + (placed == token ? 1 : 0)) {
    rerunning->past = true;
  }
  return token;
}

ANTLR3_UINT32 rerunLA(pANTLR3_INT_STREAM tokens, ANTLR3_INT32 k) {
  const ANTLR3_UINT32 type = rerunLT(static_cast<pANTLR3_TOKEN_STREAM>(tokens->super), k)->type;
  return rerunning->past ? ANTLR3_TOKEN_INVALID : type;
}

void showNothing(pANTLR3_BASE_RECOGNIZER, pANTLR3_UINT8*) {}

// The token kinds a text may hold where the parser reads: every kind but the
// hidden ones (spaces and comments) and the runtime's reserved ones, and
// the end of the input.
std::vector<ANTLR3_UINT32> readableKinds(pANTLR3_UINT8* tokenNames, ANTLR3_UINT32 count) {
  std::vector<ANTLR3_UINT32> kinds;
  for (ANTLR3_UINT32 type = ANTLR3_MIN_TOKEN_TYPE; type < count; ++type) {
    const std::string name = reinterpret_cast<const char*>(tokenNames[type]);
    if (name != "WS" && name != "ML_COMMENT" && name != "SL_COMMENT") kinds.push_back(type);
  }
  kinds.push_back(ANTLR3_TOKEN_EOF);
  return kinds;
}

}  // namespace

std::set<ANTLR3_UINT32> SyntaxErrorDisplay::Reading::couldStandAt(ANTLR3_MARKER index) {
  std::set<ANTLR3_UINT32> found;
  if (!rerun) return found;
  auto* stream = static_cast<pANTLR3_COMMON_TOKEN_STREAM>(parser->tstream->super);
  pANTLR3_VECTOR tokens = stream->tokens;
  ANTLR3_INT32 first = -1;
  ANTLR3_UINT32 before = 0;
  for (ANTLR3_UINT32 i = 0; i < tokens->count && static_cast<ANTLR3_MARKER>(i) < index; ++i) {
    if (static_cast<pANTLR3_COMMON_TOKEN>(tokens->get(tokens, i))->channel != stream->channel) continue;
    if (first < 0) first = static_cast<ANTLR3_INT32>(i);
    ++before;
  }
  if (before > maxTriedPrefix) return found;
  // At the end of the input a token is put in place of the end for a while.
  const bool atEnd = index >= static_cast<ANTLR3_MARKER>(tokens->count);
  ANTLR3_COMMON_TOKEN added = parser->tstream->tokenSource->eofToken;
  added.channel = stream->channel;
  if (atEnd) {
    index = tokens->add(tokens, &added, nullptr) - 1;
    added.index = index;
    parser->tstream->istream->cachedSize++;
  }
  if (first < 0) first = static_cast<ANTLR3_INT32>(index);
  auto* slot = static_cast<pANTLR3_COMMON_TOKEN>(tokens->get(tokens, static_cast<ANTLR3_UINT32>(index)));
  pANTLR3_TOKEN_STREAM tstream = parser->tstream;
  pANTLR3_INT_STREAM istream = tstream->istream;
  // The tokens and their stream as they were, whatever ends the reruns (a
  // stop that throws, in a fuzzer).
  struct Restore {
    pANTLR3_COMMON_TOKEN_STREAM stream;
    pANTLR3_COMMON_TOKEN slot;
    bool atEnd;
    ANTLR3_UINT32 index;
    ANTLR3_UINT32 type = slot->type;
    ANTLR3_INT32 position = stream->p;
    pANTLR3_COMMON_TOKEN (*lookAhead)(pANTLR3_TOKEN_STREAM, ANTLR3_INT32) = stream->tstream->_LT;
    ANTLR3_UINT32 (*lookAheadType)(pANTLR3_INT_STREAM, ANTLR3_INT32) = stream->tstream->istream->_LA;
    ~Restore() {
      slot->type = type;
      stream->p = position;
      stream->tstream->_LT = lookAhead;
      stream->tstream->istream->_LA = lookAheadType;
      rerunning = nullptr;
      if (atEnd) {
        stream->tokens->remove(stream->tokens, index);
        stream->tstream->istream->cachedSize--;
      }
    }
  } restore{stream, slot, atEnd, static_cast<ANTLR3_UINT32>(index)};
  tstream->_LT = rerunLT;
  istream->_LA = rerunLA;
  const NestingCountPause pause;
  for (ANTLR3_UINT32 kind : readableKinds(parser->rec->state->tokenNames, tokenTypes)) {
    slot->type = kind;
    stream->p = first;
    RerunReach reach{index};
    reach.lookAhead = restore.lookAhead;
    reach.end = &tstream->tokenSource->eofToken;
    rerunning = &reach;
    rerun([&](pANTLR3_PARSER tried) {
      pANTLR3_BASE_RECOGNIZER recognizer = tried->rec;
      reach.runtimeMatch = recognizer->match;
      recognizer->match = rerunMatch;
      recognizer->displayRecognitionError = showNothing;
      recognizer->state->backtracking = 1;
    });
    if (reach.past) found.insert(kind);
  }
  return found;
}

void SyntaxErrorDisplay::Reading::checkLiteralsReadAhead(ANTLR3_MARKER from, ANTLR3_MARKER to) {
  pANTLR3_TOKEN_STREAM tokens = parser->tstream;
  pANTLR3_UINT8* names = parser->rec->state->tokenNames;
  const auto isNamed = [&](pANTLR3_COMMON_TOKEN token, std::string_view name) {
    return token != nullptr && token->type != ANTLR3_TOKEN_EOF &&
           name == reinterpret_cast<const char*>(names[token->type]);
  };
  const auto tokenAt = [&](ANTLR3_MARKER i) { return tokens->get(tokens, static_cast<ANTLR3_UINT32>(i)); };
  // Reading may stop past the tokens (at the end of those cut short).
  from = std::min(from, to);
  pANTLR3_COMMON_TOKEN previous = nullptr;
  for (ANTLR3_MARKER i = from - 1; i >= 0 && previous == nullptr; --i) {
    if (tokenAt(i)->channel == ANTLR3_TOKEN_DEFAULT_CHANNEL) previous = tokenAt(i);
  }
  for (ANTLR3_MARKER i = from; i < to; ++i) {
    pANTLR3_COMMON_TOKEN token = tokenAt(i);
    if (token->channel != ANTLR3_TOKEN_DEFAULT_CHANNEL) continue;
    if (isNamed(token, "INT") && !isNamed(previous, "'.'")) checkLiteral(parser->rec, token);
    previous = token;
  }
}

void SyntaxErrorDisplay::Reading::show(pANTLR3_EXCEPTION exception, pANTLR3_UINT8* tokenNames) {
  // Past the first error the parser reads what the runtime's repair left (a
  // token put in or dropped, rules left early): an error there may be the
  // repair's, no mistake of the text. It is neither shown nor counted.
  if (stopIndex >= 0) {
    parser->rec->state->errorCount--;
    return;
  }
  reached(exception->index);
  pANTLR3_TOKEN_STREAM tokens = parser->tstream;
  const auto size = static_cast<ANTLR3_MARKER>(tokens->istream->size(tokens->istream));
  const bool atEnd = furthest >= size;
  checkLiteralsReadAhead(exception->index, std::min(furthest, size));
  stopIndex = atEnd ? size : furthest;
  // Tokens cut short end where the lexer's mistake stands: that mistake is
  // the text's, shown in its place.
  if (atEnd && cutShort) {
    parser->rec->state->errorCount--;
    return;
  }
  pANTLR3_COMMON_TOKEN stop = atEnd ? nullptr : tokens->get(tokens, static_cast<ANTLR3_UINT32>(furthest));
  std::string line;
  if (atEnd && holdsNoToken()) {
    line = inputName() + "(1) : error : the text is empty (nothing but spaces and comments)";
  } else {
    const Place place = placeOf(stop);
    line = inputName() + "(" + std::to_string(place.line) + ") : error : column " + std::to_string(place.column) +
           ", unexpected " + (stop != nullptr ? quoted(tokenText(stop)) : std::string("end of input"));
    std::set<ANTLR3_UINT32> could = couldStandAt(furthest);
    if (could.empty()) could = expected;
    if (!could.empty()) line += could.size() == 1 ? ", expected " : ", expected one of ";
    const char* separator = "";
    for (ANTLR3_UINT32 type : could) {
      line += separator + tokenName(type, tokenNames);
      separator = ", ";
    }
  }
  std::cerr << line << std::endl;
  shown = true;
}

SyntaxErrorDisplay::SyntaxErrorDisplay(pANTLR3_PARSER parser, pANTLR3_INPUT_STREAM input, std::uint32_t tokenTypes,
                                       Rerun rerun, std::vector<std::size_t> sourceOffsets)
    : reading_(std::make_unique<Reading>()) {
  reading_->parser = parser;
  reading_->input = input;
  reading_->tokenTypes = tokenTypes;
  reading_->rerun = std::move(rerun);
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

void SyntaxErrorDisplay::tokensEndAtALexicalMistake() { reading_->cutShort = true; }

bool SyntaxErrorDisplay::shown() const { return reading_->shown; }

std::string errorPlace(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN token) {
  SyntaxErrorDisplay::Reading& reading = readingOf(recognizer);
  const SyntaxErrorDisplay::Reading::Place place = reading.placeOf(token);
  return reading.inputName() + "(" + std::to_string(place.line) + ") : error : column " + std::to_string(place.column) +
         ", ";
}

bool afterSyntaxError(pANTLR3_BASE_RECOGNIZER recognizer) { return readingOf(recognizer).stopIndex >= 0; }

bool pastSyntaxError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN token) {
  const ANTLR3_MARKER stop = readingOf(recognizer).stopIndex;
  return stop < 0 || static_cast<ANTLR3_MARKER>(token->index) > stop;
}

}  // namespace its::parser
