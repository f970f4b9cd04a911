/*
 * Writes GAL models of a chosen size as text. The nets are put together in a small
 * place/transition builder, which turns arcs into guards and updates; the queens, the counter and
 * a second form of the philosophers are written out directly. Neighbours in a ring are found
 * modulo n, so component n - 1 is next to component 0. The last function takes a finished text
 * apart by its indentation and shuffles its declarations, so it depends on the line layout that
 * the others produce.
 */
#include "support/GalModels.h"

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A place/transition net with unit arcs, written as GAL.
class PlaceNet {
 public:
  void place(const std::string& name, int tokens) { places_.emplace_back(name, tokens); }
  void transition(std::vector<std::string> inputs, std::vector<std::string> outputs) {
    transitions_.push_back({std::move(inputs), std::move(outputs)});
  }

  // Repeated names add up to an arc weight: inputs {a, a} and output {a} give the guard a >= 2 and
  // the update a -= 1. Places and transitions keep the order they were added in, and a
  // transition's name is t with its position.
  std::string gal(const std::string& name) const {
    std::ostringstream out;
    out << "gal " << name << " {\n";
    for (const auto& [p, tokens] : places_) out << "  int " << p << " = " << tokens << " ;\n";
    for (std::size_t t = 0; t < transitions_.size(); ++t) {
      const auto& [inputs, outputs] = transitions_[t];
      std::map<std::string, int> consumed;
      for (const std::string& p : inputs) ++consumed[p];
      out << "  transition t" << t << " [ ";
      const char* sep = "";
      for (const auto& [p, w] : consumed) {
        out << sep << p << " >= " << w;
        sep = " && ";
      }
      if (consumed.empty()) out << "true";
      out << " ] {\n";
      std::map<std::string, int> change;
      for (const auto& [p, w] : consumed) change[p] -= w;
      for (const std::string& p : outputs) ++change[p];
      // Only the net change is written, so a place taken from and refilled by one transition is
      // tested by the guard and left out here.
      for (const auto& [p, delta] : change) {
        if (delta < 0) out << "    " << p << " -= " << -delta << " ;\n";
        if (delta > 0) out << "    " << p << " += " << delta << " ;\n";
      }
      out << "  }\n";
    }
    out << "}\n";
    return out.str();
  }

 private:
  std::vector<std::pair<std::string, int>> places_;
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> transitions_;
};

// Place names end with the index of their component, so that the default
// variable order keeps each component's places together.
std::string at(const char* kind, int i) { return kind + std::to_string(i); }

}  // namespace

// Fork i lies to the left of philosopher i and fork i + 1 to the right, modulo n: with n = 3,
// philosopher 2 shares fork 0 with philosopher 0.
std::string philosophersGal(int n) {
  PlaceNet net;
  for (int i = 0; i < n; ++i) {
    net.place(at("idle", i), 1);
    for (const char* kind : {"waitL", "waitR", "hasL", "hasR"}) net.place(at(kind, i), 0);
    net.place(at("fork", i), 1);
  }
  for (int i = 0; i < n; ++i) {
    const std::string right = at("fork", (i + 1) % n);
    net.transition({at("idle", i)}, {at("waitL", i), at("waitR", i)});
    net.transition({at("waitL", i), at("fork", i)}, {at("hasL", i)});
    net.transition({at("waitR", i), right}, {at("hasR", i)});
    net.transition({at("hasL", i), at("hasR", i)}, {at("idle", i), at("fork", i), right});
  }
  return net.gal("philosophers_" + std::to_string(n));
}

