#include "its/etf/etf-parser.h"

#include <cstdio>

#include "its/etf/etf-model.h"
#include "its/etf/ltsmin-grammar.h"
#include "its/etf/ltsmin-syntax.h"
#include "its/etf/runtime.h"
#include "its/etf/stream.h"

etf_model_t* etf_parse_file(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) rt_abort(rt_format("Unable to open file ``%s''", path));
  etf_parse_env_t* env = etf_parse_env_create();
  static const struct {
    const char* text;
    int token;
  } keywords[] = {{"begin", TOKEN_BEGIN}, {"end", TOKEN_END},     {"state", TOKEN_STATE}, {"edge", TOKEN_EDGE},
                  {"init", TOKEN_INIT},   {"trans", TOKEN_TRANS}, {"sort", TOKEN_SORT},   {"map", TOKEN_MAP},
                  {"*", TOKEN_STAR},      {"/", TOKEN_SLASH}};
  for (const auto& k : keywords) etf_parse_env_add_keyword(env, k.text, k.token);
  env->model = etf_model_create();
  etf_parse_stream(TOKEN_ETF, env, stream_from_input_file(file));
  return env->model;
}

void etf_parse_stream(int start_token, etf_parse_env_t* env, stream_t* stream) {
  env->input = stream;
  env->parser = etf_grammar_parseAlloc(rt_alloc);
  etf_grammar_parse(env->parser, start_token, 0, env);
  etf_scan(env);
  stream_close(&env->input);
  etf_grammar_parseFree(env->parser, rt_release);
  env->parser = nullptr;
}
