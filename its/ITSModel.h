#pragma once
// The model: the declared types, the one instance whose state space is
// analysed with its initial state label, and the analyses of that instance
// (reachable states, predecessor relation, variable bounds, witness paths and
// trace replay).
//
// Every declared type is wrapped in a TypeCacher that the model owns. A GAL
// given to declareGalType is not copied: it must outlive the model.
//
// The cached reachable states and predecessor relation belong to one instance,
// one initial state label and the current variable orders: changing any of
// them forgets both.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ddd/SDD.h"
#include "ddd/SHom.h"
#include "its/Instance.h"
#include "its/Path.h"
#include "its/Type.h"

namespace dve2GAL {
class dve2GAL;
}

namespace its {

class CircularSet;
class Composite;
class GAL;
class PNet;
class ScalarSet;
class TypeVisitor;

class ITSModel {
 public:
  ITSModel();
  virtual ~ITSModel();
  ITSModel(const ITSModel&) = delete;
  ITSModel& operator=(const ITSModel&) = delete;

  // ---- Declarations: each answers whether the type was added ----

  // Takes ownership of t in every case: a type whose name is already declared
  // is reported on standard error and deleted.
  virtual bool addType(Type* t);
  // The declared type (its wrapper) of that name, or null.
  Type* findType(const std::string& name) const;
  // A GALType over gal with the model's stutter and order-strategy settings.
  bool declareGalType(const GAL* gal);
  // The same for a GAL that the model keeps until it is destroyed (the GALs
  // of specification files have no other owner).
  bool declareGalType(std::unique_ptr<const GAL> gal);
  // A CompositeType over a copy of the composite.
  bool declareCompositeType(const Composite& composite);
  // A ScalarSetType (CircularSetType) over a copy of the set, with the
  // model's scalar strategy and width.
  bool declareScalarSetType(const ScalarSet& set);
  bool declareCircularSetType(const CircularSet& set);
  // Appends a type the model does not own (a type of another model that must
  // outlive this one): found by name, never deleted.
  void borrowType(const Type* type);
  // An untimed (PNetTType) or timed (TPNetTType) Petri-net type holding a copy
  // of net: over the SDD encoding when the petriStorage setting is 1, over
  // the DDD encoding otherwise.
  virtual bool declarePNetType(const PNet& net);
  bool declareTPNetType(const PNet& net);
  // An EtfType read from the ETF file at path (named after the path). Every
  // reading error ends the process with exit code 1.
  virtual bool declareEtfType(const std::string& path);
  // An EtfType over ETF text already read, named `name`.
  bool declareEtfType(const std::string& name, const std::string& text);
  // The GAL translation of the DVE file at path, as a GALDVEType named after
  // the file (its base name without ".dve", "-" and "." replaced by "_").
  // Answers the type's name, or an empty name when the file does not read
  // (after the reader's messages, each after "<path>: ") or the name is
  // taken. An expression the translation cannot express throws
  // std::runtime_error.
  const std::string& declareDveType(const std::string& path);
  // The same for DVE text read from `text`, the type named after path.
  const std::string& declareDveType(const std::string& path, std::istream& text);
  const std::vector<Type*>& getTypes() const { return types_; }
  void visitTypes(TypeVisitor* visitor);

  // ---- Instance and initial state ----

  // An undeclared type is reported on standard error and changes nothing.
  virtual bool setInstance(const std::string& typeName, const std::string& instanceName);
  const Instance* getInstance() const { return instance_; }
  // Accepted only for a label the instance's type defines.
  bool setInstanceState(const std::string& label);
  const std::string& getInstanceState() const { return instanceState_; }

  // ---- Variable orders and the order file ----

  // Through the type's wrapper, which forgets its memos first.
  bool updatevarOrder(const std::string& typeName, const Labels& order);
  // Reads blocks "#TYPE name", one variable per line, "#END"; stops at the
  // first syntax error or refused order (types before it keep their new order).
  // Refused too: a text without blocks (nothing but empty lines), and a
  // block that the text ends before its "#END" (its names are not used).
  // Every refusal ends with a line that places it in `name`, the file read:
  // "name(line) : error : ...".
  bool loadOrder(std::istream& in, const std::string& name);
  // loadOrder over the file at path. A file that does not exist, is a folder
  // or cannot be read throws std::runtime_error("Unable to read the order
  // file <path>: <reason>").
  bool loadOrderFile(const std::string& path);
  // Writes the order file of every declared type.
  void printVarOrder(std::ostream& os) const;
  // Builds now the variable order of every declared type that has none yet,
  // which the types otherwise build on first use: a type whose variables
  // cannot be ordered (a name declared twice) stops the process here.
  void buildVarOrders() const;

  // ---- Printing ----