// Gives the net of philosophersGal under other names, with its places in another order and each
// token moved by its own assignment.
std::string philosophersByPlaceGal(int n) {
  std::ostringstream out;
  out << "gal philosophers_places_" << n << " {\n";
  for (int i = 0; i < n; ++i) {
    for (const char* place : {"Fork_", "Idle_", "WaitL_", "HasL_", "WaitR_", "HasR_"}) {
      const bool marked = place == std::string("Fork_") || place == std::string("Idle_");
      out << "  int " << place << i << " = " << (marked ? 1 : 0) << ";\n";
    }
  }
  // One transition per net transition: its guard tests every input place,
  // its action takes a token from each input, then puts one in each output.
  const auto transition = [&out](const std::string& name, const std::vector<std::string>& inputs,
                                 const std::vector<std::string>& outputs) {
    out << "  transition " << name << " [";
    const char* sep = "";
    for (const std::string& p : inputs) {
      out << sep << p << " >= 1";
      sep = " && ";
    }
    out << "] {\n";
    for (const std::string& p : inputs) out << "    " << p << " = " << p << " - 1;\n";
    for (const std::string& p : outputs) out << "    " << p << " = " << p << " + 1;\n";
    out << "  }\n";
  };
  for (int i = 0; i < n; ++i) {
    const std::string me = std::to_string(i);
    const std::string right = "Fork_" + std::to_string((i + 1) % n);
    transition("GoEat_" + me, {"Idle_" + me}, {"WaitL_" + me, "WaitR_" + me});
    transition("GetL_" + me, {"WaitL_" + me, "Fork_" + me}, {"HasL_" + me});
    transition("GetR_" + me, {"WaitR_" + me, right}, {"HasR_" + me});
    transition("Release_" + me, {"HasL_" + me, "HasR_" + me}, {"Idle_" + me, "Fork_" + me, right});
  }
  out << "}\n";
  return out.str();
}

// Each node keeps one token among wait, free, used, full and empty. The out places have no such
// bound: with n = 2, node 0 can take node 1's free slot and pass it on beside its own, which puts
// two tokens in outFree0.
std::string slottedRingGal(int n) {
  // Node i waits for a slot (wait), inspects a free or a used one (free,
  // used), then holds it to pass on used or free (full, empty). The slot it
  // passes waits in outFree or outUsed until node i+1 takes it.
  PlaceNet net;
  for (int i = 0; i < n; ++i) {
    net.place(at("wait", i), 1);
    for (const char* kind : {"free", "used", "full", "empty"}) net.place(at(kind, i), 0);
    net.place(at("outFree", i), 1);
    net.place(at("outUsed", i), 0);
  }
  for (int i = 0; i < n; ++i) {
    const int left = (i + n - 1) % n;
    net.transition({at("wait", i), at("outFree", left)}, {at("free", i)});
    net.transition({at("wait", i), at("outUsed", left)}, {at("used", i)});
    net.transition({at("free", i)}, {at("full", i)});   // write
    net.transition({at("free", i)}, {at("empty", i)});  // go on
    net.transition({at("used", i)}, {at("empty", i)});  // owner takes the message
    net.transition({at("used", i)}, {at("full", i)});   // another node's message
    net.transition({at("full", i)}, {at("wait", i), at("outUsed", i)});
    net.transition({at("empty", i)}, {at("wait", i), at("outFree", i)});
  }
  return net.gal("slot_" + std::to_string(n));
}

// Two sums stay at 1 in each node: A + B + C + D + H, which starts with C marked, and E + F + G,
// which starts with E marked. The last two transitions keep both, as they move the neighbour's
// token from C to A or B.
std::string classicSlottedRingGal(int n) {
  PlaceNet net;
  for (int i = 0; i < n; ++i)
    for (const char* p : {"A", "B", "C", "D", "E", "F", "G", "H"}) net.place(at(p, i), *p == 'C' || *p == 'E');
  for (int i = 0; i < n; ++i) {
    const auto own = [i](const char* p) { return at(p, i); };
    const int left = (i + n - 1) % n;
    net.transition({own("A")}, {own("D")});                                // Other
    net.transition({own("A")}, {own("B")});                                // Owner
    net.transition({own("B")}, {own("D")});                                // Write
    net.transition({own("B")}, {own("H")});                                // Go
    net.transition({own("F"), own("H")}, {own("C"), own("E")});            // Get
    net.transition({own("D"), own("F")}, {own("C"), own("G")});            // Put
    net.transition({own("G"), at("C", left)}, {own("F"), at("A", left)});  // Used
    net.transition({own("E"), at("C", left)}, {own("F"), at("B", left)});  // Free
  }
  return net.gal("classic_slot_" + std::to_string(n));
}

