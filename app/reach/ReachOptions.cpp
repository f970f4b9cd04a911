/*
 * Turns the argument list into a ReachOptions in one left-to-right pass. Options that need a value
 * go through valueOf, which may move the loop's index past the argument it takes; numbers are then
 * converted strictly, and whatever is not an option is collected as a model name. The number of
 * models is checked only after the pass. Every refusal is a std::invalid_argument whose text is
 * meant for the user.
 */
#include "app/reach/ReachOptions.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

const char* const kUsage =
    "usage: reach [options] MODEL\n"
    "Counts the reachable states of MODEL: a GAL file, a GAL specification (declarations\n"
    "ending with a \"main\" line), a DVE file or an ETF file; \"-\" reads standard input.\n"
    "A name ending in .gal, .dve or .etf says the language, otherwise the text does.\n"
    "\n"
    "Prints \"states: N\", then the CPU and wall seconds, the peak numbers of DDD and SDD\n"
    "nodes and the peak resident memory in MB, one \"name: value\" per line.\n"
    "\n"
    "options (a value follows as the next argument or after \"=\": --order=FILE):\n"
    "  --order FILE         use the variable orders of FILE (blocks \"#TYPE name\",\n"
    "                       one variable per line, \"#END\")\n"
    "  --write-order FILE   write the variable orders used to FILE, in that format\n"
    "  --cache-entries N    bound every operation cache and memo table to N entries\n"
    "                       (0: no bound, the tables grow as long as memory lasts; by\n"
    "                       default the bound follows the node count)\n"
    "  --progress[=S]       a progress line on standard error every S seconds (5 by\n"
    "                       default; 0: at every round of a fixpoint and every few\n"
    "                       thousand operations); without it, only when standard error\n"
    "                       is a terminal; S only after \"=\"\n"
    "  -h, --help           print this help and exit\n"
    "  --version            print the version and exit\n"
    "\n"
    "exit codes: 0 counted, 1 the model or an order file cannot be read or is\n"
    "malformed, or the file of --write-order cannot be written (checked before the\n"
    "count), 2 the command line is wrong, 130/143 stopped by SIGINT/SIGTERM.\n";

// The value of the option at i when it is `name`, written after "=" or as
// the next argument (which it then consumes); nothing for another option.
std::optional<std::string> valueOf(const std::vector<std::string>& args, std::size_t& i, const std::string& name) {
  const std::string& a = args[i];
  // Matching the name together with "=" keeps a longer option that merely starts with the same
  // letters from being taken for this one.
  if (a.starts_with(name + "=")) {
    if (a.size() == name.size() + 1) throw std::invalid_argument(name + " takes a value");
    return a.substr(name.size() + 1);
  }
  if (a != name) return std::nullopt;
  if (i + 1 >= args.size()) throw std::invalid_argument(name + " takes a value");
  // The next argument is taken whatever it looks like, so "--order --version" names an order file
  // "--version".
  return args[++i];
}

std::size_t entriesOf(const std::string& n) {
  std::size_t entries = 0;
  const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), entries);
  // The whole text must be consumed: "12k" stops at the k and is refused, as are an empty text, a
  // sign and a number too large for size_t.
  if (error != std::errc() || end != n.data() + n.size()) {
    throw std::invalid_argument("--cache-entries takes a whole number of entries, not \"" + n + "\"");
  }
  return entries;
}

// Returns nothing instead of throwing, because the parser also uses it to probe an argument that
// may well be a file name.
std::optional<double> parseSeconds(const std::string& s) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), seconds);
  // from_chars also reads "inf" and "nan", hence the finiteness test; zero is accepted.
  if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(seconds) || seconds < 0) return {};
  return seconds;
}

double secondsOf(const std::string& s) {
  const std::optional<double> seconds = parseSeconds(s);
  if (!seconds) throw std::invalid_argument("--progress takes a number of seconds, not \"" + s + "\"");
  return *seconds;
}

}  // namespace

const char* reachUsage() { return kUsage; }

ReachOptions parseReachOptions(const std::vector<std::string>& args) {
  ReachOptions options;
  std::vector<std::string> models;
  // The argument after a bare --progress when it reads as seconds: a user
  // who wrote "--progress 3" meant a period, not a second model file.
  std::optional<std::string> progressValue;
  // Arguments take effect in order: help or version returns at once, without a model and without
  // looking at what follows, but a wrong option before it still throws. A repeated option keeps
  // its last value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      options.action = ReachOptions::Action::Help;
      return options;
    }
    if (a == "--version") {
      options.action = ReachOptions::Action::Version;
      return options;
    }
    // At most one of these calls matches, and only a match in the two-argument form advances i.
    if (auto order = valueOf(args, i, "--order")) {
      options.orderIn = *order;
    } else if (auto written = valueOf(args, i, "--write-order")) {
      options.orderOut = *written;
    } else if (auto entries = valueOf(args, i, "--cache-entries")) {
      options.cacheEntries = entriesOf(*entries);
    } else if (a == "--progress") {
      options.progress = true;
      // Only a look ahead: i stays put, so the next argument is still read as a model name.
      if (i + 1 < args.size() && parseSeconds(args[i + 1])) progressValue = args[i + 1];
    } else if (a.starts_with("--progress=")) {
      options.progress = true;
      // 11 is the length of "--progress=", so "--progress=0.5" leaves "0.5"; an empty rest is
      // refused by secondsOf.
      options.progressEvery = std::chrono::duration<double>(secondsOf(a.substr(11)));
    } else if (a.size() > 1 && a[0] == '-') {
      throw std::invalid_argument("unknown option " + a);
    } else {
      models.push_back(a);
    }
  }
  // Tested before the general count so that the more helpful message wins: "--progress 3 m.gal"
  // collects the models "3" and "m.gal" and suggests --progress=3.
  if (models.size() > 1 && progressValue) {
    throw std::invalid_argument(
        "more than one model file given; --progress takes its value as --progress=S (--progress=" + *progressValue +
        ")");
  }
  if (models.size() != 1) {
    throw std::invalid_argument(models.empty() ? "no model file given" : "more than one model file given");
  }
  options.modelPath = models.front();
  return options;
}
