#include "its/etf/etf-parser.h"

#include <cstdio>
#include <memory>
#include <string>

#include "its/etf/etf-messages.h"
#include "its/etf/etf-model.h"
#include "its/etf/ltsmin-grammar.h"
#include "its/etf/ltsmin-syntax.h"
#include "its/etf/runtime.h"
#include "its/etf/stream.h"

namespace {

// A read normally ends the process on an error. A program that reads many
// inputs in one process (a fuzzer) makes fatal stops throw instead
// (ddd/FatalStop.h); then everything the read holds is released on the way
// out: the input file, the parser, the environment and the half-built model.
struct parse_env_owner_t {
  etf_parse_env_t* env = etf_parse_env_create();
  ~parse_env_owner_t() {
    etf_model_destroy(&env->model);
    etf_parse_env_destroy(&env);
  }
};

struct parse_run_t {
  etf_parse_env_t* env;
  ~parse_run_t() {
    if (env->input != nullptr) stream_close(&env->input);
    if (env->parser != nullptr) etf_grammar_parseFree(env->parser, rt_release);
    env->parser = nullptr;
  }
};

// Reads the whole ETF input of file, which the read closes, named `name` in
// the messages.
etf_model_t* parse_input_file(std::FILE* file, const char* name, etf_initial_state_t initial) {
  stream_t* input = stream_from_input_file(file);
  parse_env_owner_t owner;
  etf_parse_env_t* env = owner.env;
  env->name = name;
  static const struct {
    const char* text;
    int token;
  } keywords[] = {{"begin", TOKEN_BEGIN}, {"end", TOKEN_END},     {"state", TOKEN_STATE}, {"edge", TOKEN_EDGE},
                  {"init", TOKEN_INIT},   {"trans", TOKEN_TRANS}, {"sort", TOKEN_SORT},   {"map", TOKEN_MAP},
                  {"*", TOKEN_STAR},      {"/", TOKEN_SLASH}};
  for (const auto& k : keywords) etf_parse_env_add_keyword(env, k.text, k.token);
  env->model = etf_model_create();
  etf_parse_stream(TOKEN_ETF, env, input);
  // The reader stands at the end of the text, where the section could be.
  if (initial == ETF_INITIAL_STATE_REQUIRED && env->model->initial_state == nullptr) {
    etf_stop_at(env, env->place, "model has no initial state");
  }
  etf_model_t* model = env->model;
  env->model = nullptr;
  return model;
}

}  // namespace

etf_model_t* etf_parse_file(const char* path, etf_initial_state_t initial) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) rt_abort(rt_format("Unable to open file ``%s''", path));
  return parse_input_file(file, path, initial);
}

etf_model_t* etf_parse_text(const std::string& text, const std::string& name, etf_initial_state_t initial) {
  // The memory stream reads the text in place, as a file would be read.
  std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (file == nullptr) rt_abort(rt_format("%s: Unable to read the ETF text of %zu bytes", name.c_str(), text.size()));
  return parse_input_file(file, name.c_str(), initial);
}

void etf_parse_stream(int start_token, etf_parse_env_t* env, stream_t* stream) {
  env->input = stream;
  const parse_run_t run{env};
  env->parser = etf_grammar_parseAlloc(rt_alloc);
  etf_grammar_parse(env->parser, start_token, {0, {}}, env);
  etf_scan(env);
}
