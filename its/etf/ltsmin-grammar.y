// The ETF grammar, a push parser: the scanner (ltsmin-lexer.l) hands it one
// token at a time and the reduce actions fill the model being built.
//
// Line mode: trans and map sections are line based, so the actions that open
// them switch the scanner to passing newlines as END_OF_LINE, and the rule
// `end ::= END` switches it back. A rule is reduced only when the token after
// it arrives, so "end" must be followed on its own line by "trans" or "map":
// a newline in between is passed as END_OF_LINE and is a syntax error.
//
// Every token carries its span (etf_token_t), and so does every list item:
// a refused item is named where it stands, a missing one where it belongs
// (etf-messages.h).

%include {
#include <cstdio>
#include <map>
#include <vector>

#include "ddd/Check.h"
#include "ddd/FatalStop.h"
#include "its/etf/etf-messages.h"
#include "its/etf/etf-model.h"
#include "its/etf/etf-parser.h"
#include "its/etf/etf-sort-check.h"
#include "its/etf/lts-type.h"
#include "its/etf/ltsmin-syntax.h"
#include "its/etf/runtime.h"
#include "its/etf/stringindex.h"

namespace {

const char* ident_text(etf_parse_env_t* env, int index) { return si_get(env->idents, index); }

int state_length(etf_parse_env_t* env) { return lts_type_get_state_length(env->model->signature); }

int edge_label_count(etf_parse_env_t* env) { return lts_type_get_edge_label_count(env->model->signature); }

// The bytes of a value token, put into the value index of a type.
int put_value(etf_parse_env_t* env, string_index_t* type_values, int token_value) {
  int length = 0;
  const char* bytes = si_get_chunk(env->values, token_value, &length);
  return si_put_chunk(type_values, bytes, length);
}

// A new expression node.
etf_expr_t* expr_node(int kind, int index, etf_expr_t* arg1 = nullptr, etf_expr_t* arg2 = nullptr) {
  auto* e = static_cast<etf_expr_t*>(rt_alloc_zeroed(sizeof(etf_expr_t)));
  *e = {kind, index, arg1, arg2};
  return e;
}

// Item `index` (in the order read) of a list of `length` items.
const etf_list_cell* list_item(const etf_list_cell* list, int length, int index) {
  for (int i = length - 1; i > index; --i) list = list->prev;
  return list;
}

// Where a list of `length` items is refused when `wanted` belong: at the
// first item too many, or where the first one missing belongs, before `next`
// (what came in its place).
etf_place_t misfit_place(const etf_list_cell* list, int length, int wanted, etf_place_t next) {
  return length > wanted ? list_item(list, length, wanted)->place : etf_place_start(next);
}

// Whether a slot value is past the largest the caller holds.
bool too_large(const etf_parse_env_t* env, int value) {
  return env->value_limit != nullptr && value > env->value_limit->largest;
}

// Refuses value `value` of slot `slot`, read at `place`: the caller's line,
// then the reader's.
[[noreturn]] void stop_large_value(const etf_parse_env_t* env, int value, int slot, etf_place_t place) {
  const char* name = lts_type_get_state_name(env->model->signature, slot);
  if (name == nullptr) name = "";
  fatal_stop(1, {env->value_limit->refusal(value, name),
                 etf_place_text(env, place) + rt_format("value %d of slot %s is past %d, the largest a slot holds",
                                                        value, name, env->value_limit->largest)});
}

// The position (in the order read) of `item` in a list of `length` items.
int list_position(const etf_list_cell* list, int length, const etf_list_cell* item) {
  int i = length - 1;
  for (; list != item; list = list->prev) --i;
  return i;
}

// Walks a declaration list from its head (the last declaration) down; each
// cell holds the IDENT values of the name and of the type.
template <typename Apply>
void for_each_declaration(etf_list_cell* list, int count, Apply apply) {
  for (int i = count - 1; list != nullptr; list = list->prev, --i) apply(i, list->discriminator, list->value);
}

// Two slots of one name: predicates, orders and printed states find a slot by
// its name, so the second declaration is refused where it stands.
void refuse_repeated_slot_names(etf_parse_env_t* env, const etf_list_cell* list) {
  std::vector<const etf_list_cell*> declared;
  for (; list != nullptr; list = list->prev) declared.push_back(list);
  std::map<int, etf_place_t> first;
  for (auto it = declared.rbegin(); it != declared.rend(); ++it) {
    const etf_list_cell* cell = *it;
    const auto [seen, added] = first.emplace(cell->discriminator, cell->place);
    if (added) continue;
    etf_stop_at(env, cell->place,
                rt_format("state slot %s declared twice (first at %d:%d-%d:%d): the slots of a state take different "
                          "names",
                          ident_text(env, cell->discriminator), seen->second.first_line, seen->second.first_column,
                          seen->second.last_line, seen->second.last_column));
  }
}

// Refuses the first number, in the order of the text, past the sort of the
// slot, edge label or map it was given to; every sort is known only now.
void refuse_values_past_sorts(const etf_parse_env_t* env) {
  etf_sort_misfit_t misfit{};
  const etf_sort_check_t* check = env->sort_check;
  if (!etf_sort_check_find(check, env->model, &misfit)) return;
  const lts_type_t* signature = env->model->signature;
  const char* owner = nullptr;
  const char* name = nullptr;
  if (misfit.channel < check->slots) {
    owner = "slot", name = lts_type_get_state_name(signature, misfit.channel);
  } else if (misfit.channel < check->slots + check->edge_labels) {
    owner = "edge label", name = lts_type_get_edge_label_name(signature, misfit.channel - check->slots);
  } else {
    owner = "map", name = env->model->label_names[misfit.channel - check->slots - check->edge_labels];
  }
  etf_stop_at(env, misfit.place,
              rt_format("value %d of %s %s is not a value of sort %s, which has %d (0 to %d)", misfit.value, owner,
                        name == nullptr ? "" : name, env->model->type_names[misfit.type], misfit.count,
                        misfit.count - 1));
}

// One transition line: per slot "*" or source "/" target, then per edge label
// a number or a value. Every line of a group must use the same slots, since
// the group is applied to exactly the slots its first line uses. `end` is the
// line's end.
void add_transition(etf_parse_env_t* env, etf_relation_t* group, const etf_list_cell* list, etf_place_t end) {
  const int n = state_length(env);
  const int e = edge_label_count(env);
  const int length = etf_list_length(list);
  if (length == 0) return;
  // The slot holding the first value past the limit, if any: refused unless
  // a mistake stands before it.
  int large = env->large_item == nullptr ? -1 : list_position(list, length, env->large_item);
  if (large >= n) large = -1;
  const auto stop_large_before = [&](int position) {
    if (large >= 0 && large < position) stop_large_value(env, env->large_value, large, env->large_place);
  };
  if (length != n + e) {
    stop_large_before(length);
    etf_stop_at(env, misfit_place(list, length, n + e, end), rt_format("bad length in trans entry: %d", length));
  }
  std::vector<int> sources(n), targets(n), labels(e + 1);
  // The first item refused, in the order read.
  const etf_list_cell* refused = nullptr;
  int refused_index = 0;
  int i = length - 1;
  for (const etf_list_cell* cell = list; cell != nullptr; cell = cell->prev, --i) {
    if (i >= n) {
      const int k = i - n;
      if (cell->kind == ETF_ITEM_VALUE) {
        const int type = lts_type_get_edge_label_typeno(env->model->signature, k);
        QV_CHECK(type >= 0);
        labels[k] = put_value(env, env->model->type_values[type], cell->value);
      } else if (cell->kind == ETF_ITEM_NUMBER) {
        labels[k] = cell->value;
      } else {
        refused = cell, refused_index = i;
      }
    } else if (cell->kind == ETF_ITEM_STAR || cell->kind == ETF_ITEM_PAIR) {
      sources[i] = cell->discriminator;
      targets[i] = cell->value;
    } else {
      refused = cell, refused_index = i;
    }
  }
  if (refused != nullptr) {
    stop_large_before(refused_index);
    etf_stop_at(env, refused->place,
                refused_index >= n ? rt_format("bad edge label %d in trans entry", refused_index - n)
                                   : rt_format("bad slot %d in trans entry", refused_index));
  }
  if (etf_relation_count(group) > 0) {
    std::vector<int> first_sources(n), first_targets(n), first_labels(e + 1);
    etf_relation_reset(group);
    etf_relation_next(group, first_sources.data(), first_targets.data(), first_labels.data());
    for (int s = 0; s < n; ++s) {
      if ((first_sources[s] == 0) != (sources[s] == 0)) {
        stop_large_before(s);
        etf_stop_at(env, list_item(list, length, s)->place, "inconsistent trans section");
      }
    }
  }
  stop_large_before(n);
  etf_relation_add(group, sources.data(), targets.data(), labels.data());
}

}  // namespace
}

