#include "its/divine/legacy/parser/dve_parse_context.h"

namespace divine {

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
