#pragma once
// Loading the GAL file of a run into the model.

#include <memory>
#include <string>

namespace its {
class GAL;
class ITSModel;
}  // namespace its

// Reads the GAL file and declares it in the model as a type instantiated
// under the name "main" in its "init" state. The returned GAL backs the
// model's type and must outlive the model. A file that cannot be opened
// throws std::invalid_argument("File does not exist"); syntax errors end the
// process (exit code 1) after the parser's messages.
std::unique_ptr<its::GAL> loadGalModel(const std::string& path, its::ITSModel& model);
