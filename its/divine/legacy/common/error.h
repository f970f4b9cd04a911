#pragma once
// The message stack through which every part of the DVE reader reports.
//
// A reporter appends text to the current message (`ev << "text" << 12`) and
// raises it: a warning is printed at once on standard error and dropped; a
// fatal error prints every stacked message, empties the stack and throws
// ERR_throw_t, which the reading operations catch and turn into their result
// (the error's id). The process holds one instance, global_error_vector.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace divine {

// The thrown value of a fatal error. Catchers use only the id.
struct ERR_throw_t {
  int32_t type;
  int32_t id;
};

// The argument of the raising operations: the id first, then the type (the
// reverse of ERR_throw_t).
struct error_code_t {
  int32_t id;
  int32_t type;
};

// A constant message record (the parsers' recovery messages).
struct error_message_t {
  const char* message;
  int32_t id;
  int32_t type;
};

class error_vector_t;
using error_callback_t = void (*)(error_vector_t&, const ERR_throw_t);

// Code (1, 1): nearly every message of the reader.
inline constexpr error_code_t err_code_default{1, 1};
// Code (65134, 100): a file that cannot be opened.
inline constexpr error_code_t err_code_open{65134, 100};
// Code (1, 35500): a character that starts no token.
inline constexpr error_code_t err_code_unknown_symbol{1, 35500};

// Decimal text of an integer, as a standard output stream writes it.
std::string int_to_string(int64_t value);

// "first_line:first_col-last_line:last_col": the place in the source that a
// message names, written before its text.
std::string span_to_string(int64_t first_line, int64_t first_col, int64_t last_line, int64_t last_col);

class error_vector_t {
 public:
  error_vector_t();

  // Building the current message.
  error_vector_t& operator<<(std::string_view text);
  template <typename Int>
  requires std::is_integral_v<Int> error_vector_t& operator<<(Int value) {
    return *this << std::string_view(int_to_string(static_cast<int64_t>(value)));
  }
  const std::string& current_message() const { return current_; }

  // Push the current message with the code's id, start a new one and call the
  // fatal (warning) callback with {type, id}. With the standard fatal callback
  // raise_fatal does not return.
  void raise_fatal(const error_code_t& code);
  void raise_warning(const error_code_t& code);
  // The same with a caller-owned message, which is left empty.
  void raise_fatal(std::string& holder, int32_t type, int32_t id);
  // Push a copy of the record's text; the current message is untouched.
  void raise_fatal(const error_message_t& record);
  // Push the holder's message without any callback; the holder is left empty.
  void push(std::string& holder, int32_t id);

  void set_fatal_callback(error_callback_t callback) { fatal_callback_ = callback; }
  void set_warning_callback(error_callback_t callback) { warning_callback_ = callback; }
  void set_silent(bool value) { silent_ = value; }
  bool is_silent() const { return silent_; }
  // What is being read, printed before every message as "<source>: "; empty
  // (the default): nothing before the messages.
  void set_source(std::string source) { source_ = std::move(source); }
  const std::string& source() const { return source_; }

  // Entries, index 0 being the oldest. Every index must name an entry.
  std::size_t count() const { return entries_.size(); }
  const std::string& message(std::size_t i) const;
  const std::string& message_back() const;
  const std::string& message_front() const;
  int32_t id(std::size_t i) const;
  int32_t id_back() const;
  int32_t id_front() const;

  // Without a count the stack must not be empty; a count of 0, or one larger
  // than the number of entries, removes all of them.
  void pop_back();
  void pop_front();
  void pop_back(std::size_t n);
  void pop_front(std::size_t n);
  void erase(std::size_t i);
  // Removes the entries i to j - 2; requires i <= j - 1 <= count().
  void erase(std::size_t i, std::size_t j);

  // Printing on standard error, one line each, after the source if any;
  // nothing when silent.
  void print(std::string_view text) const;
  void print(std::size_t i) const;
  void print_back() const;
  void print_front() const;
  void print(std::string_view text, std::size_t i) const;
  void print_back(std::string_view text) const;
  void print_front(std::string_view text) const;
  void print_all_and_clear();

  // The standard callbacks.
  static void print_all_and_throw(error_vector_t& ev, const ERR_throw_t thrown);
  static void print_and_pop(error_vector_t& ev, const ERR_throw_t thrown);

 private:
  struct entry_t {
    std::string text;
    int32_t id;
  };
  std::deque<entry_t> entries_;
  std::string current_;
  error_callback_t fatal_callback_;
  error_callback_t warning_callback_;
  bool silent_ = false;
  std::string source_;
};

// While one lives, the vector's messages begin with the name of what is read;
// the source before it comes back after.
class error_source_t {
 public:
  error_source_t(error_vector_t& ev, std::string source) : ev_(ev), outer_(ev.source()) {
    ev_.set_source(std::move(source));
  }
  ~error_source_t() { ev_.set_source(std::move(outer_)); }
  error_source_t(const error_source_t&) = delete;
  error_source_t& operator=(const error_source_t&) = delete;

 private:
  error_vector_t& ev_;
  std::string outer_;
};

extern error_vector_t global_error_vector;

}  // namespace divine