  // Every type's model text, then the instance and its initial states.
  void print(std::ostream& os) const;

  // ---- Reachable states and predecessor relation (an instance is required) ----

  State getInitialState() const;
  // The relation of the "elapse" label when the type has one, else GShom::id.
  Shom getElapse() const;
  // The local relation, plus the elapse step when there is one.
  virtual Shom getNextRel() const;
  // The type's named local transitions, then ("elapse", relation) when any.
  void getNamedLocals(NamedTransitions& out) const;
  // The least fixpoint of the next-state relation from the initial state,
  // computed once and kept; the first computation ends with one full garbage
  // collection.
  State computeReachable(bool canGarbage = true);
  // One step backwards, over the values the variables take in `reach`
  // (SDD::null: the reachable states, and then the relation is kept; any
  // other set drops the kept relation). Writes
  // on standard error whether the inverse of the next-state relation is exact
  // or needs an intersection with the reachable states at each step.
  Shom getPredRel(const State& reach = State(GSDD::null));

  // ---- Variable bounds ----

  // (minimum, maximum) of the values var takes in states; (1, -1) when it
  // takes none (unknown variable, empty set), after a message on standard
  // error.
  std::pair<int, int> getVariableBounds(const std::string& var, const State& states) const;

  // ---- Witness paths and trace replay ----

  // A shortest sequence of named transitions from init to toReach within
  // reach. With `precise` (or the preciseWitness setting) the states along the
  // path are narrowed to the exact ones.
  Path findPath(const State& init, const State& toReach, const State& reach, bool precise);
  void printPath(const Path& path, std::ostream& os, bool withStates) const;
  // Writes up to `limit` minimal witness paths on standard output.
  void printPaths(State init, State toReach, State reach, std::size_t limit);
  // A cycle through one state of from, within the given states.
  Path findCycle(const State& from, const State& within);
  // Fires the named transitions in order from the initial state and writes the
  // states reached (or where it failed) on standard output.
  void playPath(const Labels& path) const;
  void printSomeStates(const State& states, std::ostream& os, std::size_t limit) const;

  // ---- Settings (defaults as constructed; they apply to later declarations
  // and analyses) ----

  void setStutterOnDeadlock(bool stutter) { stutterOnDeadlock_ = stutter; }
  void setGalOrderStrategy(int strategy) { galOrderStrategy_ = strategy; }
  void setPrintLimit(int limit) { printLimit_ = limit; }
  void setPreciseWitness(bool precise) { preciseWitness_ = precise; }
  // The representation strategy kind and width of later scalar and circular
  // set declarations (its/scalar/ScalarSetType.h).
  void setScalarStrategy(int kind, int width) {
    scalarStrategy_ = kind;
    scalarWidth_ = width;
  }
  void setPetriStorage(int storage) { petriStorage_ = storage; }
  bool getStutterOnDeadlock() const { return stutterOnDeadlock_; }
  int getGalOrderStrategy() const { return galOrderStrategy_; }
  int getPrintLimit() const { return printLimit_; }
  bool getPreciseWitness() const { return preciseWitness_; }
  int getScalarStrategy() const { return scalarStrategy_; }
  int getScalarWidth() const { return scalarWidth_; }
  int getPetriStorage() const { return petriStorage_; }

  // Indices into getTypes() of the types the model does not own.
  std::set<std::uint64_t> borrowedTypes;

 private:
  const Type& instanceType() const;
  // declareDveType over the translator filled by `read` (0: read).
  const std::string& declareDve(const std::string& path, const std::function<int(dve2GAL::dve2GAL&)>& read);
  // Forgets the reachable states and the predecessor relation.
  void forgetAnalyses();
  // The layers of a backward breadth-first search from toReach until init is
  // met, nearest to init first (with includeInit, the first layer is the part
  // of init that was met); false, after a report on standard error, when a
  // layer comes out empty.
  bool backwardLayers(const State& init, const State& toReach, const Shom& pred, bool includeInit,
                      std::vector<State>& layers) const;

  std::vector<Type*> types_;
  // The first type of each name in types_: reading a specification asks for
  // a type by name for every declaration and instance.
  std::unordered_map<std::string, Type*> typesByName_;
  // Destroyed after the types that point to them.
  std::vector<std::unique_ptr<const GAL>> ownedGals_;
  Instance* instance_ = nullptr;
  SDD reachable_;
  Shom predRel_;
  std::string instanceState_;
  bool stutterOnDeadlock_ = false;
  int galOrderStrategy_ = 0;
  int printLimit_ = 10;
  bool preciseWitness_ = false;
  int scalarStrategy_ = 0;
  int scalarWidth_ = 1;
  int petriStorage_ = 1;
};

std::ostream& operator<<(std::ostream& os, const ITSModel& model);

}  // namespace its
