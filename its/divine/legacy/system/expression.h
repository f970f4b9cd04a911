#pragma once
// Abstract expression of a system: what every expression kind offers.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace divine {

class system_t;

class expression_t {
 public:
  explicit expression_t(system_t* system = nullptr) : parent_system_(system) {}
  virtual ~expression_t() = default;

  virtual void set_parent_system(system_t* system) { parent_system_ = system; }
  system_t* get_parent_system() const { return parent_system_; }

  // Exchanges the complete contents of the two expressions.
  virtual void swap(expression_t& other) = 0;
  // Makes this expression a deep copy of the other.
  virtual void assign(const expression_t& other) = 0;
  virtual std::string to_string() const = 0;
  // Replace the expression by the one read from text; names resolve among
  // the process's names first (-1: global names only). 0 on success, else the
  // id of the error that stopped the parse, after its messages.
  virtual int read_string(const std::string& text, int64_t process_gid = -1) = 0;
  virtual void write_stream(std::ostream& out) const = 0;
  virtual int read_stream(std::istream& in, int64_t process_gid = -1) = 0;

 protected:
  expression_t(const expression_t&) = default;
  expression_t& operator=(const expression_t&) = default;

  system_t* parent_system_;
};

}  // namespace divine
