// dve_random_check: generates random DVE models and counts the states of
// each with both engines, the explicit successor generator and the
// translation to GAL. Prints every model on which they disagree (up to
// --show of them), then one "name: value" per line: how many models agree,
// disagree, or were left out (one engine refused, or the explicit search
// passed its state limit), and the disagreements grouped by the held-back
// constructs their models use.
//
//   dve_random_check [--seeds N] [--first S] [--without f1,f2,...]
//                    [--agreed] [--show K]
//
// --agreed leaves out the constructs held back from the test suite.

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "support/DveEngineComparison.h"
#include "support/DveGenerator.h"

namespace {

[[noreturn]] void usage(const std::string& message) {
  std::cerr << message
            << "\nusage: dve_random_check [--seeds N] [--first S] [--without f1,f2,...] [--agreed] "
               "[--show K]\nfeatures:";
  for (const DveFeatureName& feature : dveFeatureNames()) std::cerr << " " << feature.name;
  std::cerr << std::endl;
  std::exit(1);
}

void leaveOut(DveFeatures& features, const std::string& list) {
  std::istringstream names(list);
  for (std::string name; std::getline(names, name, ',');) {
    bool known = false;
    for (const DveFeatureName& feature : dveFeatureNames())
      if (name == feature.name) {
        features.*feature.flag = false;
        known = true;
      }
    if (!known) usage("unknown feature " + name);
  }
}

// The held-back constructs a model uses, or "none".
std::string category(const DveFeatures& used) {
  std::string names;
  for (const DveFeatureName& feature : dveFeatureNames())
    if (used.*feature.flag && !(agreedDveFeatures().*feature.flag))
      names += (names.empty() ? "" : "+") + std::string(feature.name);
  return names.empty() ? "none" : names;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long seeds = 5000;
  unsigned long first = 0;
  unsigned long show = 3;
  DveFeatures features;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--agreed") {
      features = agreedDveFeatures();
      continue;
    }
    if (i + 1 >= argc) usage("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--seeds")
      seeds = std::stoul(value);
    else if (arg == "--first")
      first = std::stoul(value);
    else if (arg == "--show")
      show = std::stoul(value);
    else if (arg == "--without")
      leaveOut(features, value);
    else
      usage("unknown option " + arg);
  }

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("dve_random_check_" + std::to_string(getpid()) + ".dve");
  constexpr std::size_t state_limit = 100000;
  unsigned long agree = 0, disagree = 0, refused = 0, too_large = 0;
  std::map<std::string, unsigned long> categories;
  for (unsigned long seed = first; seed < first + seeds; ++seed) {
    const DveModel model = randomDveModel(seed, features);
    std::ofstream(file) << model.text;
    const DveEngineCounts counts = countDveStates(file, state_limit);
    if (counts.agree()) {
      ++agree;
    } else if (counts.explicit_search.limit_reached) {
      ++too_large;
    } else if (!counts.explicit_done || !counts.symbolic_done) {
      ++refused;
      std::cerr << "seed " << seed << ": refused " << counts.symbolic_error << std::endl;
    } else {
      ++disagree;
      ++categories[category(model.used) + (counts.explicit_search.error_state_reached ? " (error state)" : "")];
      if (disagree <= show)
        std::cout << "seed " << seed << ": explicit " << counts.explicit_search.states << ", symbolic "
                  << counts.symbolic_states << "\n"
                  << model.text << std::endl;
    }
  }
  std::filesystem::remove(file);
  std::cout << "models: " << seeds << "\nagree: " << agree << "\ndisagree: " << disagree << "\nrefused: " << refused
            << "\nover " << state_limit << " states: " << too_large << "\n";
  for (const auto& [name, count] : categories) std::cout << "disagree " << name << ": " << count << "\n";
  return disagree == 0 ? 0 : 2;
}
