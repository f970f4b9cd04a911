#pragma once
// A Petri-net transition: a name unique in its net, a synchronisation label
// (several transitions may share one), a visibility, its arcs in order of
// addition and a discrete time interval [min, max], max -1 meaning no bound.

#include <iosfwd>
#include <string>
#include <vector>

#include "its/NamedElement.h"
#include "its/petri/Arc.h"

namespace its {

class PTransition : public NamedElement {
 public:
  // Public transitions take part in synchronisations through their label;
  // private ones (exactly 1) fire on their own.
  enum Visibility : int { PUBLIC = 0, PRIVATE = 1 };

  // No arcs, the interval [0, -1].
  PTransition(const std::string& name, const std::string& label, int visibility);

  int getVisibility() const { return visibility_; }
  const std::string& getLabel() const { return label_; }
  const std::vector<Arc>& getArcs() const { return arcs_; }
  int getMin() const { return min_; }
  int getMax() const { return max_; }

  // [0, -1]: time plays no part.
  bool isUntimed() const { return min_ == 0 && max_ == -1; }
  // [0, 0]: fires as soon as it is enabled, before any time passes.
  bool isImmediate() const { return max_ == 0; }
  // Neither untimed nor immediate: the transition needs a clock.
  bool isClocked() const { return !isUntimed() && !isImmediate(); }

  // Requires 0 <= min and (min <= max || max == -1); otherwise writes why on
  // standard error, keeps the interval and answers false.
  bool setTimeInterval(int min, int max);
  // Appends a copy of the arc. An arc without places or with an empty place
  // name is refused with a message on standard error (false).
  bool addArc(const Arc& arc);

  // "    public transition t label "l"[ 2,inf ] {", one line per arc, "    }".
  std::ostream& print(std::ostream& os) const;

 private:
  int visibility_;
  std::string label_;
  std::vector<Arc> arcs_;
  int min_ = 0;
  int max_ = -1;
};

// "public" for 0, "private" for any other value.
std::string visibilityToString(int visibility);

std::ostream& operator<<(std::ostream& os, const PTransition& t);

}  // namespace its
