// Specification files as reach reads them: through the model's front door,
// which declares every GAL and composite type and sets the analysed
// instance. Then the model's initial state and one step of its transition
// relation, so that the synchronizations of the composites, their self parts
// and the labelled transitions of their instances become homomorphisms and
// run. The reachable states are not computed: one input stays small however
// large the model it declares.

#include "fuzz/FuzzInput.h"
#include "its/ITSModel.h"
#include "its/ModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runInput([&] {
    its::ITSModel model;
    its::loadModelFile(fuzz::writeInputFile(fuzz::textOf(data, size)), model, its::ModelFileKind::Specification);
    const its::State initial = model.getInitialState();
    model.getNextRel()(initial);
  });
  return 0;
}
