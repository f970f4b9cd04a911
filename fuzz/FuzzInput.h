#pragma once
// What every fuzz target shares: how one input runs.
//
// The readers end the process on a reading error (fatal_stop: message, exit
// code), and a process that ends is a finding for libFuzzer. runInput
// installs a fatal-stop handler that throws ReadingStopped instead, so that
// the error path of every reader runs to its end (messages built, the exit
// code chosen) and the next input follows in the same process, without a
// fork per input. Standard exceptions are the errors the tool itself reports
// ("Erreur : ..."); anything else (a signal, a sanitizer report, a failed
// invariant) is a finding.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fuzz {

// Thrown by the fatal-stop handler in place of ending the process.
struct ReadingStopped {
  int exitCode;
};

// Runs one input: on a thread with the engine's large stack (deep inputs are
// the point), with reading stops and standard exceptions caught. Collects
// the diagram tables now and then, as a long run never ends a model.
void runInput(const std::function<void()>& work);

// The bytes of an input as text.
inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The path of a file of this process that now holds text, for readers that
// open a path. The file is in memory: it leaves nothing behind.
std::string writeInputFile(std::string_view text);

// Ends the process as a finding: a property of the input failed.
[[noreturn]] void finding(const std::string& what);

}  // namespace fuzz
