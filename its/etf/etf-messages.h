#pragma once
// How the ETF reader says what it refuses. Every message of a read begins
// with the input's name and the span it concerns (etf_place_t), as the DVE
// reader's messages do; the reader's own text follows:
//   m.etf: 8:5-8:6  Unexpected character '−' (U+2212) at line 8, pos 6
//   m.etf: 8:5-8:6  syntax error near line 8, pos 6: unexpected character '−' (U+2212), expected ...
//   m.etf: 9:1-9:2  bad slot 1 in trans entry

#include <string>
#include <vector>

#include "its/etf/ltsmin-syntax.h"

// "<name>: <first line>:<first column>-<last line>:<last column>  ".
std::string etf_place_text(const etf_parse_env_t* env, etf_place_t place);

// The span from the start of `first` to the end of `last`.
etf_place_t etf_place_join(etf_place_t first, etf_place_t last);
// The point where `place` begins: where an item missing before it belongs.
etf_place_t etf_place_start(etf_place_t place);

// Ends the read with the message placed at `place` (exit code 1, as
// rt_abort).
[[noreturn]] void etf_stop_at(const etf_parse_env_t* env, etf_place_t place, const std::string& message);

// What a text that begins no token (one byte at least) is called:
// "character '$' (U+0024)", "character '−' (U+2212)" for a whole UTF-8
// character, the code point alone for one that shows nothing ("character
// U+0000"), with its name for a carriage return and a byte order mark, and
// "byte 0xFF" for a byte that begins no UTF-8 character.
std::string etf_character_text(const char* bytes, int length);

// Writes the line for the character of the token being passed: "Unexpected
// <character> at line L, pos P", P the column just after it.
void etf_report_unexpected_character(const etf_parse_env_t* env);

// Writes the line for a syntax error at the token being passed: "syntax
// error near line L, pos P" (just after the token), what was found there and
// the tokens that could stand there instead.
void etf_report_syntax_error(const etf_parse_env_t* env, int token, const std::vector<int>& expected);
