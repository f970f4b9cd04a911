// reach: loads a GAL file, a specification file or an ETF file, computes the
// reachable states of its analysed instance through the model and prints,
// one "name: value" per line, the exact number of states, the CPU time taken,
// the peak numbers of DDD and SDD nodes and the peak resident memory of the
// whole process.
//
// A file named ".etf" is an ETF file. A file whose declarations end with a
// "main" line is a specification (GAL and composite declarations and the
// analysed instance). Any other file is read as one GAL. GAL and ETF models
// are analysed as "main" in their state "init". A file named ".dve" is a DVE
// model, translated to GAL and analysed the same way.
//
// --cache-entries N bounds each operation cache and memo table of the engine
// to N entries (0: no bound); by default the bound follows the number of
// DDD nodes (ddd/CacheSettings.h).

#include <charconv>
#include <cstddef>
#include <ctime>
#include <exception>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "ddd/CacheSettings.h"
#include "ddd/DDDNodeTable.h"
#include "ddd/ExactCount.h"
#include "ddd/LargeStack.h"
#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

namespace {

// The process's peak resident set in MB (VmHWM), -1 where /proc does not tell.
long peakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    long kb = 0;
    if (key == "VmHWM:" && status >> kb) return kb / 1024;
  }
  return -1;
}

// The text without its "//" and "/* */" comments (string contents are left
// alone: a quote inside a comment is ignored).
std::string withoutComments(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"' || text[i] == '\'') {
      const std::size_t end = text.find(text[i], i + 1);
      out += text.substr(i, end == std::string::npos ? std::string::npos : end - i + 1);
      if (end == std::string::npos) break;
      i = end;
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
      out += '\n';
    } else if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

// Whether the text after the last "}" begins with the word "main".
bool isSpecification(const std::string& path) {
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = withoutComments(buffer.str());
  const std::size_t close = text.rfind('}');
  std::istringstream tail(close == std::string::npos ? text : text.substr(close + 1));
  std::string word;
  tail >> word;
  // "main" is a keyword: a name follows it after a blank or a comment.
  return word == "main";
}

// Loads the model, computes its reachable states and prints the figures.
int reach(const std::string& path) {
  try {
    const std::clock_t start = std::clock();
    its::ITSModel model;
    if (path.ends_with(".etf")) {
      model.declareEtfType(path);
      model.setInstance(path, "main");
      model.setInstanceState("init");
    } else if (path.ends_with(".dve")) {
      const std::string& name = model.declareDveType(path);
      if (name.empty()) return 1;
      model.setInstance(name, "main");
      model.setInstanceState("init");
    } else if (isSpecification(path)) {
      loadSpecification(path, &model);
      if (model.getInstance() == nullptr) {
        std::cerr << "The model file " << path << " names no declared type to analyse." << std::endl;
        return 1;
      }
    } else {
      model.declareGalType(std::unique_ptr<const its::GAL>(loadGalFile(path)));
      model.setInstance(model.getTypes().back()->getName(), "main");
      model.setInstanceState("init");
    }
    const its::State reachable = model.computeReachable(true);
    const mpz_class states = exact_state_count(reachable);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;

    std::cout << "states: " << states << "\n";
    std::cout << std::fixed << std::setprecision(3) << "time: " << seconds << "\n";
    std::cout << "peak DDD nodes: " << DDDNodeTable::instance().peak_size() << "\n";
    std::cout << "peak SDD nodes: " << GSDD::peak_table_size() << "\n";
    std::cout << "peak memory MB: " << peakResidentMB() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool bounded = argc == 4 && std::string(argv[1]) == "--cache-entries";
  std::size_t entries = 0;
  if (bounded) {
    const std::string n = argv[2];
    const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), entries);
    if (error != std::errc() || end != n.data() + n.size()) {
      std::cerr << "--cache-entries takes a whole number of entries, not \"" << n << "\"" << std::endl;
      return 1;
    }
  }
  if (argc != 2 && !bounded) {
    std::cerr << "usage: reach [--cache-entries N] <model.gal | model.etf | model.dve | specification>" << std::endl;
    return 1;
  }
  if (bounded) set_cache_entries(entries);
  // Homomorphisms recurse a few frames per level of the diagram: models with
  // tens of thousands of variables need far more than the main thread's stack.
  int status = 1;
  run_on_large_stack([&] { status = reach(argv[argc - 1]); });
  return status;
}
