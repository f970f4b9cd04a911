#pragma once
// The signature of a labelled transition system: the state vector (length,
// slot names and slot types), the state labels and the edge labels (names and
// types), and the list of type names. Slots and labels refer to types by
// number; a type name is stored once. Names are copied on every set; a
// missing name is none, a missing type number -1.
//
// The serialised form, written and read with the DS operations (stream.h):
// "lts signature 1.0"; the state length and per slot its name and type
// number; the same for state labels and edge labels; the type count and the
// type names in number order. Numbers are signed 32-bit, strings DSwriteS
// strings (a missing name is the empty string).

struct lts_type_t;
struct stream_t;

// An empty signature with an empty type list.
lts_type_t* lts_type_create();
// Writes "Need to define ownership and implement destroy of LTS type." on
// standard error, frees the record only and clears the pointer.
void lts_type_destroy(lts_type_t** t);
// Frees the signature with every name and the type list, silently, and clears
// the pointer (none: nothing).
void lts_type_release(lts_type_t** t);

// Setting a count allocates that part's names (none) and type numbers (-1).
void lts_type_set_state_length(lts_type_t* t, int length);
int lts_type_get_state_length(const lts_type_t* t);
void lts_type_set_state_name(lts_type_t* t, int i, const char* name);
const char* lts_type_get_state_name(const lts_type_t* t, int i);
// Adds the type name to the type list when new; answers its number.
int lts_type_set_state_type(lts_type_t* t, int i, const char* type_name);
// The type name of slot i, none for an untyped slot.
const char* lts_type_get_state_type(const lts_type_t* t, int i);
void lts_type_set_state_typeno(lts_type_t* t, int i, int type_number);
int lts_type_get_state_typeno(const lts_type_t* t, int i);

void lts_type_set_state_label_count(lts_type_t* t, int count);
int lts_type_get_state_label_count(const lts_type_t* t);
void lts_type_set_state_label_name(lts_type_t* t, int i, const char* name);
const char* lts_type_get_state_label_name(const lts_type_t* t, int i);
int lts_type_set_state_label_type(lts_type_t* t, int i, const char* type_name);
const char* lts_type_get_state_label_type(const lts_type_t* t, int i);
void lts_type_set_state_label_typeno(lts_type_t* t, int i, int type_number);
int lts_type_get_state_label_typeno(const lts_type_t* t, int i);

void lts_type_set_edge_label_count(lts_type_t* t, int count);
int lts_type_get_edge_label_count(const lts_type_t* t);
void lts_type_set_edge_label_name(lts_type_t* t, int i, const char* name);
const char* lts_type_get_edge_label_name(const lts_type_t* t, int i);
int lts_type_set_edge_label_type(lts_type_t* t, int i, const char* type_name);
const char* lts_type_get_edge_label_type(const lts_type_t* t, int i);
void lts_type_set_edge_label_typeno(lts_type_t* t, int i, int type_number);
int lts_type_get_edge_label_typeno(const lts_type_t* t, int i);

int lts_type_get_type_count(const lts_type_t* t);
// The name of type n, none when there is no such type.
const char* lts_type_get_type(const lts_type_t* t, int n);
// The number of the type name, added when new. With an out flag, it tells
// whether the name was new (1) or known (0).
int lts_type_add_type(lts_type_t* t, const char* name, int* is_new);

// A new signature whose slot i is slot positions[i] of t (same type number);
// labels and type numbers are kept.
lts_type_t* lts_type_permute(const lts_type_t* t, const int* positions);

// Reports every undefined part on standard error; nothing stops.
void lts_type_validate(const lts_type_t* t);

void lts_type_serialize(const lts_type_t* t, stream_t* stream);
// Ends the process (exit code 1) on a wrong header ("cannot deserialize %s")
// and on stream errors.
lts_type_t* lts_type_deserialize(stream_t* stream);
