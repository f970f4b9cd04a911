// GAL files: read, then the model's initial state and one step of its
// transition relation, so that every statement and guard the reader accepts
// also becomes a homomorphism and runs.

#include <memory>

#include "fuzz/FuzzInput.h"
#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runInput([&] {
    const std::unique_ptr<its::GAL> gal(loadGalFile(fuzz::writeInputFile(fuzz::textOf(data, size))));
    its::ITSModel model;
    model.declareGalType(gal.get());
    model.setInstance(gal->getName(), "main");
    model.setInstanceState("init");
    const its::State initial = model.getInitialState();
    model.getNextRel()(initial);
  });
  return 0;
}
