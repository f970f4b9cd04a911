// Goal predicates over a small model: read, turned into a selector and
// applied to the model's reachable states, as the tool does with its goal.

#include <memory>
#include <string>

#include "fuzz/FuzzInput.h"
#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

namespace {

// Variables, an array and a name with dots: the names a predicate can use.
const char* const modelText = R"(gal goal {
  int x = 0 ; int y = 2 ; int p.q = 1 ; array[3] a = (0, 1, 2) ;
  transition up [ x < 3 ] { x += 1 ; a[x % 3] = y ; }
  transition swap [ x == 2 && y != 0 ] { y = a[y] ; p.q = 1 - p.q ; }
})";

struct Model {
  std::unique_ptr<its::GAL> gal;
  its::ITSModel model;
  its::State reachable;

  Model() : gal(loadGalFile(fuzz::writeInputFile(modelText))) {
    model.declareGalType(gal.get());
    model.setInstance(gal->getName(), "main");
    model.setInstanceState("init");
    reachable = model.computeReachable(true);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Model* const m = new Model();
  fuzz::runInput([&] {
    std::string text(fuzz::textOf(data, size));
    m->model.getInstance()->getType()->getPredicate(text.data())(m->reachable);
  });
  return 0;
}
