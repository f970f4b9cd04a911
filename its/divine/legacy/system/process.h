#pragma once
// Abstract process of a system.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace divine {

class system_t;
class transition_t;

class process_t {
 public:
  explicit process_t(system_t* system = nullptr) : parent_system_(system) {}
  virtual ~process_t() = default;
  process_t(const process_t&) = delete;
  process_t& operator=(const process_t&) = delete;

  virtual void set_parent_system(system_t* system) { parent_system_ = system; }
  system_t* get_parent_system() const { return parent_system_; }
  virtual void set_gid(std::size_t value) { gid_ = value; }
  std::size_t get_gid() const { return gid_; }

  virtual std::string to_string() const = 0;
  virtual void write_stream(std::ostream& out) const = 0;
  // By index within the process; the index must be below get_trans_count().
  virtual transition_t* get_transition(std::size_t lid) = 0;
  virtual const transition_t* get_transition(std::size_t lid) const = 0;
  virtual std::size_t get_trans_count() const = 0;
  // Adopts a transition; the process owns it.
  virtual void add_transition(std::unique_ptr<transition_t> transition) = 0;
  // Marks a transition invalid; it stays in every list.
  virtual void remove_transition(std::size_t lid) = 0;
  // Replaces the process by the one declared in the text: 0 on success, else
  // the id of the error that stopped the parse.
  virtual int read_string(const std::string& text) = 0;
  virtual int read_stream(std::istream& in) = 0;

 protected:
  system_t* parent_system_;
  std::size_t gid_ = SIZE_MAX;
};

}  // namespace divine
