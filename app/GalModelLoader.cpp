#include "app/GalModelLoader.h"

#include <fstream>
#include <stdexcept>

#include "ddd/FatalStop.h"
#include "its/ITSModel.h"
#include "its/ModelFile.h"

void loadGalModel(const std::string& path, its::ITSModel& model) {
  if (!std::ifstream(path)) throw std::invalid_argument("File does not exist");
  // A reader that stops says what is wrong, seldom in which file.
  const FatalStopNote note("quorvane: " + path + " could not be read (the reader's messages are above)");
  its::loadGalModelFile(path, model);
  // A variable declared twice, in any type of the file, is a model that did
  // not read.
  model.buildVarOrders();
}
