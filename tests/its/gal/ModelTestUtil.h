#pragma once
// GAL models loaded from text into a model, and the conversions between the
// model's state sets and explicit states, for the type and model tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StateSpace.h"
#include "ddd/DDD.h"
#include "ddd/SDD.h"
#include "its/ITSModel.h"
#include "its/Ordering.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"
#include "tests/app/TestFiles.h"

namespace galtest {

// Loads GAL text through a file, as the command line does.
inline std::unique_ptr<its::GAL> loadGalText(const std::string& text) {
  static int files = 0;
  const std::filesystem::path path = apptest::testFolder() / ("model_" + std::to_string(files++) + ".gal");
  apptest::writeFile(path, text);
  return std::unique_ptr<its::GAL>(loadGalFile(path.string()));
}

// A GAL declared in a fresh model, instantiated as "main" in its "init" state.
// The GAL is declared before the model so that it outlives it.
struct LoadedModel {
  explicit LoadedModel(const std::string& text) : gal(loadGalText(text)) {
    model.declareGalType(gal.get());
    model.setInstance(gal->getName(), "main");
    model.setInstanceState("init");
  }

  const its::Type& type() const { return *model.getInstance()->getType(); }
  const its::VarOrder& order() const { return *type().getVarOrder(); }

  // The states of `states` that satisfy the predicate text.
  its::State select(const std::string& predicate, const its::State& states) const {
    std::string text = predicate;
    return type().getPredicate(text.data())(states);
  }

  // The state of a model set as values by name.
  std::vector<std::map<std::string, int>> decode(const its::State& states) const {
    std::vector<std::map<std::string, int>> out;
    if (states == GSDD::null) return out;
    const int n = static_cast<int>(order().size());
    states.for_each_path([&](std::vector<DDD::val_t>& path) {
      std::map<std::string, int> s;
      for (int k = 0; k < n; ++k) s[order().getLabel(n - 1 - k)] = path[k];
      out.push_back(s);
    });
    return out;
  }

  // Explicit states over the names of `space`, in the space's name order.
  StateSet decode(const its::State& states, const StateSpace& space) const {
    StateSet out;
    for (const auto& values : decode(states)) {
      State s;
      for (const std::string& name : space.names()) s.push_back(values.at(name));
      out.insert(s);
    }
    return out;
  }

  its::State encode(const StateSet& states, const StateSpace& space) const {
    GSDD set = GSDD::null;
    for (const State& s : states) {
      GDDD d = GDDD::one;
      for (int i = 0; i < static_cast<int>(order().size()); ++i) {
        const int at = space.indexOf(order().getLabel(i));
        d = GDDD(i, static_cast<DDD::val_t>(s[at]), d);
      }
      set = set + its::State(0, DDD(d), GSDD::one);
    }
    return set;
  }

  std::unique_ptr<its::GAL> gal;
  its::ITSModel model;
};

}  // namespace galtest
