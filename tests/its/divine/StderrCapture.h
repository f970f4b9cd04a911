#pragma once
// Collects what is written on std::cerr while alive.

#include <iostream>
#include <sstream>
#include <string>

namespace dvetest {

class StderrCapture {
 public:
  StderrCapture() : saved(std::cerr.rdbuf(text.rdbuf())) {}
  ~StderrCapture() { std::cerr.rdbuf(saved); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  std::string str() const { return text.str(); }

 private:
  std::ostringstream text;
  std::streambuf* saved;
};

}  // namespace dvetest
