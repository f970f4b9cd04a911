#include "its/gal/parser/GALLoader.h"

#include <antlr3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "ddd/FatalStop.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/DirectGalReader.h"
#include "its/gal/parser/LexicalErrorDisplay.h"
#include "its/gal/parser/ParserActions.h"
#include "its/gal/parser/SyntaxErrorDisplay.h"
#include "its/gal/parser/exprParserLexer.h"
#include "its/gal/parser/exprParserParser.h"

namespace {

// The messages that name what is being read when a runtime object cannot be
// created.
struct Subject {
  const char* lexer;
  const char* tokenStream;
  const char* parser;
};

const Subject galFile{"Unable to create the lexer for the GAL file", "Unable to allocate token stream for GAL parsing",
                      "Unable to create the parser for the GAL"};
const Subject predicateText{"Unable to create the lexer for the predicate",
                            "Unable to allocate token stream for predicate parsing",
                            "Unable to create the parser for the predicate"};

// The entry rules of the reading.
enum class Entry { Gal, Specification, Predicate };

void run(pexprParserParser parser, Entry entry) {
  switch (entry) {
    case Entry::Gal: std::unique_ptr<its::GAL>(parser->galFile(parser)); return;
    case Entry::Specification: parser->specification(parser); return;
    case Entry::Predicate: parser->predicate(parser); return;
  }
}

// The runtime objects of one parse over an input stream, freed in reverse
// order of creation, and the display of its lexical and syntax errors
// (LexicalErrorDisplay.h, SyntaxErrorDisplay.h: sourceOffsets places them in
// the text given).
class ParseSession {
 public:
  ParseSession(pANTLR3_INPUT_STREAM input, const Subject& subject, Entry entry,
               std::vector<std::size_t> sourceOffsets = {})
      : input_(input) {
    lexer_ = exprParserLexerNew(input_);
    if (lexer_ == nullptr) {
      fatal_stop(subject.lexer);
    }
    lexical_.emplace(lexer_->pLexer, input_, sourceOffsets);
    tokens_ = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(lexer_));
    if (tokens_ == nullptr) {
      fatal_stop(subject.tokenStream);
    }
    parser_ = exprParserParserNew(tokens_);
    if (parser_ == nullptr) {
      fatal_stop(subject.parser);
    }
    // What could stand where reading stops is found by reading again.
    auto rerun = [tokens = tokens_, entry](const std::function<void(pANTLR3_PARSER)>& prepare) {
      const std::unique_ptr<exprParserParser_Ctx_struct, void (*)(pexprParserParser)> again(
          exprParserParserNew(tokens), [](pexprParserParser p) { p->free(p); });
      QV_CHECK(again != nullptr);
      prepare(again->pParser);
      run(again.get(), entry);
    };
    display_.emplace(parser_->pParser, input_, exprParserTokenTypes(), rerun, std::move(sourceOffsets));
  }
  ParseSession(const ParseSession&) = delete;
  ParseSession& operator=(const ParseSession&) = delete;

  ~ParseSession() {
    parser_->free(parser_);
    tokens_->free(tokens_);
    lexer_->free(lexer_);
    input_->close(input_);
  }

  // The lexer cuts the whole text before the parser reads. When it met a
  // character it could not read, the text is no model: the parser reads
  // the tokens before that character only (LexicalErrorDisplay.h), to find
  // what is wrong before it.
  void readTokens() {
    tokens_->tstream->_LT(tokens_->tstream, 1);
    if (lexical_->errors() == 0) return;
    lexical_->cutAtTheFirstMistake(tokens_);
    display_->tokensEndAtALexicalMistake();
  }

  pexprParserParser parser() const { return parser_; }

  // Ends the reading after the parse when it met an error. The lexer's
  // mistakes come after what the parser read: they are shown unless a
  // syntax error was, which is the first slip of the text.
  void failOnErrors() const {
    unsigned errors = parser_->pParser->rec->state->errorCount;
    if (lexical_->errors() != 0 && !display_->shown()) {
      lexical_->show();
      errors += lexical_->errors();
    }
    if (errors != 0) {
      fatal_stop("The parser returned " + std::to_string(errors) + " errors, parsing aborted");
    }
  }

 private:
  pANTLR3_INPUT_STREAM input_;
  pexprParserLexer lexer_ = nullptr;
  pANTLR3_COMMON_TOKEN_STREAM tokens_ = nullptr;
  pexprParserParser parser_ = nullptr;
  std::optional<its::parser::LexicalErrorDisplay> lexical_;
  std::optional<its::parser::SyntaxErrorDisplay> display_;
};

// The text parsed for a predicate, and the offset in the text given of each
// of its bytes and of its end.
struct PredicateText {
  std::string text;
  std::vector<std::size_t> sourceOffsets;
};

