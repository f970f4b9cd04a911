#include "its/scalar/ScalarSetType.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <set>
#include <vector>

#include "ddd/Check.h"
#include "ddd/FatalStop.h"
#include "its/ITSModel.h"
#include "its/TypeVisitor.h"
#include "its/composite/Composite.h"
#include "its/scalar/RepresentationStrategy.h"
#include "its/scalar/ScalarSet.h"

namespace its {
namespace {

// Walks the representation down to the element of a given number, gathering
// the instance names on the way. The top of a representation is always a
// generated composite, and the walk enters only groups (generated composites
// too), never the element type itself.
class InstanceNameFinder : public BasicTypeVisitor {
 public:
  InstanceNameFinder(int index, const RepresentationStrategy& strategy) : index_(index), strategy_(strategy) {}

  void visitComposite(const Composite& composite) override {
    for (const Instance& instance : composite.getInstances()) {
      const int size = strategy_.getTypeSize(instance.getType()->getName());
      // Instances of a composite element type: element 0 is reached already.
      if (size < 0) return;
      if (index_ < size) {
        path_ += instance.getName() + ".";
        if (size != 1) instance.getType()->visit(this);
        return;
      }
      index_ -= size;
    }
  }

  const std::string& path() const { return path_; }

 private:
  int index_;
  std::string path_;
  const RepresentationStrategy& strategy_;
};

// The element number at the start of part, read as "%d" reads it (leading
// blanks, a sign, digits up to the first other character); numbers beyond
// int stay at its bounds.
int elementNumber(const std::string& part, const std::string& atom) {
  if (part.empty()) return 0;
  const char* begin = part.c_str();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin) {
    fatal_stop(2,
               {"Unable to parse : " + part + " to an integer designating an instance when parsing predicate " + atom,
                "Error is fatal, failing with error code 2"});
  }
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

Labels sorted(const std::set<std::string>& labels) { return Labels(labels.begin(), labels.end()); }

// A strategy over no set (never used), then a copy of the set and the
// strategy it is encoded with.
template <typename SetType>
ScalarSetType* newSetType(const ScalarSet& set, int kind, int width) {
  // A set is encoded with instances of its element: without one there is
  // nothing to encode.
  if (set.getInstance().getType() == nullptr) {
    std::cerr << "Scalar set " << set.getName() << " has no element type: set its element before declaring it."
              << std::endl;
    return nullptr;
  }
  auto* type = new SetType();
  type->setStrategy(0, 1);
  type->setScalarSet(set);
  type->setStrategy(kind, width);
  return type;
}

}  // namespace

ScalarSetType::ScalarSetType() : submodel_(std::make_unique<ITSModel>()) {}

ScalarSetType::~ScalarSetType() = default;

void ScalarSetType::setScalarSet(const ScalarSet& set) { set_ = std::make_shared<const ScalarSet>(set); }

void ScalarSetType::setStrategy(int kind, int width) {
  if (strategy_) {
    strategy_.reset();
    representation_ = nullptr;
    submodel_ = std::make_unique<ITSModel>();
  }
  // Groups of fewer than one element do not exist.
  width = width < 1 ? 1 : width;
  if (kind == 1 || kind == 3) {
    strategy_ = std::make_unique<DepthRecStrategy>(set_, *submodel_, width);
  } else {
    strategy_ = std::make_unique<BasicStrategy>(set_, *submodel_, width);
  }
}

const Type& ScalarSetType::getRepresentationType() const {
  if (representation_ == nullptr) {
    QV_CHECK(strategy_ != nullptr);
    representation_ = submodel_->findType(strategy_->buildRepresentation());
    QV_CHECK(representation_ != nullptr);
  }
  return *representation_;
}

std::string ScalarSetType::translatePredicateAtom(const std::string& atom) const {
  const std::size_t dot = atom.find('.');
  const std::string part = atom.substr(0, dot);
  const std::string rest = dot == std::string::npos ? std::string() : atom.substr(dot + 1);
  const int element = elementNumber(part, atom);
  const Type& representation = getRepresentationType();
  InstanceNameFinder finder(element, *strategy_);
  representation.visit(&finder);
  return finder.path() + rest;
}

const std::string& ScalarSetType::getName() const { return set_->getName(); }

Labels ScalarSetType::getStateLabels() const {
  Labels labels;
  for (const auto& entry : set_->getStates()) labels.push_back(entry.first);
  return labels;
}

Labels ScalarSetType::getTransLabels() const {
  std::set<std::string> labels;
  for (const Delegator& d : set_->getDelegators()) labels.insert(d.label);
  return sorted(labels);
}

Shom ScalarSetType::getLocals() const { return getRepresentationType().getLocals(); }

Shom ScalarSetType::getSuccs(const Labels& labels) const { return getRepresentationType().getSuccs(labels); }

State ScalarSetType::getState(const std::string& label) const { return getRepresentationType().getState(label); }

State ScalarSetType::getPotential(State reachable) const { return getRepresentationType().getPotential(reachable); }

void ScalarSetType::visit(TypeVisitor* visitor) const { visitor->visitScalarSet(*set_); }

std::ostream& ScalarSetType::print(std::ostream& os) const {
  set_->print(os);
  getRepresentationType();
  os << "Encoded as a submodel :\n" << *submodel_;
  return os << std::endl;
}

int ScalarSetType::printState(State states, std::ostream& os, int limit) const {
  return getRepresentationType().printState(states, os, limit);
}

void ScalarSetType::getNamedLocals(NamedTransitions& out) const { getRepresentationType().getNamedLocals(out); }

Shom ScalarSetType::observe(Labels vars, State potential) const {
  Labels translated;
  for (const std::string& var : vars) translated.push_back(translatePredicateAtom(var));
  return getRepresentationType().observe(translated, potential);
}

Labels ScalarSetType::getVarSet() const { return {}; }

Shom ScalarSetType::getAtomicPredicate(const std::string& atom) const {
  const std::string translated = translatePredicateAtom(atom);
  // Readers may cut the text in place.
  std::vector<char> text(translated.begin(), translated.end());
  text.push_back('\0');
  return getRepresentationType().getPredicate(text.data());
}

void CircularSetType::setScalarSet(const ScalarSet& set) {
  const auto* circular = dynamic_cast<const CircularSet*>(&set);
  QV_CHECK(circular != nullptr);
  set_ = std::make_shared<const CircularSet>(*circular);
}

Labels CircularSetType::getTransLabels() const {
  std::set<std::string> labels;
  for (const Delegator& d : set_->getDelegators()) labels.insert(d.label);
  for (const CircularSync& s : static_cast<const CircularSet&>(*set_).getCircularSyncs()) labels.insert(s.label);
  return sorted(labels);
}

ScalarSetType* newScalarSetType(const ScalarSet& set, int kind, int width) {
  return newSetType<ScalarSetType>(set, kind, width);
}

ScalarSetType* newCircularSetType(const CircularSet& set, int kind, int width) {
  return newSetType<CircularSetType>(set, kind, width);
}

}  // namespace its