%name etf_grammar_parse
%token_prefix TOKEN_
%token_type { etf_token_t }
%extra_argument { etf_parse_env_t* env }
%stack_size 100
%start_symbol input

// Token numbers, in this order from 1 (the scanner's keyword table relies on
// them).
%token ETF ERROR BEGIN STATE END EDGE INIT NUMBER STRING IDENT COLON SORT VALUE TRANS MAP END_OF_LINE STAR SLASH
  EXPR QUANTIFIER BIN3 BIN2 BIN1 LPAR RPAR STATE_VAR EDGE_VAR MU_SYM DOT NU_SYM EXISTS_SYM ALL_SYM IF THEN.

// The bodies of binders extend as far right as they can; BIN1 binds tightest.
%nonassoc MU_SYM NU_SYM EXISTS_SYM ALL_SYM IF.
%left BIN3.
%left BIN2.
%left BIN1.

%syntax_error {
  (void)yyminor;
  etf_report_syntax_error(env, yymajor, etf_grammar_expected(etf_states_before_token(env)));
}
%parse_failure { fatal_stop(1, {}); }
%stack_overflow { etf_stop_at(env, env->place, "stack overflow"); }

%type decl_list { etf_list_cell* }
%destructor decl_list { etf_list_free($$); }
%type valref_list { etf_list_cell* }
%destructor valref_list { etf_list_free($$); }
%type map_entry { etf_list_cell* }
%destructor map_entry { etf_list_free($$); }
%type step_list { etf_list_cell* }
%destructor step_list { etf_list_free($$); }
%type trans_list { etf_relation_t* }
%destructor trans_list { etf_relation_destroy(&$$); }
%type map_list { etf_map_t* }
%destructor map_list { etf_map_destroy(&$$); }
%type sort_list { string_index_t* }
%type value { etf_token_t }
%type expr { etf_expr_t* }
%destructor expr {
  (void)$$;
  etf_stop_at(env, env->place, "Expressions are not supposed to be destroyed.");
}

