/*
 * Sets up and tears down the environment shared by scanner and grammar, along with the
 * backward-linked lists the grammar builds and the writing of names in escaped form. Names and
 * operators go into string indexes, and the number an index gives a text is what later calls use
 * to get it back. Operator details sit in a separate array under that same number, which an array
 * manager enlarges as operators are added. An environment has to be created before anything is
 * registered in it.
 */
#include "its/etf/ltsmin-syntax.h"

#include <cstring>

#include "its/etf/etf-sort-check.h"
#include "its/etf/ltsmin-grammar.h"
#include "its/etf/runtime.h"
#include "its/etf/stringindex.h"

// The new cell points back at the old head, so the caller must go on with the returned pointer.
// Pushing 1, 2, 3 gives a list that is walked as 3, 2, 1.
etf_list_cell* etf_list_push(etf_list_cell* list, int discriminator, int value, etf_item_kind_t kind,
                             etf_place_t place) {
  auto* cell = static_cast<etf_list_cell*>(rt_alloc(sizeof(etf_list_cell)));
  *cell = {list, discriminator, value, kind, place};
  return cell;
}

int etf_list_length(const etf_list_cell* list) {
  int length = 0;
  for (; list != nullptr; list = list->prev) ++length;
  return length;
}

void etf_list_free(etf_list_cell* list) {
  while (list != nullptr) {
    // The link lives inside the cell, so it is read before the cell is released.
    etf_list_cell* prev = list->prev;
    rt_release(list);
    list = prev;
  }
}

etf_parse_env_t* etf_parse_env_create() {
  auto* env = static_cast<etf_parse_env_t*>(rt_alloc_zeroed(sizeof(etf_parse_env_t)));
  // Zero would mean a second reading that stops at the first token, so a first reading needs its
  // own value.
  env->reading_again_to = -1;
  env->values = si_create();
  env->state_vars = si_create();
  env->edge_vars = si_create();
  env->keywords = si_create();
  env->idents = si_create();
  env->reserved = si_create();
  env->reserved_manager = array_manager_create(32);
  // The manager keeps the address of this field and writes the new pointer there on growth, so the
  // environment must stay at one place in memory.
  array_manager_add(env->reserved_manager, &env->reserved_tokens);
  env->operators = si_create();
  env->operator_manager = array_manager_create(32);
  array_manager_add(env->operator_manager, &env->operator_info);
  env->sort_check = new etf_sort_check_t;
  return env;
}

void etf_parse_env_destroy(etf_parse_env_t** env) {
  etf_parse_env_t* e = *env;
  if (e == nullptr) return;
  for (string_index_t** index :
       {&e->values, &e->state_vars, &e->edge_vars, &e->keywords, &e->idents, &e->reserved, &e->operators}) {
    si_destroy(index);
  }
  // Destroying a manager leaves the registered arrays alone, so each table is released here.
  rt_release(e->reserved_tokens);
  array_manager_destroy(&e->reserved_manager);
  rt_release(e->operator_info);
  array_manager_destroy(&e->operator_manager);
  delete e->sort_check;
  rt_release(e);
  *env = nullptr;
}

void etf_parse_env_add_keyword(etf_parse_env_t* env, const char* keyword, int token) {
  si_put_at(env->keywords, keyword, token);
}

int etf_parse_env_add_state_var(etf_parse_env_t* env, const char* name) { return si_put(env->state_vars, name); }
int etf_parse_env_add_edge_var(etf_parse_env_t* env, const char* name) { return si_put(env->edge_vars, name); }
const char* etf_parse_env_get_state_var(const etf_parse_env_t* env, int index) {
  return si_get(env->state_vars, index);
}
const char* etf_parse_env_get_edge_var(const etf_parse_env_t* env, int index) { return si_get(env->edge_vars, index); }

void etf_parse_env_add_operator(etf_parse_env_t* env, const char* text, int priority) {
  if (si_lookup(env->operators, text) >= 0 || si_lookup(env->reserved, text) >= 0) {
    rt_abort(rt_format("operator %s already exists", text));
  }
  int token = 0;
  switch (priority) {
    case 1: token = TOKEN_BIN1; break;
    case 2: token = TOKEN_BIN2; break;
    case 3: token = TOKEN_BIN3; break;
    default: rt_abort(rt_format("priority %d is not supported", priority));
  }
  const int index = si_put(env->operators, text);
  // Growth may move the table, so operator_info is read only afterwards. Index 32 is the first to
  // exceed the initial 32 elements and grows it to 64.
  array_manager_ensure(env->operator_manager, index);
  env->operator_info[index] = {token, priority};
}

const char* etf_parse_env_get_operator(const etf_parse_env_t* env, int index) { return si_get(env->operators, index); }

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void etf_print_ident(std::FILE* file, const char* text) {
  static const char* const keywords[] = {"begin", "end", "state", "edge", "init", "trans", "sort", "map"};
  for (const char* keyword : keywords) {
    if (std::strcmp(text, keyword) == 0) {
      std::fprintf(file, "\\%s", text);
      return;
    }
  }
  for (const char* p = text; *p != '\0'; ++p) {
    const bool plain = is_letter(*p) || (p != text && (is_digit(*p) || *p == '_' || *p == '\''));
    if (!plain) std::fputc('\\', file);
    std::fputc(*p, file);
  }
}