// Tokens are kept: M1 + P1M1 stays 3, M2 + P2M2 + P3M2 stays 1 and M3 + P12M3 stays 2. P2 and P3
// compete for the single M2 token. A token from P1 and one from P2 join in P12 and part again
// after P12s, so each kind keeps its n.
std::string fmsGal(int n) {
  PlaceNet net;
  for (const char* p : {"P1", "P2", "P3"}) net.place(p, n);
  for (const char* p : {"P1wM1", "P1M1", "P1d", "P1s", "P1wP2", "P12", "P12wM3", "P12M3", "P12s", "P2wM2", "P2M2",
                        "P2d", "P2s", "P2wP1", "P3M2", "P3s"})
    net.place(p, 0);
  net.place("M1", 3);
  net.place("M2", 1);
  net.place("M3", 2);
  net.transition({"P1"}, {"P1wM1"});
  net.transition({"P1wM1", "M1"}, {"P1M1"});
  net.transition({"P1M1"}, {"M1", "P1d"});
  net.transition({"P1d"}, {"P1s"});
  net.transition({"P1d"}, {"P1wP2"});
  net.transition({"P1s"}, {"P1"});
  net.transition({"P2"}, {"P2wM2"});
  net.transition({"P2wM2", "M2"}, {"P2M2"});
  net.transition({"P2M2"}, {"M2", "P2d"});
  net.transition({"P2d"}, {"P2s"});
  net.transition({"P2d"}, {"P2wP1"});
  net.transition({"P2s"}, {"P2"});
  net.transition({"P1wP2", "P2wP1"}, {"P12"});
  net.transition({"P12"}, {"P12wM3"});
  net.transition({"P12wM3", "M3"}, {"P12M3"});
  net.transition({"P12M3"}, {"M3", "P12s"});
  net.transition({"P12s"}, {"P1s", "P2s"});
  net.transition({"P3", "M2"}, {"P3M2"});
  net.transition({"P3M2"}, {"M2", "P3s"});
  net.transition({"P3s"}, {"P3"});
  return net.gal("fms_" + std::to_string(n));
}

// Rows fill from 0 upwards, since a row needs the one before it filled, and no transition empties
// one. Each placement is thus reached by one path only, and a state with row n - 1 filled is a
// full solution.
std::string queensGal(int n) {
  // q<r> is 0 while row r is empty, else the column of its queen plus one.
  std::ostringstream gal;
  gal << "gal queens_" << n << " {\n";
  for (int r = 0; r < n; ++r) gal << "  int q" << r << " = 0 ;\n";
  for (int r = 0; r < n; ++r) {
    for (int c = 1; c <= n; ++c) {
      gal << "  transition r" << r << "c" << c << " [ q" << r << " == 0";
      if (r > 0) gal << " && q" << r - 1 << " != 0";
      // For row 2 and column 3 with n = 4, row 0 must avoid 3 and 1 (3 - 2), while 5 (3 + 2) is
      // off the board and gets no test.
      for (int k = 0; k < r; ++k) {
        // The columns of row k that attack (r, c); those off the board never hold a queen.
        for (const int attacker : {c, c - (r - k), c + (r - k)})
          if (attacker >= 1 && attacker <= n) gal << " && q" << k << " != " << attacker;
      }
      gal << " ] { q" << r << " = " << c << " ; }\n";
    }
  }
  gal << "}\n";
  return gal.str();
}

std::string counterGal(int n) {
  return "gal counter_" + std::to_string(n) + " {\n  int x = 0 ;\n  transition inc [ x < " + std::to_string(n) +
         " ] { x += 1 ; }\n}\n";
}

// Needs the layout this file writes: the first line is the header, lines indented by two spaces
// are declarations, and the rest is kept at the end. Both shuffles draw from one generator, so the
// order of transitions can also depend on the number of variables.
std::string shuffledDeclarations(const std::string& gal, unsigned seed) {
  std::istringstream in(gal);
  std::string header;
  std::getline(in, header);
  std::vector<std::string> variables;
  std::vector<std::string> transitions;
  std::string line;
  std::string closing;
  while (std::getline(in, line)) {
    if (line.starts_with("  transition")) {
      std::string block = line + "\n";
      // A transition on one line, as in counterGal, is whole already; a longer one runs to the
      // line that is just an indented brace, which keeps its updates from being taken for
      // variables.
      if (!line.ends_with("}")) {
        while (line != "  }" && std::getline(in, line)) block += line + "\n";
      }
      transitions.push_back(block);
    } else if (line.starts_with("  ")) {
      variables.push_back(line + "\n");
    } else {
      closing += line + "\n";
    }
  }
  std::mt19937 random(seed);
  std::shuffle(variables.begin(), variables.end(), random);
  std::shuffle(transitions.begin(), transitions.end(), random);
  std::string out = header + "\n";
  for (const std::string& v : variables) out += v;
  for (const std::string& t : transitions) out += t;
  return out + closing;
}
