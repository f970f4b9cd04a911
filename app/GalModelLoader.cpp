#include "app/GalModelLoader.h"

#include <fstream>
#include <stdexcept>

#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

std::unique_ptr<its::GAL> loadGalModel(const std::string& path, its::ITSModel& model) {
  if (!std::ifstream(path)) throw std::invalid_argument("File does not exist");
  std::unique_ptr<its::GAL> gal(loadGalFile(path));
  model.declareGalType(gal.get());
  model.setInstance(gal->getName(), "main");
  model.setInstanceState("init");
  return gal;
}