input ::= ETF etf_spec. {
  refuse_values_past_sorts(env);
  etf_model_t* model = env->model;
  lts_type_set_state_label_count(model->signature, model->map_count);
  for (int i = 0; i < model->map_count; ++i) {
    lts_type_set_state_label_name(model->signature, i, model->label_names[i]);
    lts_type_set_state_label_type(model->signature, i, model->label_types[i]);
  }
}
input ::= ERROR. { std::fprintf(stderr, "The error token is meant to give the lexer a way of passing the error.\n"); }

etf_spec ::= state_section edge_section.
etf_spec ::= etf_spec init_section.
etf_spec ::= etf_spec trans_section.
etf_spec ::= etf_spec map_section.
etf_spec ::= etf_spec sort_section.
etf_spec ::= error. {
  fatal_stop(1, {"ETF syntax has changed. Possible causes for syntax errors are:",
                 " - keywords must be escaped when used as identifiers e.g. \\state",
                 " - every variable name and type must be defined (don't use \"_\")",
                 " - you can escape illegal identifier characters with '\\'"});
}

state_section ::= BEGIN STATE decl_list(L) END(E) STATE. {
  const int n = etf_list_length(L);
  if (n == 0) etf_stop_at(env, etf_place_start(E.place), "state vector length must be at least 1");
  refuse_repeated_slot_names(env, L);
  lts_type_t* signature = env->model->signature;
  lts_type_set_state_length(signature, n);
  for_each_declaration(L, n, [&](int i, int name, int type) {
    if (name >= 0) lts_type_set_state_name(signature, i, ident_text(env, name));
    if (type >= 0) lts_type_set_state_typeno(signature, i, etf_model_add_type(env->model, ident_text(env, type)));
  });
  etf_list_free(L);
}

