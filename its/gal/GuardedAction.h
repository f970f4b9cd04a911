#pragma once
// One transition of a GAL: a guard, an action (statements run in order) and an
// optional synchronisation label ("" for a local transition). Copies clone the
// statements; the guard is shared (expressions are immutable).

#include <iosfwd>
#include <set>
#include <string>
#include <utility>

#include "its/NamedElement.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/Sequence.h"

namespace its {

class GuardedAction : public NamedElement {
 public:
  // Guard true, empty action, no label.
  explicit GuardedAction(const std::string& name);
  // The given guard, empty action, no label.
  GuardedAction(const std::string& name, const BoolExpression& guard);

  void setGuard(const BoolExpression& guard) { guard_ = guard; }
  void setLabel(const std::string& label) { label_ = label; }
  // The action becomes a deep copy of the sequence.
  void setAction(const Sequence& action) { action_ = action; }
  // The action takes over the statements of the sequence.
  void setAction(Sequence&& action) { action_ = std::move(action); }

  const BoolExpression& getGuard() const { return guard_; }
  const Sequence& getAction() const { return action_; }
  const std::string& getLabel() const { return label_; }

  // Same guard and the very same statement objects in the same order; since a
  // transition owns its statements, distinct transitions are equal only when
  // both actions are empty. Name and label are ignored.
  bool operator==(const GuardedAction& other) const;
  // Variables read by the guard or read or written by the action.
  std::set<VarName> getSupport() const;
  // GAL text of the transition, ending with a line end.
  void print(std::ostream& os) const;

 private:
  BoolExpression guard_;
  Sequence action_;
  std::string label_;
};

}  // namespace its
