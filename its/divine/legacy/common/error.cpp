/*
 * Queues messages in order and lets two callbacks decide what becomes of them. Text gathers in
 * current_, and a raise moves it to the end of entries_ before calling the callback, which
 * therefore finds its message as the newest entry. The standard warning callback prints and
 * removes that entry, leaving older ones stacked; the standard fatal one prints the whole stack,
 * clears it and throws. The functions that read or remove entries leave current_ alone.
 */
#include "its/divine/legacy/common/error.h"

#include <iostream>

#include "ddd/Check.h"

namespace divine {

error_vector_t global_error_vector;

std::string int_to_string(int64_t value) { return std::to_string(value); }

std::string span_to_string(int64_t first_line, int64_t first_col, int64_t last_line, int64_t last_col) {
  return int_to_string(first_line) + ":" + int_to_string(first_col) + "-" + int_to_string(last_line) + ":" +
         int_to_string(last_col);
}

error_vector_t::error_vector_t() : fatal_callback_(print_all_and_throw), warning_callback_(print_and_pop) {}

error_vector_t& error_vector_t::operator<<(std::string_view text) {
  current_.append(text);
  return *this;
}

// The arguments change order here: error_code_t holds the id first, while the overload with a
// holder takes the type first. Both are int32_t, so a swap would compile.
void error_vector_t::raise_fatal(const error_code_t& code) { raise_fatal(current_, code.type, code.id); }

void error_vector_t::raise_warning(const error_code_t& code) {
  push(current_, code.id);
  warning_callback_(*this, ERR_throw_t{code.type, code.id});
}

void error_vector_t::raise_fatal(std::string& holder, int32_t type, int32_t id) {
  push(holder, id);
  fatal_callback_(*this, ERR_throw_t{type, id});
}

void error_vector_t::raise_fatal(const error_message_t& record) {
  entries_.push_back(entry_t{record.message, record.id});
  fatal_callback_(*this, ERR_throw_t{record.type, record.id});
}

void error_vector_t::push(std::string& holder, int32_t id) {
  entries_.push_back(entry_t{std::move(holder), id});
  // A moved-from string has an unspecified value, so it is cleared explicitly; the next message
  // built in the holder must start empty.
  holder.clear();
}

const std::string& error_vector_t::message(std::size_t i) const {
  QV_CHECK(i < entries_.size());
  return entries_[i].text;
}
// On an empty stack the index wraps to the largest size_t, which the bound check in message() then
// rejects.
const std::string& error_vector_t::message_back() const { return message(entries_.size() - 1); }
const std::string& error_vector_t::message_front() const { return message(0); }

int32_t error_vector_t::id(std::size_t i) const {
  QV_CHECK(i < entries_.size());
  return entries_[i].id;
}
int32_t error_vector_t::id_back() const { return id(entries_.size() - 1); }
int32_t error_vector_t::id_front() const { return id(0); }

void error_vector_t::pop_back() {
  QV_CHECK(!entries_.empty());
  entries_.pop_back();
}

void error_vector_t::pop_front() {
  QV_CHECK(!entries_.empty());
  entries_.pop_front();
}

void error_vector_t::pop_back(std::size_t n) {
  if (n == 0 || n > entries_.size()) n = entries_.size();
  entries_.erase(entries_.end() - static_cast<std::ptrdiff_t>(n), entries_.end());
}

void error_vector_t::pop_front(std::size_t n) {
  if (n == 0 || n > entries_.size()) n = entries_.size();
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
}

void error_vector_t::erase(std::size_t i) {
  QV_CHECK(i < entries_.size());
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

// The end j is one past the usual exclusive end. With five entries, erase(1, 4) removes entries 1
// and 2, erase(1, 2) removes nothing, and erase(0, 6) removes all five.
void error_vector_t::erase(std::size_t i, std::size_t j) {
  QV_CHECK(i + 1 <= j && j - 1 <= entries_.size());
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i),
                 entries_.begin() + static_cast<std::ptrdiff_t>(j - 1));
}

void error_vector_t::print(std::string_view text) const {
  if (silent_) return;
  if (!source_.empty()) std::cerr << source_ << ": ";
  std::cerr << text << std::endl;
}
void error_vector_t::print(std::size_t i) const { print(message(i)); }
void error_vector_t::print_back() const { print(message_back()); }
void error_vector_t::print_front() const { print(message_front()); }

void error_vector_t::print(std::string_view text, std::size_t i) const {
  // Silence is tested before message(i) is called, so a silent vector neither builds the string
  // nor checks the index.
  if (!silent_) print(std::string(text) + ": " + message(i));
}
void error_vector_t::print_back(std::string_view text) const { print(text, entries_.size() - 1); }
void error_vector_t::print_front(std::string_view text) const { print(text, 0); }

void error_vector_t::print_all_and_clear() {
  for (const entry_t& e : entries_) print(e.text);
  entries_.clear();
}

void error_vector_t::print_all_and_throw(error_vector_t& ev, const ERR_throw_t thrown) {
  // The stack is emptied before the throw, so whoever catches the error can start another read
  // without old messages being printed again.
  ev.print_all_and_clear();
  throw thrown;
}

void error_vector_t::print_and_pop(error_vector_t& ev, const ERR_throw_t thrown) {
  (void)thrown;
  ev.print_back();
  ev.pop_back();
}

}  // namespace divine
