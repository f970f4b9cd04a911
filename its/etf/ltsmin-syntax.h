#pragma once
// What the ETF scanner and grammar share while reading: the parse
// environment (input stream, parser, name tables, line counters, the model
// being built), the tokens and their places, the list cells of the grammar's
// list symbols, the nodes of the small expression language, and the generated
// parser's entry points.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

struct array_manager_t;
struct etf_model_t;
struct stream_t;
struct string_index_t;

// A span of the input, for the messages: lines and columns count from 1, one
// column per character, and the last column is the one just after the span's
// last character (a span of no width marks a point between characters).
struct etf_place_t {
  int first_line;
  int first_column;
  int last_line;
  int last_column;
};

// What the scanner passes with each token: its value (an index or a number,
// by token) and where it stands.
struct etf_token_t {
  int value;
  etf_place_t place;
};

// The parse-level expression language (reached only through the EXPR start
// token; the ETF reader never uses it).
enum etf_expr_kind_t {
  ETF_EXPR_STATE_VAR = 0,
  ETF_EXPR_EDGE_VAR = 1,
  ETF_EXPR_NUMBER = 2,
  ETF_EXPR_VALUE = 3,
  ETF_EXPR_BINARY = 4,
  ETF_EXPR_IDENT = 6,
  ETF_EXPR_MU = 7,
  ETF_EXPR_NU = 8,
  ETF_EXPR_EXISTS = 9,
  ETF_EXPR_FORALL = 10,
};

struct etf_expr_t {
  int kind;
  // The token value: a variable, identifier, value or operator index, or a
  // number.
  int index;
  etf_expr_t* arg1;
  etf_expr_t* arg2;
};

// The token an item of a list came from, so that a section accepts only the
// items it is made of.
enum etf_item_kind_t {
  ETF_ITEM_DECL,
  ETF_ITEM_NUMBER,
  ETF_ITEM_STRING,
  ETF_ITEM_VALUE,
  ETF_ITEM_STAR,
  ETF_ITEM_PAIR,
};

// One item of a grammar list. Lists grow at the front: the head is the last
// item read, and none is the empty list.
struct etf_list_cell {
  etf_list_cell* prev;
  int discriminator;
  int value;
  etf_item_kind_t kind;
  // The tokens the item was read from.
  etf_place_t place;
};

etf_list_cell* etf_list_push(etf_list_cell* list, int discriminator, int value, etf_item_kind_t kind,
                             etf_place_t place);
int etf_list_length(const etf_list_cell* list);
void etf_list_free(etf_list_cell* list);

struct etf_value_limit_t;
struct etf_sort_check_t;

struct etf_parse_env_t {
  stream_t* input;
  void* parser;
  // Decoded bytes of every value token (index = the token's value).
  string_index_t* values;
  string_index_t* state_vars;
  string_index_t* edge_vars;
  // Index = token number.
  string_index_t* keywords;
  // Index = the IDENT token's value.
  string_index_t* idents;
  string_index_t* reserved;
  array_manager_t* reserved_manager;
  std::int64_t* reserved_tokens;
  string_index_t* operators;
  array_manager_t* operator_manager;
  struct operator_info_t {
    std::int32_t token;
    std::int32_t priority;
  } * operator_info;
  // Both counted from 0. In line mode every newline is passed as a token.
  int line;
  int linebased;
  int lpos;
  etf_model_t* model;
  // The values of the type of the map section being read.
  string_index_t* map_values;
  etf_expr_t* expr;
  // What the messages call the input (not owned; none: the messages name no
  // input).
  const char* name;
  // Where the reader stands: the span of the token being passed, at the end
  // the end of the input; and that token's text (a character that begins no
  // token for an ERROR token), valid while it is passed.
  etf_place_t place;
  const char* token_text;
  int token_length;
  // The tokens passed to the parser so far, the one being passed included.
  int passed;
  // The text read, when the reader has it whole (none: a stream read as it
  // comes). The parser may reduce before it finds a token wrong, which takes
  // from its stack the states that tell what could have stood there: a
  // syntax error reads the text again, in an environment of its own, up to
  // the token it was found at (reading_again_to, the number of tokens passed
  // before it; -1: a first reading). A text read without errors keeps no
  // state for them.
  const char* text;
  std::size_t text_length;
  int reading_again_to;
  // The largest slot value the caller holds in the init and trans sections,
  // and what it says of one past it (etf-parser.h).
  const etf_value_limit_t* value_limit;
  // The first slot value past the limit in the trans entry being read: its
  // item, the value and where it stands (none: no such value).
  const etf_list_cell* large_item;
  int large_value;
  etf_place_t large_place;
  // The numbers given to slots, edge labels and maps, for the check against
  // their sorts at the end of the text (etf-sort-check.h); the position of
  // the next item in the trans or map entry being read; the type of the sort
  // section being read.
  etf_sort_check_t* sort_check;
  int items;
  int sort_type;
};

etf_parse_env_t* etf_parse_env_create();
// Frees the environment with its indexes and tables; not the input, the
// parser, the model or the expression, which are handed on or released by
// their owners. Clears the pointer (none: nothing).
void etf_parse_env_destroy(etf_parse_env_t** env);
void etf_parse_env_add_keyword(etf_parse_env_t* env, const char* keyword, int token);
// Names in these indexes are scanned as STATE_VAR and EDGE_VAR tokens.
int etf_parse_env_add_state_var(etf_parse_env_t* env, const char* name);
int etf_parse_env_add_edge_var(etf_parse_env_t* env, const char* name);
const char* etf_parse_env_get_state_var(const etf_parse_env_t* env, int index);
const char* etf_parse_env_get_edge_var(const etf_parse_env_t* env, int index);
// Registers a binary operator of priority 1 (binds tightest), 2 or 3; any
// other priority or a known operator ends the process (exit code 1).
void etf_parse_env_add_operator(etf_parse_env_t* env, const char* text, int priority);
const char* etf_parse_env_get_operator(const etf_parse_env_t* env, int index);

// Writes text so that the scanner reads it back as the same identifier:
// keywords and characters that cannot stand in an identifier get a backslash.
void etf_print_ident(std::FILE* file, const char* text);

// The generated parser (ltsmin-grammar.y), one call per token.
void* etf_grammar_parseAlloc(void* (*allocate)(std::size_t));
void etf_grammar_parseFree(void* parser, void (*release)(void*));
void etf_grammar_parse(void* parser, int token, etf_token_t value, etf_parse_env_t* env);
// The states of the parser's stack, the bottom first.
std::vector<int> etf_grammar_states(const void* parser);
// The tokens the parser would shift from these states, after the reductions
// each calls for.
std::vector<int> etf_grammar_expected(const std::vector<int>& states);

// The generated scanner (ltsmin-lexer.l): reads env->input to its end,
// passing every token to env->parser, and finally the end of input.
void etf_scan(etf_parse_env_t* env);
