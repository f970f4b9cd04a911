#pragma once
// A model read from specification text, with access to its types, for the
// tests of composite types.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "its/ITSModel.h"
#include "its/TypeCacher.h"
#include "its/TypeVisitor.h"
#include "its/composite/Composite.h"
#include "its/composite/CompositeType.h"
#include "its/gal/parser/GALLoader.h"
#include "tests/app/TestFiles.h"

namespace comptest {

// Writes the text to a file of the running test and reads it into model.
inline void loadSpecText(const std::string& text, its::ITSModel& model) {
  static int files = 0;
  const std::filesystem::path path = apptest::testFolder() / ("composite_" + std::to_string(files++) + ".spec");
  apptest::writeFile(path, text);
  loadSpecification(path.string(), &model);
}

// The composite a composite type holds, copied out through its visit.
inline its::Composite compositeOf(const its::Type& type) {
  struct Grab : its::BasicTypeVisitor {
    its::Composite found{""};
    void visitComposite(const its::Composite& c) override { found = c; }
  } grab;
  type.visit(&grab);
  return grab.found;
}

struct SpecModel {
  explicit SpecModel(const std::string& text) { loadSpecText(text, model); }

  // The declared type (the model's memoising wrapper).
  const its::Type& type(const std::string& name) const { return *model.findType(name); }
  const its::Type& main() const { return *model.getInstance()->getType(); }
  const its::CompositeType& composite(const std::string& name) const {
    return dynamic_cast<const its::CompositeType&>(static_cast<const its::TypeCacher&>(type(name)).getConcrete());
  }

  // The states of `states` that satisfy the predicate text of the main type.
  its::State select(const std::string& predicate, const its::State& states) const {
    std::string text = predicate;
    return main().getPredicate(text.data())(states);
  }
  long double count(const std::string& predicate, const its::State& states) const {
    return select(predicate, states).count_states();
  }

  its::ITSModel model;
};

}  // namespace comptest
