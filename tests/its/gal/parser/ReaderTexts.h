#pragma once
// Reads a text with one of the GAL readers under a fixed input name, for the
// tests of what the readers write on standard error: "m.gal" for a model,
// "s.gal" for a specification, "predicate" for a predicate over a GAL g of
// the variables x and y.

#include <string>

#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

namespace its::readertest {

enum class Reader { Model, Specification, Predicate };

inline void readText(Reader reader, const std::string& text) {
  switch (reader) {
    case Reader::Model: delete loadGalText(text, "m.gal"); return;
    case Reader::Specification: {
      ITSModel model;
      loadSpecificationText(text, "s.gal", &model);
      return;
    }
    case Reader::Predicate: {
      GAL gal("g");
      gal.addVariable("x", 0);
      gal.addVariable("y", 0);
      loadPredicate(text, &gal);
      return;
    }
  }
}

}  // namespace its::readertest