edge_section ::= BEGIN EDGE decl_list(L) END EDGE. {
  const int n = etf_list_length(L);
  lts_type_t* signature = env->model->signature;
  lts_type_set_edge_label_count(signature, n);
  for_each_declaration(L, n, [&](int i, int name, int type) {
    if (name >= 0) lts_type_set_edge_label_name(signature, i, ident_text(env, name));
    if (type >= 0) lts_type_set_edge_label_typeno(signature, i, etf_model_add_type(env->model, ident_text(env, type)));
  });
  etf_list_free(L);
  etf_sort_check_open(env->sort_check, state_length(env), n);
}

init_section ::= BEGIN(B) INIT(I) valref_list(L) END(E) INIT. {
  const int n = state_length(env);
  const int length = etf_list_length(L);
  // A number past the limit stands before the first item too many or
  // missing.
  const etf_list_cell* large = nullptr;
  int large_slot = 0;
  int position = length - 1;
  for (const etf_list_cell* cell = L; cell != nullptr; cell = cell->prev, --position) {
    if (position < n && cell->kind == ETF_ITEM_NUMBER && too_large(env, cell->value)) large = cell, large_slot = position;
  }
  if (large != nullptr) stop_large_value(env, large->value, large_slot, large->place);
  if (length != n) {
    etf_stop_at(env, misfit_place(L, length, n, E.place),
                rt_format("incorrect length of initial state: %d instead of %d.", length, n));
  }
  etf_model_t* model = env->model;
  if (model->initial_state != nullptr) etf_stop_at(env, etf_place_join(B.place, I.place), "more than one init section");
  model->initial_state = static_cast<int*>(rt_alloc(sizeof(int) * static_cast<std::size_t>(n)));
  int i = n - 1;
  for (const etf_list_cell* cell = L; cell != nullptr; cell = cell->prev, --i) {
    if (cell->discriminator == 1) {
      model->initial_state[i] = cell->value;
      etf_sort_check_note(env->sort_check, i, cell->value, cell->place);
    } else if (cell->discriminator == 0) {
      const int type = lts_type_get_state_typeno(model->signature, i);
      QV_CHECK(type >= 0);
      model->initial_state[i] = si_put(model->type_values[type], ident_text(env, cell->value));
      if (too_large(env, model->initial_state[i])) stop_large_value(env, model->initial_state[i], i, cell->place);
    } else {
      etf_stop_at(env, cell->place, rt_format("unknown discriminator %d", cell->discriminator));
    }
  }
  etf_list_free(L);
}

valref_list(A) ::= . { A = nullptr; }
valref_list(A) ::= valref_list(L) NUMBER(N). { A = etf_list_push(L, 1, N.value, ETF_ITEM_NUMBER, N.place); }
valref_list(A) ::= valref_list(L) STRING(S). { A = etf_list_push(L, 0, S.value, ETF_ITEM_STRING, S.place); }

decl_list(A) ::= . { A = nullptr; }
decl_list(A) ::= decl_list(L) IDENT(N) COLON IDENT(T). {
  A = etf_list_push(L, N.value, T.value, ETF_ITEM_DECL, etf_place_join(N.place, T.place));
}

sort_section ::= BEGIN SORT sort_list(S) END SORT. {
  if (si_count(S) > 0) etf_sort_check_sorted(env->sort_check, env->sort_type);
}

