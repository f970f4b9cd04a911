#pragma once
// Reading ETF files into an ETF model (etf-model.h).
//
// Every reading error ends the process with exit code 1 after its message on
// standard error: a file that cannot be opened, a syntax error and every
// semantic error of the sections. The messages of a read begin with the
// input's name and the place concerned (etf-messages.h); a syntax error's
// line ("syntax error near line L, pos P: unexpected ..., expected ...") is
// followed by hints when the reader could resynchronise. Nothing is returned
// on error. Where a fatal-stop handler throws instead (ddd/FatalStop.h), the
// read releases everything it held, its input file included, on the way
// out.

#include <string>
#include <vector>

struct etf_model_t;
struct etf_parse_env_t;
struct stream_t;

// Whether a text without an init section reads: a table may lack one, a
// model to explore may not ("model has no initial state", placed at the end
// of the text).
enum etf_initial_state_t { ETF_INITIAL_STATE_OPTIONAL, ETF_INITIAL_STATE_REQUIRED };

// The largest slot value a caller can hold. A value past it in the init
// section or a trans entry is refused as it is read: the caller's line for
// it (`refusal`, given the value and the slot's name), then the reader's own,
// placed at the value. Without a limit every number is taken.
struct etf_value_limit_t {
  int largest;
  std::string (*refusal)(int value, const char* slot);
};

// The model of the ETF file at path, owned by the caller (etf_model_destroy);
// the messages name the file by its path.
etf_model_t* etf_parse_file(const char* path, etf_initial_state_t initial = ETF_INITIAL_STATE_OPTIONAL,
                            const etf_value_limit_t* limit = nullptr);

// The model of ETF text already read, named `name` in the messages, with the
// same errors as a file.
etf_model_t* etf_parse_text(const std::string& text, const std::string& name,
                            etf_initial_state_t initial = ETF_INITIAL_STATE_OPTIONAL,
                            const etf_value_limit_t* limit = nullptr);

// Runs the scanner over the stream, starting the parser with `start_token`
// (TOKEN_ETF for an ETF file); the reduce actions fill env->model or
// env->expr. Closes the stream.
void etf_parse_stream(int start_token, etf_parse_env_t* env, stream_t* stream);

// Ends a reading again of the text (env->reading_again_to) at the token it
// was for, before the parser is given it: the scanner calls it there.
[[noreturn]] void etf_end_reading_again(const etf_parse_env_t* env);

// The parser's states as the token being passed found them, before the
// reductions it called for: what a syntax error at that token tells what
// could have stood there from. Read again from the text when the reader has
// it (env->text); otherwise the states the parser is left in.
std::vector<int> etf_states_before_token(const etf_parse_env_t* env);
