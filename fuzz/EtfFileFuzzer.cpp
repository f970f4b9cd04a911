// ETF files: read as the tool reads them (an ETF type declared in a model),
// then the model's initial state and one step of its transition relation, so
// that every slot value and transition group the reader accepts also becomes
// a diagram.

#include "fuzz/FuzzInput.h"
#include "its/ITSModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runInput([&] {
    const std::string path = fuzz::writeInputFile(fuzz::textOf(data, size));
    its::ITSModel model;
    model.declareEtfType(path);
    model.setInstance(path, "main");
    model.setInstanceState("init");
    const its::State initial = model.getInitialState();
    model.getNextRel()(initial);
  });
  return 0;
}
