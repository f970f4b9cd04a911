#pragma once
// The source span carried by expressions and transitions.

#include <cstddef>

namespace divine {

class dve_source_position_t {
 public:
  void get_source_pos(std::size_t& fline, std::size_t& fcol, std::size_t& lline, std::size_t& lcol) const {
    fline = first_line;
    fcol = first_col;
    lline = last_line;
    lcol = last_col;
  }
  void set_source_pos(std::size_t fline, std::size_t fcol, std::size_t lline, std::size_t lcol) {
    first_line = fline;
    first_col = fcol;
    last_line = lline;
    last_col = lcol;
  }
  void copy_source_pos(const dve_source_position_t& other) { *this = other; }

  std::size_t get_first_line() const { return first_line; }
  std::size_t get_first_col() const { return first_col; }
  std::size_t get_last_line() const { return last_line; }
  std::size_t get_last_col() const { return last_col; }

 private:
  std::size_t first_line = 0;
  std::size_t first_col = 0;
  std::size_t last_line = 0;
  std::size_t last_col = 0;
};

}  // namespace divine