// A single "=" means equality: "=" not followed by "=" and not preceded by
// one of "<=>!" becomes "==". The first and last characters are copied as
// they are, so a "=" there is never doubled.
PredicateText normalizePredicate(const std::string& text) {
  PredicateText normalized;
  const auto copy = [&](char c, std::size_t from) {
    normalized.text += c;
    normalized.sourceOffsets.push_back(from);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool inner = i > 0 && i + 1 < text.size();
    const char before = inner ? text[i - 1] : '\0';
    if (inner && c == '=' && text[i + 1] != '=' && before != '<' && before != '=' && before != '>' && before != '!') {
      copy('=', i);
    }
    copy(c, i);
  }
  normalized.sourceOffsets.push_back(text.size());
  return normalized;
}

pANTLR3_INPUT_STREAM openFile(const std::string& path) {
  // The runtime opens a directory and then parses an unread buffer of its size.
  std::error_code ignored;
  pANTLR3_INPUT_STREAM input =
      std::filesystem::is_directory(path, ignored)
          ? nullptr
          : antlr3FileStreamNew(reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(path.c_str())), ANTLR3_ENC_8BIT);
  if (input == nullptr) {
    fatal_stop("Unable to open the file of permutations : " + path);
  }
  return input;
}

// A stream over text already in memory, named `name` in error reports. The
// runtime reads the text in place: it must outlive the stream.
pANTLR3_INPUT_STREAM openText(const std::string& text, const std::string& name) {
  if (text.size() > std::numeric_limits<ANTLR3_UINT32>::max()) {
    fatal_stop("Unable to read " + name + ": the text is larger than 4 GB");
  }
  pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(text.data())),
                                                     ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(text.size()),
                                                     reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(name.c_str())));
  if (input == nullptr) {
    fatal_stop("Unable to open the file of permutations : " + name);
  }
  return input;
}

its::GAL* parseGal(pANTLR3_INPUT_STREAM input) {
  ParseSession session(input, galFile, Entry::Gal);
  session.readTokens();
  // Owned here until the parse is known good: a stop that throws instead of
  // ending the process (a fuzzer's) must not leak it.
  std::unique_ptr<its::GAL> gal(session.parser()->galFile(session.parser()));
  session.failOnErrors();
  return gal.release();
}

void parseSpecification(pANTLR3_INPUT_STREAM input, its::ITSModel* model) {
  ParseSession session(input, galFile, Entry::Specification);
  session.readTokens();
  session.parser()->setModel(session.parser(), model);
  session.parser()->specification(session.parser());
  session.failOnErrors();
}

// The bytes of a regular file; nothing when it cannot be read (the runtime's
// own opening then reports it).
std::optional<std::string> readWholeFile(const std::string& path) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, ignored);
  std::ifstream in(path, std::ios::binary);
  if (ignored || !in) return std::nullopt;
  std::string text(size, '\0');
  // A file that changes size while it is read is left to the runtime.
  if (!in.read(text.data(), static_cast<std::streamsize>(size)) || in.peek() != std::ifstream::traits_type::eof()) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

its::GAL* loadGalFile(const std::string& path) {
  // Well-formed models are read directly; the generated parser reads the
  // rest and reports what is wrong in them.
  if (const std::optional<std::string> text = readWholeFile(path)) {
    if (std::unique_ptr<its::GAL> gal = its::parser::readWellFormedGal(*text)) return gal.release();
  }
  return loadGalFileByGrammar(path);
}

its::GAL* loadGalFileByGrammar(const std::string& path) { return parseGal(openFile(path)); }

its::GAL* loadGalText(const std::string& text, const std::string& name) {
  if (std::unique_ptr<its::GAL> gal = its::parser::readWellFormedGal(text)) return gal.release();
  return parseGal(openText(text, name));
}

void loadSpecification(const std::string& path, its::ITSModel* model) { parseSpecification(openFile(path), model); }

void loadSpecificationText(const std::string& text, const std::string& name, its::ITSModel* model) {
  parseSpecification(openText(text, name), model);
}

its::BoolExpression loadPredicate(const std::string& text, its::GAL* gal) {
  PredicateText normalized = normalizePredicate(text);
  pANTLR3_INPUT_STREAM input =
      antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(normalized.text.data()), ANTLR3_ENC_8BIT,
                            static_cast<ANTLR3_UINT32>(normalized.text.size()),
                            reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>("predicate")));
  if (input == nullptr) {
    fatal_stop("Unable to read predicate: " + normalized.text);
  }
  // Syntax errors are placed in the text given, not in the one parsed.
  ParseSession session(input, predicateText, Entry::Predicate, std::move(normalized.sourceOffsets));
  session.readTokens();
  session.parser()->setGAL(session.parser(), gal);
  its::BoolExpression value = session.parser()->predicate(session.parser());
  session.failOnErrors();
  return value;
}
