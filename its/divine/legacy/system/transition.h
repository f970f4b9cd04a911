#pragma once
// Abstract transition of a process.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace divine {

class system_t;

class transition_t {
 public:
  explicit transition_t(system_t* system = nullptr) : parent_system_(system) {}
  virtual ~transition_t() = default;
  transition_t(const transition_t&) = delete;
  transition_t& operator=(const transition_t&) = delete;

  virtual void set_parent_system(system_t* system) { parent_system_ = system; }
  system_t* get_parent_system() const { return parent_system_; }
  // Index in the whole system; all ones until the system adopts it.
  virtual void set_gid(std::size_t value) { gid_ = value; }
  std::size_t get_gid() const { return gid_; }
  // Index within the process; all ones until the process adopts it.
  virtual void set_lid(std::size_t value) { lid_ = value; }
  std::size_t get_lid() const { return lid_; }

  virtual std::string to_string() const = 0;
  virtual void write_stream(std::ostream& out) const = 0;
  // Re-reads the transition from text: 0 on success, else the id of the
  // error that stopped the parse.
  virtual int read_stream(std::istream& in, int64_t process_gid) = 0;
  virtual int read_string(const std::string& text, int64_t process_gid) = 0;

 protected:
  std::size_t lid_ = SIZE_MAX;
  std::size_t gid_ = SIZE_MAX;
  system_t* parent_system_;
};

}  // namespace divine
