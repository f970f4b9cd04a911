#pragma once
// The ETF model: everything an ETF file defines. The reader's grammar actions
// fill it (etf-parser.h); the ETF model type reads it.
//
// Vectors are stored in tree databases (treedbs.h) with shifted values:
// - a transition group (etf_relation_t) stores, per slot, source + 1 and
//   target + 1, or 0 and 0 for a slot the group neither reads nor writes,
//   then the E edge-label values;
// - a state-label map (etf_map_t) stores patterns holding, per slot, the
//   value + 1, or 0 for any value, each with the label's value.
// Equal vectors are stored once; iteration follows first insertion.

#include <cstdint>

#include "its/etf/chunk_support.h"

struct array_manager_t;
struct lts_type_t;
struct string_index_t;
struct etf_relation_t;
struct etf_map_t;
struct etf_set_t;

// The model owns everything it points to. Map i is described by entry i of
// maps, label_names and label_types; type t by entry t of type_names and
// type_values, where value k of the type is entry k of its string index.
struct etf_model_t {
  lts_type_t* signature;
  // N values, none until an init section was read.
  int* initial_state;
  int map_count;
  etf_map_t** maps;
  char** label_names;
  char** label_types;
  array_manager_t* map_manager;
  int group_count;
  etf_relation_t** groups;
  array_manager_t* group_manager;
  char** type_names;
  string_index_t** type_values;
  array_manager_t* type_manager;
};

// An empty model over a new empty signature.
etf_model_t* etf_model_create();
// Frees the model and everything it owns, a model that a failed read left
// half built included; clears the pointer (none: nothing).
void etf_model_destroy(etf_model_t** model);
// The number of the type name; a new type gets an empty value index.
int etf_model_add_type(etf_model_t* model, const char* name);
// Appends a transition group, which the model then owns.
void etf_model_add_group(etf_model_t* model, etf_relation_t* group);

lts_type_t* etf_model_get_signature(const etf_model_t* model);
int etf_model_map_count(const etf_model_t* model);
etf_map_t* etf_model_get_map(const etf_model_t* model, int i);
int etf_model_group_count(const etf_model_t* model);
etf_relation_t* etf_model_get_group(const etf_model_t* model, int i);
// Copies the N initial values into out and answers 1; without an init
// section writes "model has no initial state" on standard error and answers 0.
int etf_model_get_initial_state(const etf_model_t* model, int* out);
// The bytes of value number `value` of the type; length 0 and no data when
// the type or the value is unknown.
chunk_t etf_model_get_value(const etf_model_t* model, int type, int value);
// The number of named values of the type (0 for an unknown type).
int etf_model_value_count(const etf_model_t* model, int type);

// Derives transition groups from sign maps: map i gives, for patterns of the
// other slots, the sign ("-", "0" or "+") of the change of the slot named by
// the map's label (without its first and last two characters). Problems are
// reported on standard error and skip what they concern.
void etf_model_load_sign_transitions(etf_model_t* model);

// Transition groups over N slots and E edge labels.
etf_relation_t* etf_relation_create(int slots, int edge_labels);
// Adds the transition (index answered; a known one keeps its index).
int etf_relation_add(etf_relation_t* relation, const int* sources, const int* targets, const int* labels);
void etf_relation_reset(etf_relation_t* relation);
// The next transition into the three arrays: 1, or 0 after the last one.
int etf_relation_next(etf_relation_t* relation, int* sources, int* targets, int* labels);
int etf_relation_count(const etf_relation_t* relation);
void etf_relation_destroy(etf_relation_t** relation);
void etf_relation_print_info(const etf_relation_t* relation);

// State-label maps over N slots. A pattern added again takes the new value.
etf_map_t* etf_map_create(int slots);
void etf_map_add(etf_map_t* map, const int* pattern, int value);
void etf_map_reset(etf_map_t* map);
int etf_map_next(etf_map_t* map, int* pattern, int* value);
int etf_map_count(const etf_map_t* map);
void etf_map_destroy(etf_map_t** map);

// Plain sets of vectors of width W.
etf_set_t* etf_set_create(int width);
int etf_set_add(etf_set_t* set, const int* vector);
void etf_set_reset(etf_set_t* set);
int etf_set_next(etf_set_t* set, int* vector);
int etf_set_count(const etf_set_t* set);
void etf_set_destroy(etf_set_t** set);
