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

struct etf_model_t;
struct etf_parse_env_t;
struct stream_t;

// Whether a text without an init section reads: a table may lack one, a
// model to explore may not ("model has no initial state", placed at the end
// of the text).
enum etf_initial_state_t { ETF_INITIAL_STATE_OPTIONAL, ETF_INITIAL_STATE_REQUIRED };

// The model of the ETF file at path, owned by the caller (etf_model_destroy);
// the messages name the file by its path.
etf_model_t* etf_parse_file(const char* path, etf_initial_state_t initial = ETF_INITIAL_STATE_OPTIONAL);

// The model of ETF text already read, named `name` in the messages, with the
// same errors as a file.
etf_model_t* etf_parse_text(const std::string& text, const std::string& name,
                            etf_initial_state_t initial = ETF_INITIAL_STATE_OPTIONAL);

// Runs the scanner over the stream, starting the parser with `start_token`
// (TOKEN_ETF for an ETF file); the reduce actions fill env->model or
// env->expr. Closes the stream.
void etf_parse_stream(int start_token, etf_parse_env_t* env, stream_t* stream);
