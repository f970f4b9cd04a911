/*
 * Copies, indexes and prints the list of transitions that make up one system step, taking its
 * source through the virtual interface so that another kind of list can be copied too.
 */
#include "its/divine/legacy/system/dve_system_trans.h"

#include <ostream>
#include <sstream>

#include "ddd/Check.h"
#include "its/divine/legacy/system/dve_transition.h"

namespace divine {

void dve_system_trans_t::assign_from(const system_trans_t& other) {
  if (&other == this) return;
  members_.resize(other.get_count());
  // Only the pointers are copied; both lists then refer to the same transitions.
  for (std::size_t i = 0; i < members_.size(); ++i) members_[i] = other.element(i);
}

transition_t*& dve_system_trans_t::element(std::size_t i) {
  QV_CHECK(i < members_.size());
  return members_[i];
}

transition_t* dve_system_trans_t::element(std::size_t i) const {
  QV_CHECK(i < members_.size());
  return members_[i];
}

void dve_system_trans_t::write_stream(std::ostream& out) const {
  out << "<";
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const auto* t = dynamic_cast<const dve_transition_t*>(members_[i]);
    QV_CHECK(t != nullptr);
    // Index 3 of process 0 with index 1 of process 2 gives <0.3&2.1>, and an empty list gives <>.
    out << (i ? "&" : "") << t->get_process_gid() << "." << t->get_lid();
  }
  out << ">";
}

std::string dve_system_trans_t::to_string() const {
  std::ostringstream out;
  write_stream(out);
  return out.str();
}

void dve_enabled_trans_t::assign_enabled(const enabled_trans_t& other) {
  assign_from(other);
  erroneous_ = other.get_erroneous();
}

}  // namespace divine
