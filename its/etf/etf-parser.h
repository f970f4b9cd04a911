#pragma once
// Reading ETF files into an ETF model (etf-model.h).
//
// Every reading error ends the process with exit code 1 after its message on
// standard error: a file that cannot be opened, a syntax error ("syntax error
// near line L, pos P", then hints when the reader could resynchronise) and
// every semantic error of the sections. Nothing is returned on error. Where a
// fatal-stop handler throws instead (ddd/FatalStop.h), the read releases
// everything it held, its input file included, on the way out.

#include <string>

struct etf_model_t;
struct etf_parse_env_t;
struct stream_t;

// The model of the ETF file at path, owned by the caller (etf_model_destroy).
etf_model_t* etf_parse_file(const char* path);

// The model of ETF text already read, with the same errors as a file.
etf_model_t* etf_parse_text(const std::string& text);

// Runs the scanner over the stream, starting the parser with `start_token`
// (TOKEN_ETF for an ETF file); the reduce actions fill env->model or
// env->expr. Closes the stream.
void etf_parse_stream(int start_token, etf_parse_env_t* env, stream_t* stream);
