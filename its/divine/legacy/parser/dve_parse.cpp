/*
 * Runs the chosen grammar over a stream, with one context joining scanner, actions and error
 * vector for the length of the call. An ERR_throw_t raised during a parse passes through to the
 * caller, whereas dve_refuse_read catches its own and returns the id.
 */
#include "its/divine/legacy/parser/dve_parse.h"

#include "its/divine/legacy/parser/dve_expr_grammar.hh"
#include "its/divine/legacy/parser/dve_parse_context.h"
#include "its/divine/legacy/parser/dve_process_grammar.hh"
#include "its/divine/legacy/parser/dve_system_grammar.hh"
#include "its/divine/legacy/parser/dve_trans_grammar.hh"

namespace divine {

namespace {

template <typename Grammar>
int run(dve_parse_context_t& context) {
  Grammar grammar(context);
  int result;
  try {
    result = grammar.parse();
  } catch (const dve_parse_stack_full_t&) {
    // The standard fatal callback throws out of this call, so the 2 below is returned only when a
    // replacement callback comes back.
    context.report_syntax_error(context.token_location(), "memory exhausted");
    return 2;
  }
  // When the fatal callback returns, a parse can recover from its errors and
  // still be accepted: it has failed all the same.
  if (result == 0 && (context.errors_seen || context.act.had_errors())) result = 1;
  return result;
}

}  // namespace

int dve_parse(dve_grammar_t grammar, dve_parser_t& actions, error_vector_t& errors, std::istream& in) {
  dve_parse_context_t context(actions, errors, in);
  switch (grammar) {
    case dve_grammar_t::system: return run<dve_system_grammar>(context);
    case dve_grammar_t::process: return run<dve_process_grammar>(context);
    case dve_grammar_t::transition: return run<dve_trans_grammar>(context);
    case dve_grammar_t::expression: return run<dve_expr_grammar>(context);
  }
  // Reached only when the value is none of the four enumerators.
  return 1;
}

int dve_refuse_read(std::string_view text) {
  try {
    global_error_vector << text;
    global_error_vector.raise_fatal(err_code_default);
  } catch (const ERR_throw_t& error) {
    return error.id;
  }
  // Reached when the fatal callback returns instead of throwing; the caller still gets a nonzero
  // id.
  return err_code_default.id;
}

}  // namespace divine
