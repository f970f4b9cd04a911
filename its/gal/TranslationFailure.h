#pragma once
// The one way a GAL type stops the process when a model has no translation
// (a call of a missing label, labels that call each other in a cycle,
// transient states that cycle).

#include <string>

namespace its {

// Writes the message and a line end on standard error and ends the process
// with exit code 1.
[[noreturn]] void failTranslation(const std::string& message);

}  // namespace its
