// Order files for a small model, with an ETF type of two slots declared
// beside its GAL: read, and when an order is accepted, the reachable states
// under it must count as many as under the model's own.

#include <memory>
#include <sstream>
#include <string>

#include "fuzz/FuzzInput.h"
#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

namespace {

const char* const modelText = R"(gal order {
  int x = 0 ; int y = 0 ; array[2] a = (0, 0) ;
  transition t1 [ x < 2 ] { x += 1 ; a[0] = y ; }
  transition t2 [ y < 2 && x > 0 ] { y += 1 ; a[1] = x ; }
})";

const char* const etfText =
    "begin state\nx:int y:int\nend state\nbegin edge\nend edge\nbegin init\n0 0\nend init\n"
    "begin trans\n0/1 *\nend trans\n";

struct Model {
  std::unique_ptr<its::GAL> gal;
  its::ITSModel model;
  long double states;

  Model() : gal(loadGalFile(fuzz::writeInputFile(modelText))) {
    model.declareGalType(gal.get());
    model.declareEtfType("slots.etf", etfText);
    model.setInstance(gal->getName(), "main");
    model.setInstanceState("init");
    states = model.computeReachable(true).count_states();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Model* const m = new Model();
  fuzz::runInput([&] {
    std::istringstream in{std::string(fuzz::textOf(data, size))};
    if (!m->model.loadOrder(in, "order")) return;
    if (m->model.computeReachable(true).count_states() != m->states) {
      fuzz::finding("a new variable order changed the number of reachable states");
    }
  });
  return 0;
}
