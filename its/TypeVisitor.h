#pragma once
// Double dispatch over the type families: a type hands its model description
// to the visit of its family. GAL types (DVE translations included) call
// visitGAL, composite types visitComposite, Petri-net types visitPNet, scalar
// and circular set types visitScalarSet; ETF types call none.

namespace its {

class CircularSet;
class Composite;
class GAL;
class PNet;
class ScalarSet;

class TypeVisitor {
 public:
  virtual ~TypeVisitor() = default;
  virtual void visitPNet(const PNet& net) = 0;
  virtual void visitComposite(const Composite& composite) = 0;
  virtual void visitScalarSet(const ScalarSet& set) = 0;
  virtual void visitCircularSet(const CircularSet& set) = 0;
  virtual void visitGAL(const GAL& gal) = 0;
};

// A visitor that ignores every family: subclasses override only the visits
// they care about.
class BasicTypeVisitor : public TypeVisitor {
 public:
  void visitPNet(const PNet&) override {}
  void visitComposite(const Composite&) override {}
  void visitScalarSet(const ScalarSet&) override {}
  void visitCircularSet(const CircularSet&) override {}
  void visitGAL(const GAL&) override {}
};

}  // namespace its
