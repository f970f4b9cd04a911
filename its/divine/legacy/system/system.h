#pragma once
// Abstract system: the operations through which the parser actions, the
// explicit-state engine and the translations reach a model. Derived classes
// inherit it virtually, so every operation gives the same answer whichever
// base interface it is called through.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

#include "its/divine/legacy/common/error.h"
#include "its/divine/legacy/common/stateallocator.h"

namespace divine {

class process_t;
class transition_t;
class process_decomposition_t;
class dve_symbol_table_t;

class system_t : public LegacyStateAllocator {
 public:
  explicit system_t(error_vector_t& evect = global_error_vector) : terr_(&evect) {}
  virtual ~system_t() = default;
  system_t(const system_t&) = delete;
  system_t& operator=(const system_t&) = delete;

  // Acceptance type of the property process, 0 without one.
  virtual int get_property_type() = 0;

  // Reading: 0 on success, else the id of the error that stopped the read
  // (65134 when a file cannot be opened), after its messages.
  virtual int read_stream(std::istream& in) = 0;
  virtual int read_file(const std::string& filename) = 0;
  virtual int read_string(const std::string& text) = 0;
  // Writing the model as source text; write_file answers false when the file
  // cannot be opened.
  virtual bool write_file(const std::string& filename) = 0;
  virtual std::ostream& write_stream(std::ostream& out) = 0;
  virtual std::string to_string() = 0;

  virtual process_t* get_property_process() = 0;
  virtual const process_t* get_property_process() const = 0;
  virtual std::size_t get_property_gid() const = 0;
  virtual void set_property_gid(std::size_t gid) = 0;
  virtual process_decomposition_t* get_property_decomposition() { return nullptr; }

  virtual std::size_t get_process_count() const = 0;
  // The index must be below the count; null when the slot holds none.
  virtual process_t* get_process(std::size_t gid) = 0;
  virtual const process_t* get_process(std::size_t gid) const = 0;
  // Transitions of the whole system, by system index.
  virtual std::size_t get_trans_count() const = 0;
  virtual transition_t* get_transition(std::size_t gid) = 0;
  virtual const transition_t* get_transition(std::size_t gid) const = 0;
  // Appends a process; the system owns it.
  virtual void add_process(std::unique_ptr<process_t> process) = 0;
  // Marks a process invalid; it stays in the list.
  virtual void remove_process(std::size_t gid) = 0;

  // The names of a DVE system, null for any other system. Virtual so that a
  // process, transition or expression reaches it without a cast across the
  // virtual base: the translation asks for it at every name it writes.
  virtual dve_symbol_table_t* get_symbol_table() const { return nullptr; }

  error_vector_t& get_error_vector() const { return *terr_; }
  // The system line names a property process.
  bool has_property() const { return with_property_; }
  void set_has_property(bool value) { with_property_ = value; }

 protected:
  error_vector_t* terr_;
  bool with_property_ = false;
};

}  // namespace divine
