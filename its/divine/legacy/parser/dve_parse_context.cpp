#include "its/divine/legacy/parser/dve_parse_context.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace divine {

namespace {

std::string hex_digits(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

// A character that starts no token as a message shows it: between quotes,
// followed by its code point where it cannot be seen alone (a control
// character, anything beyond ASCII); a byte that starts no UTF-8 character
// (the scanner gives the whole character when there is one) by its value.
std::string shown_symbol(std::string_view symbol) {
  const auto lead = static_cast<unsigned char>(symbol[0]);
  if (symbol.size() == 1 && lead >= 0x80) return "byte 0x" + hex_digits(lead, 2);
  const std::string quoted = "'" + std::string(symbol) + "'";
  if (lead > 0x20 && lead < 0x7F) return quoted;
  uint32_t code = symbol.size() == 1 ? lead : lead & (0x7Fu >> symbol.size());
  for (std::size_t i = 1; i < symbol.size(); ++i) code = (code << 6) | (static_cast<unsigned char>(symbol[i]) & 0x3Fu);
  return quoted + " (U+" + hex_digits(code, 4) + (code == 0xFEFF ? ", a byte order mark)" : ")");
}

}  // namespace

void dve_parse_context_t::append_span(const dve_location_t& location) {
  errors << span_to_string(location.first_line, location.first_col, location.last_line, location.last_col);
}

void dve_parse_context_t::report_syntax_error(const dve_location_t& location, std::string_view message) {
  errors_seen = true;
  append_span(location);
  errors << "  " << message;
  errors.raise_warning(err_code_default);
  syntax_error_location_ = location;
  errors << "Parsing interrupted.";
  errors.raise_fatal(err_code_default);
}

void dve_parse_context_t::raise_recovery(const error_message_t& record) {
  errors_seen = true;
  append_span(syntax_error_location_);
  errors << "  " << record.message;
  errors.raise_fatal(error_code_t{record.id, record.type});
}

void dve_parse_context_t::fail_unknown_symbol(const dve_location_t& location, std::string_view symbol) {
  errors_seen = true;
  append_span(location);
  errors << "  Unknown symbol " << shown_symbol(symbol);
  errors.raise_fatal(err_code_unknown_symbol);
}

void dve_parse_context_t::warn_long_identifier(const dve_location_t& location, std::string_view text,
                                               std::string_view kept) {
  append_span(location);
  errors << " Identifier " << text << " is longer than " << dve_max_name_length << " characters; it is cut to " << kept;
  errors.raise_warning(err_code_default);
}

void dve_parse_context_t::fail_large_number(const dve_location_t& location, std::string_view digits) {
  errors_seen = true;
  append_span(location);
  errors << " Number " << digits << " does not fit in 32 bits (the largest number is 2147483647)";
  errors.raise_fatal(err_code_default);
}

}  // namespace divine
