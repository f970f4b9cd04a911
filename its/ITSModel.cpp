/*
 * Keeps the declared types, the analysed instance and the analyses cached for it. Most
 * declarations build a type object and pass it to addType, which wraps it and indexes it by name;
 * borrowType bypasses that step and its ownership. Settings are read while a type is being built,
 * so they must be made before the declaration. A type must be declared before setInstance can find
 * it, and setInstanceState needs that instance.
 */
#include "its/ITSModel.h"

#include <iostream>

#include "its/TypeCacher.h"
#include "its/composite/CompositeType.h"
#include "its/divine/GALDVEType.h"
#include "its/divine/dve2GAL.h"
#include "its/divine/legacy/common/error.h"
#include "its/etf/ETFType.h"
#include "its/gal/GAL.h"
#include "its/gal/GALType.h"
#include "its/petri/TPNetType.h"
#include "its/scalar/ScalarSetType.h"

namespace its {

ITSModel::ITSModel() : reachable_(GSDD::null), predRel_(Shom::null) {}

// Ownership goes by position in types_, so borrowed entries are skipped. This body runs before the
// members are destroyed, so the GALs in ownedGals_ are still alive while the types pointing to
// them are deleted.
ITSModel::~ITSModel() {
  for (std::size_t i = 0; i < types_.size(); ++i) {
    if (borrowedTypes.count(i) == 0) delete types_[i];
  }
  delete instance_;
}

bool ITSModel::addType(Type* t) {
  if (findType(t->getName()) != nullptr) {
    std::cerr << " ITS type " << t->getName() << " already exists in model.\n";
    delete t;
    return false;
  }
  types_.push_back(new TypeCacher(t));
  typesByName_.emplace(types_.back()->getName(), types_.back());
  return true;
}

Type* ITSModel::findType(const std::string& name) const {
  const auto found = typesByName_.find(name);
  return found == typesByName_.end() ? nullptr : found->second;
}

bool ITSModel::declareGalType(const GAL* gal) {
  auto* type = new GALType(gal);
  type->setStutterOnDeadlock(stutterOnDeadlock_);
  type->setOrderStrategy(galOrderStrategy_);
  return addType(type);
}

bool ITSModel::declareGalType(std::unique_ptr<const GAL> gal) {
  // Stored first because GALType receives a bare pointer. The GAL stays here even when addType
  // refuses its name.
  ownedGals_.push_back(std::move(gal));
  return declareGalType(ownedGals_.back().get());
}

bool ITSModel::declareCompositeType(const Composite& composite) { return addType(new CompositeType(composite)); }

bool ITSModel::declareScalarSetType(const ScalarSet& set) {
  ScalarSetType* type = newScalarSetType(set, scalarStrategy_, scalarWidth_);
  // The null test comes first because addType dereferences its argument at once.
  return type != nullptr && addType(type);
}

bool ITSModel::declareCircularSetType(const CircularSet& set) {
  ScalarSetType* type = newCircularSetType(set, scalarStrategy_, scalarWidth_);
  return type != nullptr && addType(type);
}

void ITSModel::borrowType(const Type* type) {
  // Records the index that the next push_back fills: with three types present it stores 3. Taken
  // after the push it would be 4, and the destructor would delete the other model's type.
  borrowedTypes.insert(types_.size());
  // Instances hold their types as const; the type itself is a declared one of
  // its owner, shared as it is (a new variable order applies in both models).
  types_.push_back(const_cast<Type*>(type));
  // emplace leaves an existing entry alone, so a borrowed type whose name is taken is listed in
  // types_ while findType still answers the earlier one.
  typesByName_.emplace(type->getName(), types_.back());
}

bool ITSModel::declarePNetType(const PNet& net) {
  if (petriStorage_ == 1) return addType(new PNetTType<GShom>(net));
  return addType(new PNetTType<GHom>(net));
}

bool ITSModel::declareTPNetType(const PNet& net) {
  if (petriStorage_ == 1) return addType(new TPNetTType<GShom>(net));
  return addType(new TPNetTType<GHom>(net));
}

bool ITSModel::declareEtfType(const std::string& path) { return addType(new EtfType(path)); }

bool ITSModel::declareEtfType(const std::string& name, const std::string& text) {
  return addType(new EtfType(name, text));
}

const std::string& ITSModel::declareDveType(const std::string& path) {
  return declareDve(path, [&path](dve2GAL::dve2GAL& translator) { return translator.read_file(path); });
}

const std::string& ITSModel::declareDveType(const std::string& path, std::istream& text) {
  return declareDve(path, [&text](dve2GAL::dve2GAL& translator) { return translator.read_stream(text); });
}

const std::string& ITSModel::declareDve(const std::string& path, const std::function<int(dve2GAL::dve2GAL&)>& read) {
  // Static because refusals return a reference to it, which must outlive the call.
  static const std::string refused;
  // The reader's messages name the file before their own text, whose spans
  // ("line:column-line:column") say where in it.
  const divine::error_source_t source(divine::global_error_vector, path);
  // Held by a unique pointer so that a refusal or an exception on the way releases it; on success
  // the new type takes it over.
  auto translator = std::make_unique<dve2GAL::dve2GAL>(path);
  std::unique_ptr<GAL> gal;
  try {
    // A failed read has printed its messages; a half-read system is no model.
    if (read(*translator) != 0) return refused;
    translator->groupTransitions();
    gal = translator->buildGAL();
  } catch (const divine::ERR_throw_t&) {
    return refused;
  }
  auto* type = new GALDVEType(std::move(gal), std::move(translator));
  type->setStutterOnDeadlock(stutterOnDeadlock_);
  type->setOrderStrategy(galOrderStrategy_);
  if (!addType(type)) return refused;
  return types_.back()->getName();
}

void ITSModel::visitTypes(TypeVisitor* visitor) {
  for (Type* t : types_) t->visit(visitor);
}

bool ITSModel::setInstance(const std::string& typeName, const std::string& instanceName) {
  const Type* type = findType(typeName);
  if (type == nullptr) {
    std::cerr << "Unknown type " << typeName << " when treating ITSModel::setInstance." << std::endl;
    return false;
  }
  // The old instance goes only once the lookup has succeeded, so an unknown type name leaves it
  // and its analyses intact. The state label is not touched here; setInstanceState checks one
  // against the new type.
  delete instance_;
  instance_ = new Instance(instanceName, type);
  forgetAnalyses();
  return true;
}

bool ITSModel::setInstanceState(const std::string& label) {
  if (instance_ == nullptr) return false;
  for (const std::string& l : instance_->getType()->getStateLabels()) {
    if (l == label) {
      // Compared before the assignment, so choosing the current label again keeps the computed
      // analyses.
      if (label != instanceState_) forgetAnalyses();
      instanceState_ = label;
      return true;
    }
  }
  return false;
}

void ITSModel::print(std::ostream& os) const {
  for (const Type* t : types_) {
    t->print(os);
    os << "\n";
  }
  if (instance_ != nullptr) {
    const Type& type = instanceType();
    os << "// target model : \n"
       << instance_->getName() << ":" << type.getName() << " = " << instanceState_ << " ;" << std::endl;
    type.printState(type.getState(instanceState_), os, 10);
  }
}

std::ostream& operator<<(std::ostream& os, const ITSModel& model) {
  model.print(os);
  return os;
}

// An instance must have been set; print tests for one before it calls this.
const Type& ITSModel::instanceType() const { return *instance_->getType(); }

void ITSModel::forgetAnalyses() {
  reachable_ = GSDD::null;
  predRel_ = Shom::null;
}

}  // namespace its
