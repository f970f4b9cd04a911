// dve_random_check: generates random DVE models and counts the states of
// each with both engines, the explicit successor generator and the
// translation to GAL. Prints every model on which they disagree (up to
// --show of them), then one "name: value" per line: how many models agree,
// are refused by both engines, were left out (the explicit search passed its
// state limit) or disagree (different counts, one engine alone refusing, a
// time-out), and the disagreements grouped by the constructs their models
// use.
//
//   dve_random_check [--seeds N] [--first S] [--without f1,f2,...]
//                    [--show K]
//
// Each model is counted in a child process, so that a model one engine cannot
// finish (a translation whose values grow without end) or that stops the
// process is reported and the run goes on.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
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
            << "\nusage: dve_random_check [--seeds N] [--first S] [--without f1,f2,...] "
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

// The construct a model is charged with: the first it uses in this order.
std::string category(const DveFeatures& used) {
  static constexpr const char* order[] = {"sync-system",       "property",           "property-effects",
                                          "property-receives", "wide-values",        "unbounded-values",
                                          "zero-divisors",     "wild-indices",       "partner-conflicts",
                                          "item-overflow",     "bitwise-conditions", "receive-indices"};
  for (const char* name : order)
    for (const DveFeatureName& feature : dveFeatureNames())
      if (name == std::string(feature.name) && used.*feature.flag) return name;
  return "none";
}

// What a child reports of one model: "agree", "refused-both", "too-large",
// "refused <engine>[: <message>]" or "differ <explicit> <symbolic> <error
// state reached>".
std::string outcome(const DveEngineCounts& counts) {
  std::ostringstream text;
  if (counts.agree())
    text << "agree";
  else if (counts.explicit_search.limit_reached)
    text << "too-large";
  else if (counts.bothRefused())
    text << "refused-both";
  else if (!counts.explicit_done)
    text << "refused explicit";
  else if (!counts.symbolic_done)
    text << "refused symbolic: " << counts.symbolic_error;
  else
    text << "differ " << counts.explicit_search.states << " " << counts.symbolic_states << " "
         << counts.explicit_search.error_state_reached;
  return text.str();
}

// Counts the file in a child process; "timeout" after `seconds`, "crashed"
// when the child ends without an answer.
std::string countInChild(const std::filesystem::path& file, std::size_t state_limit, int seconds) {
  int channel[2];
  if (pipe(channel) != 0) return "crashed";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const std::string answer = outcome(countDveStates(file, state_limit));
    (void)!write(channel[1], answer.data(), answer.size());
    _exit(0);
  }
  close(channel[1]);
  pollfd wait_for{channel[0], POLLIN, 0};
  std::string answer;
  if (poll(&wait_for, 1, seconds * 1000) == 0) {
    kill(child, SIGKILL);
    answer = "timeout";
  } else {
    char buffer[256];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    if (answer.empty()) answer = "crashed";
  }
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return answer;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long seeds = 5000;
  unsigned long first = 0;
  unsigned long show = 3;
  DveFeatures features;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
  constexpr int seconds = 20;
  unsigned long agree = 0, refused_both = 0, disagree = 0, too_large = 0;
  std::map<std::string, unsigned long> categories;
  for (unsigned long seed = first; seed < first + seeds; ++seed) {
    const DveModel model = randomDveModel(seed, features);
    std::ofstream(file) << model.text;
    const std::string answer = countInChild(file, state_limit, seconds);
    if (answer == "agree") {
      ++agree;
      continue;
    }
    if (answer == "too-large") {
      ++too_large;
      continue;
    }
    if (answer == "refused-both") {
      ++refused_both;
      continue;
    }
    ++disagree;
    std::istringstream words(answer);
    std::string kind;
    words >> kind;
    if (kind == "differ") {
      unsigned long explicit_states = 0, error_state = 0;
      double symbolic_states = 0;
      words >> explicit_states >> symbolic_states >> error_state;
      kind = error_state ? "differ (error state)" : "differ";
      if (disagree <= show)
        std::cout << "seed " << seed << ": explicit " << explicit_states << ", symbolic " << symbolic_states << "\n"
                  << model.text << std::endl;
    } else {
      // Refused, timed out or crashed: the seed finds the model again.
      std::cerr << "seed " << seed << ": " << answer << std::endl;
      if (kind == "refused") {
        std::string rest;
        std::getline(words, rest);
        kind = "refused" + rest.substr(0, rest.find('.') == std::string::npos ? rest.size() : rest.find('.'));
      }
    }
    ++categories[kind + ", " + category(model.used)];
  }
  std::filesystem::remove(file);
  std::cout << "models: " << seeds << "\nagree: " << agree << "\nrefused by both: " << refused_both << "\nover "
            << state_limit << " states: " << too_large << "\ndisagree: " << disagree << "\n";
  for (const auto& [name, count] : categories) std::cout << "disagree " << name << ": " << count << "\n";
  return disagree == 0 ? 0 : 2;
}
