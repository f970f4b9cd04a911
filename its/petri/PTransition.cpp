/*
 * Checks and stores the time interval and arcs of a Petri-net transition and writes the transition
 * as net text. Both mutators test their input before touching a member, so a refused call reports
 * on standard error and leaves the transition as it was.
 */
#include "its/petri/PTransition.h"

#include <iostream>

namespace its {

PTransition::PTransition(const std::string& name, const std::string& label, int visibility)
    : NamedElement(name), visibility_(visibility), label_(label) {}

// [3,-1] passes because -1 lifts the bound, while [3,2] and [0,-2] are refused.
bool PTransition::setTimeInterval(int min, int max) {
  // A negative bound leaves the time step without meaning: clocks only count up from 0.
  if (min < 0 || (min > max && max != -1)) {
    std::cerr << "Time interval [" << min << "," << max << "] of transition " << name
              << " refused: expected 0 <= min and (min <= max || max == -1)" << std::endl;
    return false;
  }
  min_ = min;
  max_ = max;
  return true;
}

bool PTransition::addArc(const Arc& arc) {
  const std::string defect = arc.defect();
  if (!defect.empty()) {
    std::cerr << "Arc " << arcTypeToString(arc.type) << " of transition " << name << " refused: " << defect
              << std::endl;
    return false;
  }
  arcs_.push_back(arc);
  return true;
}

std::ostream& PTransition::print(std::ostream& os) const {
  os << "    " << visibilityToString(visibility_) << " transition " << name << " label \"" << label_ << "\"";
  // [0,-1] prints no interval at all; [0,0] is printed as "[ 0,0 ]".
  if (!isUntimed()) {
    os << "[ " << min_ << ",";
    if (max_ == -1) {
      os << "inf";
    } else {
      os << max_;
    }
    os << " ]";
  }
  os << " {\n";
  for (const Arc& arc : arcs_) os << arc << "\n";
  return os << "    }\n";
}

std::string visibilityToString(int visibility) { return visibility == PTransition::PUBLIC ? "public" : "private"; }

std::ostream& operator<<(std::ostream& os, const PTransition& t) { return t.print(os); }

}  // namespace its
