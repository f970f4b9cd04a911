#include "its/etf/etf-parser.h"

#include <cstdio>
#include <memory>
#include <string>

#include "ddd/Check.h"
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

// What a text read again to a syntax error's token found there.
struct states_found_t {
  std::vector<int> states;
};

// Sets env up to read the ETF text of `length` bytes at `text`, named `name`
// in the messages, into a new model.
void prepare(etf_parse_env_t* env, const char* text, std::size_t length, const char* name,
             const etf_value_limit_t* limit) {
  static const struct {
    const char* text;
    int token;
  } keywords[] = {{"begin", TOKEN_BEGIN}, {"end", TOKEN_END},     {"state", TOKEN_STATE}, {"edge", TOKEN_EDGE},
                  {"init", TOKEN_INIT},   {"trans", TOKEN_TRANS}, {"sort", TOKEN_SORT},   {"map", TOKEN_MAP},
                  {"*", TOKEN_STAR},      {"/", TOKEN_SLASH}};
  for (const auto& k : keywords) etf_parse_env_add_keyword(env, k.text, k.token);
  env->name = name;
  env->text = text;
  env->text_length = length;
  env->value_limit = limit;
  env->model = etf_model_create();
}

// Reads the text env was prepared with; the memory stream reads it in place,
// as a file would be read.
void read_text(etf_parse_env_t* env) {
  std::FILE* file = fmemopen(const_cast<char*>(env->text), env->text_length, "r");
  if (file == nullptr) {
    rt_abort(rt_format("%s: Unable to read the ETF text of %zu bytes", env->name, env->text_length));
  }
  etf_parse_stream(TOKEN_ETF, env, stream_from_input_file(file));
}

// The bytes of the file at path.
std::string file_text(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) rt_abort(rt_format("Unable to open file ``%s''", path));
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> owner(file, std::fclose);
  std::string text;
  char buffer[8192];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  if (std::ferror(file) != 0) rt_abort(rt_format("Unable to read file ``%s''", path));
  return text;
}

}  // namespace

etf_model_t* etf_parse_file(const char* path, etf_initial_state_t initial, const etf_value_limit_t* limit) {
  return etf_parse_text(file_text(path), path, initial, limit);
}

etf_model_t* etf_parse_text(const std::string& text, const std::string& name, etf_initial_state_t initial,
                            const etf_value_limit_t* limit) {
  parse_env_owner_t owner;
  etf_parse_env_t* env = owner.env;
  prepare(env, text.data(), text.size(), name.c_str(), limit);
  read_text(env);
  // The reader stands at the end of the text, where the section could be.
  if (initial == ETF_INITIAL_STATE_REQUIRED && env->model->initial_state == nullptr) {
    etf_stop_at(env, env->place, "model has no initial state");
  }
  etf_model_t* model = env->model;
  env->model = nullptr;
  return model;
}

void etf_parse_stream(int start_token, etf_parse_env_t* env, stream_t* stream) {
  env->input = stream;
  const parse_run_t run{env};
  env->parser = etf_grammar_parseAlloc(rt_alloc);
  etf_grammar_parse(env->parser, start_token, {0, {}}, env);
  etf_scan(env);
}

void etf_end_reading_again(const etf_parse_env_t* env) { throw states_found_t{etf_grammar_states(env->parser)}; }

std::vector<int> etf_states_before_token(const etf_parse_env_t* env) {
  if (env->text == nullptr) return etf_grammar_states(env->parser);
  parse_env_owner_t owner;
  prepare(owner.env, env->text, env->text_length, env->name, env->value_limit);
  owner.env->reading_again_to = env->passed - 1;
  std::vector<int> states;
  try {
    read_text(owner.env);
  } catch (const states_found_t& found) {
    states = found.states;
  }
  // Every token before this one reads as it did the first time, so the
  // reading reaches it.
  QV_CHECK(!states.empty());
  return states;
}