sort_list(A) ::= IDENT(T). {
  const int type = etf_model_add_type(env->model, ident_text(env, T.value));
  A = env->model->type_values[type];
  env->sort_type = type;
  if (si_count(A) != 0) etf_stop_at(env, T.place, rt_format("sort %s not empty", env->model->type_names[type]));
}
// Each value takes the index of its position in the section: a value listed
// twice would have two.
sort_list(A) ::= sort_list(S) VALUE(V). {
  const int count = si_count(S);
  if (put_value(env, S, V.value) != count) etf_stop_at(env, V.place, "non-sequential index");
  A = S;
}

trans_section ::= BEGIN TRANS trans_list(R) end TRANS. {
  if (etf_relation_count(R) > 0) {
    etf_model_add_group(env->model, R);
  } else {
    etf_relation_destroy(&R);
  }
}

end ::= END. { env->linebased = 0; }

map_section ::= BEGIN MAP map_list(M) end MAP. {
  etf_model_t* model = env->model;
  model->maps[model->map_count++] = M;
  env->map_values = nullptr;
  env->linebased = 0;
}

map_list(A) ::= IDENT(N) COLON IDENT(T). {
  etf_model_t* model = env->model;
  const int type = etf_model_add_type(model, ident_text(env, T.value));
  array_manager_ensure(model->map_manager, model->map_count);
  model->label_names[model->map_count] = rt_strdup(ident_text(env, N.value));
  model->label_types[model->map_count] = rt_strdup(ident_text(env, T.value));
  A = etf_map_create(state_length(env));
  env->linebased = 1;
  env->map_values = model->type_values[type];
  etf_sort_check_open_map(env->sort_check, type);
}
map_list(A) ::= map_list(M) END_OF_LINE. { A = M; }
map_list(A) ::= map_list(M) map_entry(L) value(V) END_OF_LINE. {
  const int n = state_length(env);
  const int length = etf_list_length(L);
  if (length != n) etf_stop_at(env, misfit_place(L, length, n, V.place), "bad state length in map entry");
  std::vector<int> pattern(n);
  int i = n - 1;
  for (const etf_list_cell* cell = L; cell != nullptr; cell = cell->prev, --i) pattern[i] = cell->discriminator;
  etf_map_add(M, pattern.data(), V.value);
  etf_list_free(L);
  A = M;
}

map_entry(A) ::= . {
  A = nullptr;
  env->items = 0;
}
map_entry(A) ::= map_entry(L) NUMBER(N). {
  A = etf_list_push(L, N.value + 1, 0, ETF_ITEM_NUMBER, N.place);
  const int slot = env->items++;
  if (slot < env->sort_check->slots) etf_sort_check_note(env->sort_check, slot, N.value, N.place);
}
map_entry(A) ::= map_entry(L) STAR(S). {
  A = etf_list_push(L, 0, 0, ETF_ITEM_STAR, S.place);
  ++env->items;
}

value(A) ::= NUMBER(N). {
  A = N;
  const etf_sort_check_t* check = env->sort_check;
  etf_sort_check_note(env->sort_check, check->slots + check->edge_labels + env->model->map_count, N.value, N.place);
}
value(A) ::= VALUE(V). { A = {put_value(env, env->map_values, V.value), V.place}; }

trans_list(A) ::= . {
  A = etf_relation_create(state_length(env), edge_label_count(env));
  env->linebased = 1;
}
trans_list(A) ::= trans_list(R) step_list(L) END_OF_LINE(E). {
  add_transition(env, R, L, E.place);
  etf_list_free(L);
  A = R;
}

