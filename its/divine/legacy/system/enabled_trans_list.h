#pragma once
// The enabled system transitions of one state, as computed by an explicit
// system. Records are made by the system and kept for reuse: the list only
// grows (in steps of 2), and records past the count stay allocated.
//
// The list also tells which records belong to which process (boundary i + 1
// is the count after process i added its records) and, with a property
// process, how many property transitions were enabled.

#include <cstddef>
#include <memory>
#include <vector>

#include "its/divine/legacy/system/system_trans.h"

namespace divine {

class explicit_system_t;

class enabled_trans_list_t {
 public:
  // Room for `capacity` records at first.
  enabled_trans_list_t(explicit_system_t& system, std::size_t capacity);

  std::size_t get_count() const { return count_; }
  // Grows the list when needed; records up to n are usable.
  void set_count(std::size_t n);
  // Record i, which must be below the count.
  enabled_trans_t& operator[](std::size_t i);
  const enabled_trans_t& operator[](std::size_t i) const;
  // Appends a record (growing when needed) and returns it.
  enabled_trans_t& append();

  std::size_t get_property_count() const { return property_count_; }
  void set_property_count(std::size_t n) { property_count_ = n; }

  // Entry 0 is 0; entry i + 1 is the count after the records of process i.
  std::size_t get_boundary(std::size_t i) const;
  void set_boundary(std::size_t i, std::size_t count);

 private:
  void reserve(std::size_t needed);

  explicit_system_t& system_;
  std::vector<std::unique_ptr<enabled_trans_t>> records_;
  std::size_t count_ = 0;
  std::size_t property_count_ = 0;
  std::vector<std::size_t> boundaries_;
};

}  // namespace divine
