// The analysis against a plain transcription of the exploration: every
// value of the range tried from every node, selectors made anew from their
// text, lookups over all nodes. Both must write the same graphs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Classification.h"
#include "app/GalModelLoader.h"
#include "app/ValueAnalysis.h"
#include "app/ValueGraph.h"
#include "ddd/FixpointControl.h"
#include "ddd/SFixpoint.h"
#include "its/ITSModel.h"
#include "its/gal/GAL.h"
#include "support/KanbanGal.h"
#include "support/LevelModels.h"
#include "tests/app/TestFiles.h"

namespace {

Shom selectorOf(its::ITSModel& model, const std::string& text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return model.getInstance()->getType()->getPredicate(copy.data());
}

class PlainExploration {
 public:
  PlainExploration(its::ITSModel& model, const std::string& gamma, const std::string& variable, bool itemMode)
      : model_(model), variable_(variable), itemMode_(itemMode) {
    useful_ = computeUsefulStates(model, gamma);
    goal_ = selectorOf(model, gamma)(useful_);
    next_ = model.getNextRel();
    range_ = getValueRange(model, useful_, variable);
  }

  SDD grow(int v, const GSDD& seed) { return fixpoint(sel(v) & (next_ + GShom::id), false)(seed) * useful_; }
  Shom sel(int v) { return selectorOf(model_, variable_ + " == " + std::to_string(v)); }

  void explore(const SDD& x, int c) {
    for (int j = range_.first; j <= range_.second; ++j) {
      if (j == c) continue;
      SDD n = grow(j, sel(j)(next_(x) * useful_));
      if (n.is_empty()) continue;
      if (graph.isCovered(n)) {
        if (!graph.hasEdge(x, n)) graph.addEdge(x, n);
      } else if ((n * goal_).is_empty()) {
        graph.addNode(n, j);
        graph.addEdge(x, n);
        explore(n, j);
        graph.removeIfDeadEnd(n);
      } else if (graph.hasFinalValue(j)) {
        graph.addEdgeToFinal(j, x);
      } else {
        graph.addFinalNode(n, j);
        graph.addEdge(x, n);
        if (itemMode_) {
          explore(n, j);
          graph.removeIfDeadEnd(n);
        }
      }
    }
  }

  std::string run(bool cameraMode) {
    const SDD initial = model_.getInitialState() * useful_;
    for (int i = range_.first; i <= range_.second; ++i) {
      SDD n = grow(i, sel(i)(initial) * useful_);
      if (n.is_empty()) continue;
      if ((n * goal_).is_empty()) {
        graph.addInitialNode(n, i);
        explore(n, i);
      } else {
        graph.addInitialFinalNode(n, i);
        if (itemMode_ || cameraMode) explore(n, i);
      }
    }
    graph.simplify(itemMode_, cameraMode);
    std::ostringstream out;
    graph.printDot(out);
    return out.str();
  }

  ValueGraph graph;

