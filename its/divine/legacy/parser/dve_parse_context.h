#pragma once
// The state of one DVE parse, shared by the scanner and the grammar: the
// scanner instance, the action object, the error vector, and the span of the
// last syntax error (which the recovery messages repeat). Used only by the
// generated scanner and grammars and by dve_parse().

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "its/divine/legacy/common/error.h"
#include "its/divine/legacy/parser/dve_lexer.h"
#include "its/divine/legacy/parser/dve_parser.h"
#include "its/divine/legacy/parser/dve_token.h"

namespace divine {

// Thrown out of a grammar whose parse stack is full; dve_parse() reports it.
struct dve_parse_stack_full_t {};

class dve_parse_context_t {
 public:
  // Most entries the parse stack may hold.
  static constexpr std::size_t max_stack_depth = 10000;

  dve_parse_context_t(dve_parser_t& actions, error_vector_t& evect, std::istream& in)
      : act(actions), errors(evect), lexer_(in, *this) {}

  // Passes a span to the action object before a call.
  void at(const dve_location_t& span) { at(span, span); }
  void at(const dve_location_t& from, const dve_location_t& to) {
    act.mark_span_start(from.first_line, from.first_col);
    act.mark_span_end(to.last_line, to.last_col);
  }
  // The empty span just after a construct.
  void after(const dve_location_t& span) {
    act.mark_span_start(span.last_line, span.last_col);
    act.mark_span_end(span.last_line, span.last_col);
  }

  // The grammars' token source: the scanner's next token, its value and span.
  template <typename Value>
  int next_token(Value& value, dve_location_t& location, std::size_t stack_depth) {
    if (stack_depth >= max_stack_depth) throw dve_parse_stack_full_t{};
    const int code = lexer_.yylex();
    location = lexer_.location();
    if (code == T_ID)
      value.template emplace<std::string>(lexer_.name());
    else if (code == T_NAT)
      value.template emplace<int32_t>(lexer_.number());
    return code;
  }

  // The span of the last token scanned.
  const dve_location_t& token_location() const { return lexer_.location(); }

  // "<span>  <message>" as a warning, then the fatal "Parsing interrupted.".
  void report_syntax_error(const dve_location_t& location, std::string_view message);
  // "<span of the last syntax error>  <record text>" as a fatal error with the
  // record's code.
  void raise_recovery(const error_message_t& record);
  // "<span>  Unknown symbol <symbol>" as a fatal error (Unknown symbol '$').
  void fail_unknown_symbol(const dve_location_t& location, std::string_view symbol);
  void warn_long_identifier(const dve_location_t& location, std::string_view text, std::string_view kept);
  void fail_large_number(const dve_location_t& location, std::string_view digits);

  dve_parser_t& act;
  error_vector_t& errors;
  // An error was reported (seen only when the fatal callback returns).
  bool errors_seen = false;

 private:
  void append_span(const dve_location_t& location);

  dve_lexer_t lexer_;
  dve_location_t syntax_error_location_;
};

// The recovery records of the grammars.
inline constexpr error_message_t dve_err_invalid_declaration{"Invalid variable declaration", 34000, 351};
inline constexpr error_message_t dve_err_local_declarations{"Error in local declarations", 34001, 351};
inline constexpr error_message_t dve_err_assignment{"Error in local declarations", 34002, 351};
inline constexpr error_message_t dve_err_initialisation{"Error in a variable initialization", 34003, 351};
inline constexpr error_message_t dve_err_effects{"Error in declaration of list of effects", 34004, 351};
inline constexpr error_message_t dve_err_assertion{"Error in an assertion definition", 34003, 351};

}  // namespace divine