step_list(A) ::= . {
  A = nullptr;
  env->items = 0;
}
step_list(A) ::= step_list(L) STAR(S). {
  A = etf_list_push(L, 0, 0, ETF_ITEM_STAR, S.place);
  ++env->items;
}
step_list(A) ::= step_list(L) NUMBER(S) SLASH NUMBER(T). {
  A = etf_list_push(L, S.value + 1, T.value + 1, ETF_ITEM_PAIR, etf_place_join(S.place, T.place));
  const int slot = env->items++;
  if (slot < env->sort_check->slots) {
    etf_sort_check_note(env->sort_check, slot, S.value, S.place);
    etf_sort_check_note(env->sort_check, slot, T.value, T.place);
  }
  // Kept for the end of the entry, which knows the item's slot.
  if (env->large_item == nullptr && (too_large(env, S.value) || too_large(env, T.value))) {
    const etf_token_t& value = too_large(env, S.value) ? S : T;
    env->large_item = A;
    env->large_value = value.value;
    env->large_place = value.place;
  }
}
// A number past the slots is an edge label's: its channel is its position.
step_list(A) ::= step_list(L) NUMBER(N). {
  A = etf_list_push(L, 1, N.value, ETF_ITEM_NUMBER, N.place);
  const etf_sort_check_t* check = env->sort_check;
  const int position = env->items++;
  if (position >= check->slots && position < check->slots + check->edge_labels) {
    etf_sort_check_note(env->sort_check, position, N.value, N.place);
  }
}
step_list(A) ::= step_list(L) VALUE(V). {
  A = etf_list_push(L, 0, V.value, ETF_ITEM_VALUE, V.place);
  ++env->items;
}

input ::= EXPR expr(E). { env->expr = E; }

expr(A) ::= LPAR expr(B) RPAR. { A = B; }
expr(A) ::= STATE_VAR(V). { A = expr_node(ETF_EXPR_STATE_VAR, V.value); }
expr(A) ::= IDENT(V). { A = expr_node(ETF_EXPR_IDENT, V.value); }
expr(A) ::= EDGE_VAR(V). { A = expr_node(ETF_EXPR_EDGE_VAR, V.value); }
expr(A) ::= VALUE(V). { A = expr_node(ETF_EXPR_VALUE, V.value); }
expr(A) ::= NUMBER(V). { A = expr_node(ETF_EXPR_NUMBER, V.value); }
expr(A) ::= expr(L) BIN1(O) expr(R). { A = expr_node(ETF_EXPR_BINARY, O.value, L, R); }
expr(A) ::= expr(L) BIN2(O) expr(R). { A = expr_node(ETF_EXPR_BINARY, O.value, L, R); }
expr(A) ::= expr(L) BIN3(O) expr(R). { A = expr_node(ETF_EXPR_BINARY, O.value, L, R); }
expr(A) ::= MU_SYM IDENT(V) DOT expr(B). { A = expr_node(ETF_EXPR_MU, V.value, B); }
expr(A) ::= NU_SYM IDENT(V) DOT expr(B). { A = expr_node(ETF_EXPR_NU, V.value, B); }
expr(A) ::= EXISTS_SYM expr(L) DOT expr(R). { A = expr_node(ETF_EXPR_EXISTS, 0, L, R); }
expr(A) ::= ALL_SYM expr(L) DOT expr(R). { A = expr_node(ETF_EXPR_FORALL, 0, L, R); }
expr(A) ::= IF IDENT THEN expr(B). { A = B; }

%code {
std::vector<int> etf_grammar_states(const void* parser) {
  const auto* p = static_cast<const yyParser*>(parser);
  std::vector<int> states;
  for (const yyStackEntry* entry = p->yystack; entry <= p->yytos; ++entry) states.push_back(entry->stateno);
  return states;
}

std::vector<int> etf_grammar_expected(const std::vector<int>& found) {
  std::vector<int> expected;
  for (int token = 0; token < YYNTOKEN; ++token) {
    std::vector<int> states = found;
    for (;;) {
      const YYACTIONTYPE action =
          yy_find_shift_action(static_cast<YYCODETYPE>(token), static_cast<YYACTIONTYPE>(states.back()));
      if (action <= YY_MAX_SHIFTREDUCE || action == YY_ACCEPT_ACTION) expected.push_back(token);
      if (action < YY_MIN_REDUCE) break;
      const int rule = action - YY_MIN_REDUCE;
      states.resize(states.size() + yyRuleInfoNRhs[rule]);
      states.push_back(yy_find_reduce_action(static_cast<YYACTIONTYPE>(states.back()), yyRuleInfoLhs[rule]));
    }
  }
  return expected;
}
}
