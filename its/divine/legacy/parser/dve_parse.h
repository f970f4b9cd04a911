#pragma once
// Running one of the four DVE grammars over a stream.

#include <iosfwd>
#include <string_view>

#include "its/divine/legacy/common/error.h"

namespace divine {

class dve_parser_t;

enum class dve_grammar_t { system, process, transition, expression };

// Parses the whole stream with the grammar, calling the actions of the bound
// object. 0 when the input was accepted, 1 when the parse was abandoned after
// a syntax error, 2 when the parse stack overflowed. With the standard
// callbacks of the error vector, an error throws ERR_throw_t instead.
int dve_parse(dve_grammar_t grammar, dve_parser_t& actions, error_vector_t& errors, std::istream& in);

// For a reader that cannot start: raises the text as a fatal error on the
// global error vector and returns its id.
int dve_refuse_read(std::string_view text);

}  // namespace divine
