/*
 * Holds a system step as a list of transition pointers, and an enabled step as the same list plus
 * an error mark. Both share one virtual base, so the enabled variant copies through
 * assign_enabled().
 */
#pragma once
// System transitions of a DVE system: their members are DVE transitions,
// written as "<" process "." index within the process, separated by "&",
// ">".

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "its/divine/legacy/system/system_trans.h"

namespace divine {

class dve_system_trans_t : public virtual system_trans_t {
 public:
  void assign_from(const system_trans_t& other) override;
  std::string to_string() const override;
  void write_stream(std::ostream& out) const override;
  // Slots added by growing are null and have to be set through element() before the list is
  // printed.
  void set_count(std::size_t n) override { members_.resize(n); }
  std::size_t get_count() const override { return members_.size(); }
  transition_t*& element(std::size_t i) override;
  transition_t* element(std::size_t i) const override;

 private:
  std::vector<transition_t*> members_;
};

class dve_enabled_trans_t : public enabled_trans_t, public dve_system_trans_t {
 public:
  dve_enabled_trans_t() = default;
  // As the most derived class it constructs the virtual base itself; the contents then come from
  // assign_enabled().
  dve_enabled_trans_t(const dve_enabled_trans_t& other) : system_trans_t(), enabled_trans_t(), dve_system_trans_t() {
    assign_enabled(other);
  }
  dve_enabled_trans_t& operator=(const dve_enabled_trans_t& other) {
    assign_enabled(other);
    return *this;
  }
  void assign_enabled(const enabled_trans_t& other) override;
};

}  // namespace divine
