#pragma once
// A homomorphism that changes nothing but the value of one variable, arc by
// arc, without looking at the rest of the path: a guard on the value, adding
// a constant, assigning a constant. Saturation applies such a step to the
// values of a node directly instead of evaluating the homomorphism per arc.

#include <optional>

class ValueEffect {
 public:
  // The variable whose arcs the homomorphism rewrites; it skips every other.
  virtual int effect_variable() const = 0;
  // The value an arc of value x takes, or nothing when the arc is dropped.
  // Throws what the homomorphism throws on that arc.
  virtual std::optional<int> effect_on(int x) const = 0;

 protected:
  ValueEffect() = default;
  ValueEffect(const ValueEffect&) = default;
  ValueEffect& operator=(const ValueEffect&) = default;
  ~ValueEffect() = default;
};
