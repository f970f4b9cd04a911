// DVE sources as reach reads them: through the model's front door, which
// reads the system, translates it to GAL and declares the GAL type. Then the
// model's initial state and one step of its transition relation, so that the
// translated guards, effects, channel buffers and range checks become
// homomorphisms and run. The reachable states are not computed: one input
// stays small however large the system it declares.

#include "fuzz/FuzzInput.h"
#include "its/ITSModel.h"
#include "its/ModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runInput([&] {
    its::ITSModel model;
    its::loadModelFile(fuzz::writeInputFile(fuzz::textOf(data, size)), model, its::ModelFileKind::Dve);
    const its::State initial = model.getInitialState();
    model.getNextRel()(initial);
  });
  return 0;
}