 private:
  its::ITSModel& model_;
  std::string variable_;
  bool itemMode_;
  SDD useful_, goal_;
  Shom next_;
  std::pair<int, int> range_;
};

struct Model {
  std::string name;
  std::string text;
  std::string gamma;
  std::vector<std::string> variables;
};

std::vector<Model> models() {
  std::vector<Model> all{
      {"cycle",
       "gal Cycle { int x = 0; transition up [x == 0] { x = 1; } transition back [x == 1] { x = 0; } "
       "transition fin [x == 1] { x = 2; } }",
       "x == 2",
       {"x"}},
      {"sparse",
       "gal Sparse { int v = -3; int w = 0; transition a [v == -3] { v = 7; } transition b [v == 7 && w == 0] "
       "{ w = 1; v = -3; } transition c [v == 7 && w == 1] { v = 20; } transition d [v == -3 && w == 1] { v = 20; } }",
       "v == 20",
       {"v", "w"}},
      {"merge",
       "gal Merge { int a = 0; int y = 0; transition direct [y == 0 && a == 0] { y = 1; a = 1; } "
       "transition detour [y == 0 && a == 0] { y = 3; a = 2; } transition rejoin [y == 3] { y = 1; } "
       "transition finish [y == 1] { y = 2; a = 0; } }",
       "y == 2",
       {"y", "a"}},
      // In item mode a second region of x == 1 is met once x == 1 has a
      // final node: its seed misses the goal, its growth meets it.
      {"late",
       "gal Late { int x = 0; int p = 0; int g = 0; transition a [x == 0 && p == 0] { x = 1; p = 1; } "
       "transition f [x == 1 && g == 0 && p != 3] { g = 1; } transition b [x == 1 && p == 1 && g == 0] "
       "{ x = 0; p = 2; } transition c [x == 0 && p == 2] { x = 1; p = 3; } transition h [x == 1 && p == 3] "
       "{ p = 4; } }",
       "g == 1",
       {"x", "p"}},
      // `set` changes x from 0 and rewrites it from 1: a seed of x == 1 is
      // not closed under the transitions that change x.
      {"rewrite",
       "gal Rewrite { int x = 0; int y = 0; transition set [y < 2] { x = 1; y += 1; } "
       "transition clear [x == 1 && y == 2] { x = 0; y = 3; } transition done [y == 3] { x = 2; } }",
       "x == 2",
       {"x", "y"}},
      // `k` keeps x but shares p with `a`, which changes it: the seed that
      // `a` enters is not closed under `k`. `m` shares nothing with them.
      {"coupled",
       "gal Coupled { int x = 0; int p = 0; int q = 0; int r = 0; transition a [x == 0 && p == 0] { x = 1; p = 1; } "
       "transition k [p == 1 && q == 0] { q = 1; } transition m [r == 0] { r = 1; } "
       "transition b [x == 1 && q == 1] { x = 2; } }",
       "x == 2",
       {"x", "p", "r"}},
      // `trap` keeps x and leaves the useful states: the reachable states
      // are not all useful, so the images of regions are cut.
      {"trap",
       "gal Trap { int x = 0; int t = 0; int u = 0; transition a [x == 0] { x = 1; } "
       "transition trap [x == 1 && t == 0] { t = 1; } transition more [t == 0 && u < 2] { u += 1; } "
       "transition back [x == 1 && t == 0] { x = 0; } transition fin [x == 1 && t == 0 && u == 2] { x = 2; } }",
       "x == 2",
       {"x", "u"}},
      // `copy` leads from x == 0 to two values: what leaves a region is cut
      // by value after the step.
      {"copy",
       "gal Copy { int x = 0; int y = 0; transition inc [y < 2] { y += 1; } "
       "transition copy [x == 0 && y > 0] { x = y; } transition done [x > 0] { x = 3; } }",
       "x == 3",
       {"x", "y"}},
      // A transient predicate makes the step more than the sum of the
      // transitions.
      {"transient",
       "gal Transient { int pc = 0; int x = 0; transition a [pc == 0 && x < 3] { pc = 1; x += 1; } "
       "transition b [pc == 1] { pc = 2; } transition c [pc == 2] { pc = 0; } "
       "transition r [pc == 0 && x == 3] { x = 0; } TRANSIENT = pc == 1; }",
       "x == 3",
       {"x", "pc"}},
  };
  // Transitions that move several places at once, some of them the
  // variable's: the growth of a region may not lose or add any of their
  // steps.
  all.push_back({"kanban", kanbanGal(2), "pool3 == 0", {"pm0", "pout3"}});
  for (int items : {1, 2}) {
    const LevelShape shape{8, items, items};
    std::vector<std::string> vars = levelItems(shape);
    for (const std::string& c : levelCameras(shape)) vars.push_back(c);
    vars.push_back("pos");
    all.push_back({"level" + std::to_string(items), levelModel(shape), levelGoal(shape), vars});
  }
  return all;
}

// With a growth of 0 the analysis collects before every region it tries:
// whatever it still needs must be held in counted handles.
class ValueAnalysisCollecting : public testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override { set_collection_growth(GetParam()); }
  void TearDown() override { set_collection_growth(kDefaultGrowth); }
  const std::size_t kDefaultGrowth = collection_growth();
};

TEST_P(ValueAnalysisCollecting, WritesTheGraphsOfThePlainExploration) {
  const auto folder = apptest::freshFolder("analysis" + std::to_string(GetParam()));
  for (const Model& m : models()) {
    const auto galPath = folder / (m.name + ".gal");
    apptest::writeFile(galPath, m.text);
    for (int mode = 0; mode < 3; ++mode) {
      const bool item = mode == 1, camera = mode == 2;
      // The plain exploration and the analysis each get a model of their
      // own, so that neither profits from the other's memos.
      its::ITSModel plainModel;
      loadGalModel(galPath, plainModel);
      its::ITSModel model;
      loadGalModel(galPath, model);
      ValueAnalysis analysis(model, m.gamma);
      for (const std::string& v : m.variables) {
        SCOPED_TRACE(m.name + " " + v + " mode " + std::to_string(mode));
        PlainExploration plain(plainModel, m.gamma, v, item);
        const std::string expected = plain.run(camera);
        const auto dotPath = folder / "graph.txt";
        const VariableResult r = analysis.analyseVariable(v, item, camera, dotPath);
        EXPECT_TRUE(r.written);
        EXPECT_EQ(apptest::readFile(dotPath), expected);
        if (item) {
          EXPECT_EQ(r.variableClass, classifyItem(plain.graph));
        } else if (camera) {
          EXPECT_EQ(r.variableClass, classifyCamera(plain.graph));
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Growth, ValueAnalysisCollecting, testing::Values(collection_growth(), 0),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return info.param == 0 ? std::string("CollectingBeforeEveryRegion")
                                                  : std::string("DefaultCollections");
                         });

}  // namespace
