#pragma once
// Loading the GAL file of a run into the model.

#include <string>

namespace its {
class ITSModel;
}  // namespace its

// Reads the GAL file, or the first GAL of a specification file read whole,
// through the model's front door for model files (its::loadGalModelFile) and
// declares it in the model, which keeps it, as a type instantiated under the
// name "main" in its "init" state. A file that cannot be opened throws
// std::invalid_argument("File does not exist"); reading errors end the process
// (exit code 1) after the reader's messages and the line "quorvane: <path>
// could not be read (the reader's messages are above)".
void loadGalModel(const std::string& path, its::ITSModel& model);
