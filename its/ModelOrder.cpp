// The variable orders of a model's types and the order file.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "its/ITSModel.h"

namespace its {

namespace {

// The line of ours that places a refusal in the order file.
void placeRefusal(const std::string& name, int line, const std::string& what) {
  std::cerr << name << "(" << line << ") : error : " << what << std::endl;
}

// One line of the order file without its line end: "\n", or "\r\n" as
// files written on Windows end their lines. A name is never read with the
// "\r" of its line end, nor "#END" missed for it.
bool readOrderLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The first word of a line, blanks before it skipped.
std::string firstWord(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  return word;
}

// A UTF-8 byte order mark, which some editors write at the start of a file:
// the encoding's, not a word of the first line. Model files skip it too.
void dropByteOrderMark(std::string& firstLine) {
  static constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (firstLine.starts_with(mark)) firstLine.erase(0, mark.size());
}

}  // namespace

bool ITSModel::updatevarOrder(const std::string& typeName, const Labels& order) {
  Type* type = findType(typeName);
  if (type == nullptr) {
    std::cerr << "No such type \"" << typeName << "\" found in updatevarOrder. " << std::endl;
    return false;
  }
  // Relations and states built over the old order no longer describe the
  // analysed instance's sets once the levels move.
  forgetAnalyses();
  return type->setVarOrder(order);
}

bool ITSModel::loadOrder(std::istream& in, const std::string& name) {
  std::string line;
  int at = 0;
  bool blocks = false;
  while (readOrderLine(in, line)) {
    if (++at == 1) dropByteOrderMark(line);
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "#TYPE") {
      const int opened = at;
      std::string typeName;
      words >> typeName;
      Labels order;
      bool closed = false;
      const std::string block = "the block \"#TYPE " + typeName + "\"";
      for (std::string var; !closed && readOrderLine(in, var);) {
        ++at;
        const std::string marker = firstWord(var);
        closed = marker == "#END" && var.find_first_not_of(" \t", var.find("#END") + 4) == std::string::npos;
        // A marker line that does not close the block would otherwise be
        // read as a name, and the block reported as never closed.
        if (!closed && (marker == "#END" || marker == "#TYPE")) {
          placeRefusal(name, at,
                       "the line \"" + var + "\" stands inside " + block + " opened at line " + std::to_string(opened) +
                           ", expected a variable name or a line \"#END\" that closes the block");
          return false;
        }
        if (!closed) order.push_back(var);
      }
      // A file cut short (a write that stopped, a copy of part of it) would
      // otherwise order its type by whatever names it kept.
      if (!closed) {
        placeRefusal(name, opened, block + " that opens here is never closed: the file ends before its line \"#END\"");
        return false;
      }
      if (!updatevarOrder(typeName, order)) {
        placeRefusal(name, opened, "the order of " + block + " is refused (the message is above)");
        return false;
      }
      blocks = true;
    } else if (!line.empty()) {
      std::cerr << "syntax error in input order file, at line :\n" << line << "\n expected a #TYPE marker\n";
      placeRefusal(name, at, "expected a line \"#TYPE name\" or an empty line between the blocks");
      return false;
    }
  }
  if (!blocks) {
    placeRefusal(name, 1,
                 "the order file is empty (nothing but empty lines), expected blocks \"#TYPE name\", one variable per "
                 "line, \"#END\"");
  }
  return blocks;
}

bool ITSModel::loadOrderFile(const std::string& path) {
  const auto unreadable = [&path](const std::string& reason) {
    return std::runtime_error("Unable to read the order file " + path + ": " + reason);
  };
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) throw unreadable("it is a folder");
  std::ifstream in(path);
  if (!in) throw unreadable(std::strerror(errno));
  const bool loaded = loadOrder(in, path);
  if (in.bad()) throw unreadable("the file could not be read");
  return loaded;
}

void ITSModel::buildVarOrders() const {
  for (const Type* t : types_) t->getVarOrder();
}

void ITSModel::printVarOrder(std::ostream& os) const {
  for (const Type* t : types_) {
    os << "#TYPE " << t->getName() << "\n";
    t->printVarOrder(os);
    os << "#END" << std::endl;
  }
}

}  // namespace its
