#pragma once
// A system transition: the process transitions that move together in one
// step of a system (one transition, or a sending and a receiving one, each
// possibly with a transition of the property process). An enabled
// transition also says whether it was formed while an evaluation failed or
// two of its members conflict; its successor is then the error state.

#include <cstddef>
#include <iosfwd>
#include <string>

namespace divine {

class transition_t;

class system_trans_t {
 public:
  virtual ~system_trans_t() = default;

  // Count and members copied from the other record.
  virtual void assign_from(const system_trans_t& other) = 0;
  virtual std::string to_string() const = 0;
  virtual void write_stream(std::ostream& out) const = 0;
  // Makes room for exactly n members (their values unset).
  virtual void set_count(std::size_t n) = 0;
  virtual std::size_t get_count() const = 0;
  // Member i, which must be below the count.
  virtual transition_t*& element(std::size_t i) = 0;
  virtual transition_t* element(std::size_t i) const = 0;
};

class enabled_trans_t : public virtual system_trans_t {
 public:
  bool get_erroneous() const { return erroneous_; }
  void set_erroneous(bool value) { erroneous_ = value; }
  // assign_from, and the error flag.
  virtual void assign_enabled(const enabled_trans_t& other) = 0;

 protected:
  bool erroneous_ = false;
};

}  // namespace divine
