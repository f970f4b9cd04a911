#include "its/ModelFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "ddd/FatalStop.h"
#include "its/ITSModel.h"
#include "its/Type.h"
#include "its/TypeVisitor.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

namespace its {

namespace {

// What the readers and the type names call the input: standard input has no
// path of its own.
std::string inputName(const std::string& path) { return path == "-" ? "stdin" : path; }

[[noreturn]] void unreadable(const std::string& path, const std::string& reason) {
  throw std::runtime_error("Unable to read the model file " + path + ": " + reason);
}

void instantiate(ITSModel& model, const std::string& typeName) {
  model.setInstance(typeName, "main");
  model.setInstanceState("init");
}

void declareKind(const std::string& path, const std::string& text, ITSModel& model, ModelFileKind kind) {
  const std::string name = inputName(path);
  switch (kind) {
    case ModelFileKind::Gal: {
      std::unique_ptr<const GAL> gal(loadGalText(text, name));
      const std::string typeName = gal->getName();
      model.declareGalType(std::move(gal));
      instantiate(model, typeName);
      return;
    }
    case ModelFileKind::Specification:
      // The reader places what is wrong, a "main" line missing included.
      loadSpecificationText(text, name, &model);
      return;
    case ModelFileKind::Dve: {
      std::istringstream in(text);
      const std::string& typeName = model.declareDveType(name, in);
      // The reader or the translation has said what is wrong.
      if (typeName.empty()) fatal_stop(1, {});
      instantiate(model, typeName);
      return;
    }
    case ModelFileKind::Etf:
      model.declareEtfType(name, text);
      instantiate(model, name);
      return;
  }
}

// A reader that throws rather than stops (the translation of DVE to GAL
// refusing an expression) ends the process as a stop does: its message, then
// the note of the caller or of the door, as after every reading error.
void declareText(const std::string& path, const std::string& text, ITSModel& model, ModelFileKind kind) {
  stop_on_reading_error([&] { declareKind(path, text, model, kind); });
}

// The first GAL type the model declares, in the order declared; null when
// there is none.
const Type* firstGalType(const ITSModel& model) {
  struct IsGal : BasicTypeVisitor {
    bool gal = false;
    void visitGAL(const GAL&) override { gal = true; }
  };
  for (const Type* type : model.getTypes()) {
    IsGal isGal;
    type->visit(&isGal);
    if (isGal.gal) return type;
  }
  return nullptr;
}

// A stop while the DVE or ETF reader that the file's name chose reads says so
// after the reader's own lines, where the text read from its start says
// another language: a GAL file named .etf otherwise meets only the ETF
// reader's complaint about its first token. A file named .gal needs no such
// line: the GAL reader's own error names what could stand where it stopped.
std::string namedReaderNote(const std::string& path, ModelLanguage language) {
  const char* reader = language == ModelLanguage::Dve ? "DVE" : "ETF";
  return path + " was read as " + reader + " because its name ends in " + path.substr(path.size() - 4) +
         "; any other name lets the text choose the reader";
}

// A UTF-8 byte order mark, which some editors write at the start of a file:
// the encoding's, not the model's.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string withoutByteOrderMark(std::string text) {
  if (text.starts_with(byteOrderMark)) text.erase(0, byteOrderMark.size());
  return text;
}

// The bytes of the file at path, or of standard input for "-".
std::string readWholeFile(const std::string& path) {
  std::ostringstream text;
  if (path == "-") {
    text << std::cin.rdbuf();
    if (std::cin.bad()) unreadable(path, "standard input could not be read");
    return text.str();
  }
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) unreadable(path, "it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) unreadable(path, std::strerror(errno));
  // The told size is read in one piece, without a growing buffer and its
  // final copy; whatever the file holds beyond it is read as a stream.
  const std::uintmax_t size = std::filesystem::file_size(path, ignored);
  if (!ignored && size > 0) {
    std::string whole(static_cast<std::size_t>(size), '\0');
    in.read(whole.data(), static_cast<std::streamsize>(size));
    whole.resize(static_cast<std::size_t>(in.gcount()));
    if (!in.bad() && in.peek() != std::ifstream::traits_type::eof()) {
      text << in.rdbuf();
      whole += text.str();
    }
    if (in.bad()) unreadable(path, "the file could not be read");
    return whole;
  }
  text << in.rdbuf();
  if (in.bad()) unreadable(path, "the file could not be read");
  return text.str();
}

}  // namespace

std::string readModelFile(const std::string& path) { return withoutByteOrderMark(readWholeFile(path)); }

ModelFileKind loadModelFile(const std::string& path, ITSModel& model) {
  const std::string text = readModelFile(path);
  const ModelFileKind kind = modelFileKindOf(path, text);
  std::optional<FatalStopNote> note;
  const std::optional<ModelLanguage> named = modelLanguageOfName(path);
  const std::optional<ModelLanguage> said = modelLanguageOfText(text);
  if (named && *named != ModelLanguage::Gal && said && *said != *named) note.emplace(namedReaderNote(path, *named));
  declareText(path, text, model, kind);
  return kind;
}

void loadModelFile(const std::string& path, ITSModel& model, ModelFileKind kind) {
  declareText(path, readModelFile(path), model, kind);
}

void loadGalModelFile(const std::string& path, ITSModel& model) {
  const std::string text = readModelFile(path);
  if (modelFileKindOf({}, text) != ModelFileKind::Specification) {
    declareText(path, text, model, ModelFileKind::Gal);
    return;
  }
  declareText(path, text, model, ModelFileKind::Specification);
  const Type* first = firstGalType(model);
  if (first == nullptr) throw std::runtime_error("The model file " + path + " declares no GAL to analyse.");
  instantiate(model, first->getName());
}

}  // namespace its
