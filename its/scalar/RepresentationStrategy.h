#pragma once
// How a scalar or circular set is encoded: as generated composites declared in
// the submodel of the set's type. Elements are instances of the element type;
// a group of k elements is an instance of the composite type named after the
// element type, "_" and k (all groups of one size share one type); the top
// composite carries the set's delegators, states and ring.
//
// The basic strategy puts one level of groups of a given width under the top
// (width 1: every element directly under the top); the depth-recursive one
// builds a tree whose every level has the given branching factor.
//
// Inside groups, delegated transitions are offered under the element
// transition's own name, and each side of a ring synchronization (the cur
// labels of the last element, the next labels of the first) under a label of
// its own, so that the level above reaches them whatever the set's labels.
// A group type defines each set state under the state's own name when the
// state gives every element the same label, and otherwise once per position
// of the groups of its size (name "@" first element), since groups of one
// size share their type.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "its/Labels.h"

namespace its {

class CircularSync;
class Composite;
class ITSModel;
class ScalarSet;

class RepresentationStrategy {
 public:
  virtual ~RepresentationStrategy() = default;

  // Declares the representation in the submodel (the element type is entered
  // there as a borrowed type) and answers the name of its top type. Called at
  // most once.
  virtual std::string buildRepresentation() = 0;
  // The number of elements a type of the representation holds: 1 for the
  // element type, k for a group of k; -1 for a name that belongs to no
  // representation of this set.
  virtual int getTypeSize(const std::string& typeName) const = 0;
};

class BasicStrategy : public RepresentationStrategy {
 public:
  // Shares the set, so that the representation keeps encoding this set when
  // its type takes another. width is at least 1.
  BasicStrategy(std::shared_ptr<const ScalarSet> set, ITSModel& submodel, int width);

  std::string buildRepresentation() override;
  int getTypeSize(const std::string& typeName) const override;

  // The type holding k elements: the element type for 1, else element_k.
  std::string getTypeName(int k) const;
  // The composite of k elements, element_k: the top of a set of one element
  // is such a composite too, so that the set keeps its delegators and states.
  std::string getCompositeName(int k) const;
  // The instance at position i of its composite: instanceName_i.
  std::string getInstanceName(int i) const;
  // Declares the composite of n instances, the first r of c + 1 elements and
  // the others of c; top for the top type of the representation. Groups must
  // be laid out (groupAt) before the types that hold them are built.
  void buildComposite(unsigned n, int c, int r, bool top);
  int getWidth() const { return width_; }

 protected:
  // Enters the element type into the submodel, which does not own it.
  void borrowElementType();
  int setSize() const;
  // Records that a group of size elements starts at element first.
  void groupAt(int size, int first);

  std::shared_ptr<const ScalarSet> set_;
  ITSModel& submodel_;
  int width_;

 private:
  // The label of set state under which a group starting at element first
  // takes its part of that state.
  std::string groupState(const std::string& state, int first) const;
  void addStates(Composite& composite, int n, int c, int r, bool top) const;
  // The label under which a group fires the cur (or next) side of ring.
  static std::string sideName(const CircularSync& ring, bool cur);
  // The labels an instance of size elements fires as the cur (or next) side
  // of ring: the element labels themselves, or for a group the label under
  // which it fires that side of its last (first) element.
  static Labels sideLabels(const CircularSync& ring, bool cur, int size);
  // The synchronization that fires the cur side of instance from with the
  // next side of instance to.
  void addNeighbours(Composite& composite, const CircularSync& ring, const std::string& name, int from, int fromSize,
                     int to, int toSize) const;

  // Group size -> the first elements of the groups of that size.
  std::map<int, std::set<int>> groupStarts_;
};

class DepthRecStrategy : public BasicStrategy {
 public:
  DepthRecStrategy(std::shared_ptr<const ScalarSet> set, ITSModel& submodel, int width)
      : BasicStrategy(std::move(set), submodel, width) {}

  std::string buildRepresentation() override;
  // The type of count elements with branching factor width; sizes met before
  // are not built again.
  void buildRec(int count, int width, bool top);

 private:
  // Records the groups of the tree buildRec builds for count elements from
  // element first.
  void layRec(int count, int width, int first, bool top);

  // The width of each level below is the width of the level times factor.
  double factor_ = 1.0;
};

}  // namespace its
