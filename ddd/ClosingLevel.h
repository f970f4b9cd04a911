#pragma once
// A saturation level of a DDD fixpoint as the pieces it drives see it: what
// closes a node of a variable, what closes its sons, and the memory its
// caches live in. The firings (ddd/SaturationFiring.h) and the writable nodes
// (ddd/WritableNode.h) call back into their level through this interface
// only; the level itself (ddd/Saturation.h) builds on both.

#include <memory_resource>

#include "ddd/DDD.h"
#include "ddd/Hom.h"
#include "ddd/SonsNode.h"

class ClosingLevel : public _GHom {
 public:
  // This level applied to the node of var whose sons, already closed by the
  // levels below, are sons; they are copied before anything fires, so they
  // need not outlive the firings below.
  virtual GDDD saturate_sons(int var, SonsArray sons) const = 0;
  // This level applied to d, given closed, an image of this level all of
  // whose paths d holds (a node an earlier round closed, and d what it grew
  // into): only what d adds to closed is fired and closed.
  virtual GDDD saturate_over(const GDDD& closed, const GDDD& d) const = 0;
  // The level that closes the sons of a node of var (a ClosingLevel), or the
  // identity when this level closes such a node on its own (var off the
  // order, or nothing below it to fire).
  virtual GHom below_of(int var) const = 0;
  // This level applied to rest(d): rest is applied and its image closed in
  // one descent, so that the levels between d and the variables rest touches
  // never make a node before it is closed. Made once per rest.
  virtual GHom firing(const GHom& rest) const = 0;
  // Where the level's caches, and the firings it makes, live.
  virtual std::pmr::memory_resource* memory() const = 0;

 protected:
  using _GHom::_GHom;
};

// The level h holds: h is a ClosingLevel.
inline const ClosingLevel& closing_level(const GHom& h) { return *static_cast<const ClosingLevel*>(h.node()); }
