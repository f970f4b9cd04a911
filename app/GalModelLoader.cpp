#include "app/GalModelLoader.h"

#include <fstream>
#include <stdexcept>

#include "its/ModelFile.h"

void loadGalModel(const std::string& path, its::ITSModel& model) {
  if (!std::ifstream(path)) throw std::invalid_argument("File does not exist");
  its::loadModelFile(path, model, its::ModelFileKind::Gal);
}
