#include "support/GalModels.h"

#include <sstream>
#include <string>

namespace {

std::string at(const char* kind, int i) { return kind + std::to_string(i); }

// A transition that takes one token from each input and puts one in each output.
void move(std::ostringstream& gal, const std::string& name, std::initializer_list<std::string> inputs,
          std::initializer_list<std::string> outputs) {
  gal << "  transition " << name << " [ ";
  const char* sep = "";
  for (const std::string& p : inputs) {
    gal << sep << p << " >= 1";
    sep = " && ";
  }
  gal << " ] {";
  for (const std::string& p : inputs) gal << " " << p << " -= 1 ;";
  for (const std::string& p : outputs) gal << " " << p << " += 1 ;";
  gal << " }\n";
}

}  // namespace

std::string philosophersGal(int n) {
  std::ostringstream gal;
  gal << "gal philosophers_" << n << " {\n";
  // Names end with the philosopher's number, so that the default order keeps
  // each philosopher's places together.
  for (int i = 0; i < n; ++i) {
    gal << "  int " << at("idle", i) << " = 1 ; int " << at("waitL", i) << " = 0 ; int " << at("waitR", i)
        << " = 0 ; int " << at("hasL", i) << " = 0 ; int " << at("hasR", i) << " = 0 ; int " << at("fork", i)
        << " = 1 ;\n";
  }
  for (int i = 0; i < n; ++i) {
    const std::string right = at("fork", (i + 1) % n);
    move(gal, at("hungry", i), {at("idle", i)}, {at("waitL", i), at("waitR", i)});
    move(gal, at("takeL", i), {at("waitL", i), at("fork", i)}, {at("hasL", i)});
    move(gal, at("takeR", i), {at("waitR", i), right}, {at("hasR", i)});
    move(gal, at("release", i), {at("hasL", i), at("hasR", i)}, {at("idle", i), at("fork", i), right});
  }
  gal << "}\n";
  return gal.str();
}
