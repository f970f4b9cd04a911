/*
 * Holds a source span as four plain numbers, the first line and column followed by the last line
 * and column. The setter, the getter and span_text all keep that order, and the values are stored
 * as given.
 */
#pragma once
// The source span carried by expressions and transitions.

#include <cstddef>
#include <cstdint>
#include <string>

#include "its/divine/legacy/common/error.h"

namespace divine {

class dve_source_position_t {
 public:
  void get_source_pos(std::size_t& fline, std::size_t& fcol, std::size_t& lline, std::size_t& lcol) const {
    fline = first_line_;
    fcol = first_col_;
    lline = last_line_;
    lcol = last_col_;
  }
  void set_source_pos(std::size_t fline, std::size_t fcol, std::size_t lline, std::size_t lcol) {
    first_line_ = fline;
    first_col_ = fcol;
    last_line_ = lline;
    last_col_ = lcol;
  }
  // The assignment works on this base type, so an object of a derived class takes over only the
  // four positions and keeps its other fields.
  void copy_source_pos(const dve_source_position_t& other) { *this = other; }

  std::size_t get_first_line() const { return first_line_; }
  std::size_t get_first_col() const { return first_col_; }
  std::size_t get_last_line() const { return last_line_; }
  std::size_t get_last_col() const { return last_col_; }
  // The span as a message writes it before its text.
  std::string span_text() const {
    return span_to_string(static_cast<int64_t>(first_line_), static_cast<int64_t>(first_col_),
                          static_cast<int64_t>(last_line_), static_cast<int64_t>(last_col_));
  }

 private:
  // All four stay 0 until a span is set or copied in.
  std::size_t first_line_ = 0;
  std::size_t first_col_ = 0;
  std::size_t last_line_ = 0;
  std::size_t last_col_ = 0;
};

}  // namespace divine
