/*
 * Holds a signature as three tables of names and type numbers that share one list of type names,
 * and serves all three through the same helpers. A part must be sized before its entries are set,
 * since the helpers check indexes against its count, and sizing it again discards its contents.
 * Entries store only type numbers, so permuting and deserializing put each type name back under
 * its old number. Writing and reading follow one fixed order: header, state slots, state labels,
 * edge labels, types.
 */
#include "its/etf/lts-type.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "ddd/Check.h"
#include "its/etf/runtime.h"
#include "its/etf/stream.h"
#include "its/etf/stringindex.h"

namespace {

// Names and type numbers of one part: the state slots, the state labels or
// the edge labels.
struct lts_part_t {
  // The length of both arrays; only set_count changes it, together with the arrays.
  int count;
  // The part owns each string; a null entry is a name not set.
  char** names;
  int* types;
};

}  // namespace

struct lts_type_t {
  lts_part_t state;
  lts_part_t state_label;
  lts_part_t edge_label;
  // Shared by the three parts, so a type name used for a slot and for an edge label has one
  // number.
  string_index_t* type_db;
};

namespace {

// Compared in full on reading, so a changed text makes streams written before unreadable.
constexpr const char* header = "lts signature 1.0";

// Replaces the part by `count` unset entries, even if the count stays the same. The old names are
// released while part.count still holds the old length; in a freshly zeroed signature that is 0,
// so no name is touched.
void set_count(lts_part_t& part, int count) {
  QV_CHECK(count >= 0);
  for (int i = 0; i < part.count; ++i) rt_release(part.names[i]);
  rt_release(part.names);
  rt_release(part.types);
  part.count = count;
  part.names = static_cast<char**>(rt_alloc_zeroed(sizeof(char*) * static_cast<std::size_t>(count)));
  part.types = static_cast<int*>(rt_alloc(sizeof(int) * static_cast<std::size_t>(count)));
  // Numbers start at 0, so an unset type needs a negative mark; zeroed memory would look like type
  // 0.
  for (int i = 0; i < count; ++i) part.types[i] = -1;
}

// Valid indexes run from 0 to count - 1, so no index passes while a part is empty.
void check_index(const lts_part_t& part, int i) { QV_CHECK(i >= 0 && i < part.count); }

void set_name(lts_part_t& part, int i, const char* name) {
  check_index(part, i);
  // The old name is released before the new one is copied, so `name` must not be the pointer
  // get_name gave for this same entry.
  rt_release(part.names[i]);
  part.names[i] = rt_strdup(name);
}

// The string stays owned by the part: the pointer is good until this name is set again or the part
// is resized or released.
const char* get_name(const lts_part_t& part, int i) {
  check_index(part, i);
  return part.names[i];
}

// Only the index is checked. A number without a name in the type list is stored as it is, and
// shows up in lts_type_validate.
void set_typeno(lts_part_t& part, int i, int type_number) {
  check_index(part, i);
  part.types[i] = type_number;
}

int get_typeno(const lts_part_t& part, int i) {
  check_index(part, i);
  return part.types[i];
}

const char* get_type(const lts_type_t* t, const lts_part_t& part, int i) {
  return lts_type_get_type(t, get_typeno(part, i));
}

int set_type(lts_type_t* t, lts_part_t& part, int i, const char* type_name) {
  // A name already in the list gives its existing number, so entries of the same type compare
  // equal by number.
  const int number = si_put(t->type_db, type_name);
  set_typeno(part, i, number);
  return number;
}

void copy_part(lts_part_t& to, const lts_part_t& from) {
  // Sizing empties `to` first, so it must be a different part from `from`. The type numbers are
  // copied unchanged and keep their meaning only if the target's type list uses the same
  // numbering.
  set_count(to, from.count);
  for (int i = 0; i < from.count; ++i) {
    to.names[i] = rt_strdup(from.names[i]);
    to.types[i] = from.types[i];
  }
}

// What: "state variable", "defined variable" or "edge label"; used: the
// wording of the last check, "state variable", "state label" or "edge label".
void validate_part(const lts_type_t* t, const lts_part_t& part, const char* what, const char* used) {
  for (int i = 0; i < part.count; ++i) {
    if (part.names[i] == nullptr) std::fprintf(stderr, "name of %s %d undefined\n", what, i);
    if (part.types[i] < 0) std::fprintf(stderr, "type of %s %d undefined\n", what, i);
    // An entry whose type is still -1 is reported twice, here and by the check above; a number of
    // 0 or more without a name is reported only here.
    if (lts_type_get_type(t, part.types[i]) == nullptr) {
      std::fprintf(stderr, "type %d used for %s %d, but undefined\n", part.types[i], used, i);
    }
  }
}

void write_part(stream_t* stream, const lts_part_t& part) {
  DSwriteS32(stream, part.count);
  for (int i = 0; i < part.count; ++i) {
    DSwriteS(stream, part.names[i] == nullptr ? "" : part.names[i]);
    DSwriteS32(stream, part.types[i]);
  }
}

// Entries are read one by one before the part is sized, so a corrupt count
// ends at the end of the stream instead of in one huge allocation.
void read_part(stream_t* stream, lts_part_t& part) {
  const int count = DSreadS32(stream);
  // A negative count stops the read before any entry is taken; a count of 0 gives an empty part.
  if (count < 0) rt_abort(rt_format("cannot deserialize a count of %d", count));
  std::vector<char*> names;
  std::vector<int> types;
  for (int i = 0; i < count; ++i) {
    char* name = DSreadSnew(stream);
    // Turns the written form of a missing name back into null, so validation still reports it
    // after a round trip.
    if (name[0] == '\0') {
      rt_release(name);
      name = nullptr;
    }
    names.push_back(name);
    types.push_back(DSreadS32(stream));
  }
  set_count(part, count);
  for (int i = 0; i < count; ++i) {
    // The part takes over the string without a copy and releases it later; set_count has just left
    // this entry null, so nothing is overwritten.
    part.names[i] = names[static_cast<std::size_t>(i)];
    part.types[i] = types[static_cast<std::size_t>(i)];
  }
}

}  // namespace

lts_type_t* lts_type_create() {
  // Zeroed memory gives each part a count of 0 and null arrays, which set_count relies on when it
  // first sizes a part.
  auto* t = static_cast<lts_type_t*>(rt_alloc_zeroed(sizeof(lts_type_t)));
  t->type_db = si_create();
  return t;
}

void lts_type_destroy(lts_type_t** t) {
  std::fprintf(stderr, "Need to define ownership and implement destroy of LTS type.\n");
  rt_release(*t);
  *t = nullptr;
}

void lts_type_release(lts_type_t** t) {
  if (*t == nullptr) return;
  // Resizing to 0 is what releases the names. This and the type list come before the record, which
  // holds the pointers to both.
  for (lts_part_t* part : {&(*t)->state, &(*t)->state_label, &(*t)->edge_label}) set_count(*part, 0);
  si_destroy(&(*t)->type_db);
  rt_release(*t);
  *t = nullptr;
}

// Resizing drops all slot names and types, so the length has to be set before them.
void lts_type_set_state_length(lts_type_t* t, int length) { set_count(t->state, length); }
int lts_type_get_state_length(const lts_type_t* t) { return t->state.count; }
void lts_type_set_state_name(lts_type_t* t, int i, const char* name) { set_name(t->state, i, name); }
const char* lts_type_get_state_name(const lts_type_t* t, int i) { return get_name(t->state, i); }
int lts_type_set_state_type(lts_type_t* t, int i, const char* type_name) { return set_type(t, t->state, i, type_name); }
const char* lts_type_get_state_type(const lts_type_t* t, int i) { return get_type(t, t->state, i); }
void lts_type_set_state_typeno(lts_type_t* t, int i, int type_number) { set_typeno(t->state, i, type_number); }
int lts_type_get_state_typeno(const lts_type_t* t, int i) { return get_typeno(t->state, i); }

// State labels are indexed separately from the slots: label 0 has nothing to do with slot 0, and
// setting this count leaves the slots alone.
void lts_type_set_state_label_count(lts_type_t* t, int count) { set_count(t->state_label, count); }
int lts_type_get_state_label_count(const lts_type_t* t) { return t->state_label.count; }
void lts_type_set_state_label_name(lts_type_t* t, int i, const char* name) { set_name(t->state_label, i, name); }
const char* lts_type_get_state_label_name(const lts_type_t* t, int i) { return get_name(t->state_label, i); }
int lts_type_set_state_label_type(lts_type_t* t, int i, const char* type_name) {
  return set_type(t, t->state_label, i, type_name);
}
const char* lts_type_get_state_label_type(const lts_type_t* t, int i) { return get_type(t, t->state_label, i); }
void lts_type_set_state_label_typeno(lts_type_t* t, int i, int type_number) {
  set_typeno(t->state_label, i, type_number);
}
int lts_type_get_state_label_typeno(const lts_type_t* t, int i) { return get_typeno(t->state_label, i); }

// As with the other parts, setting the count clears the edge labels' names and types but leaves
// the type list as it is.
void lts_type_set_edge_label_count(lts_type_t* t, int count) { set_count(t->edge_label, count); }
int lts_type_get_edge_label_count(const lts_type_t* t) { return t->edge_label.count; }
void lts_type_set_edge_label_name(lts_type_t* t, int i, const char* name) { set_name(t->edge_label, i, name); }
const char* lts_type_get_edge_label_name(const lts_type_t* t, int i) { return get_name(t->edge_label, i); }
int lts_type_set_edge_label_type(lts_type_t* t, int i, const char* type_name) {
  return set_type(t, t->edge_label, i, type_name);
}
const char* lts_type_get_edge_label_type(const lts_type_t* t, int i) { return get_type(t, t->edge_label, i); }
void lts_type_set_edge_label_typeno(lts_type_t* t, int i, int type_number) {
  set_typeno(t->edge_label, i, type_number);
}
int lts_type_get_edge_label_typeno(const lts_type_t* t, int i) { return get_typeno(t->edge_label, i); }

int lts_type_get_type_count(const lts_type_t* t) { return si_count(t->type_db); }

const char* lts_type_get_type(const lts_type_t* t, int n) { return si_get(t->type_db, n); }

int lts_type_add_type(lts_type_t* t, const char* name, int* is_new) {
  if (is_new != nullptr) {
    // The lookup has to come before si_put, whose number alone does not tell whether the name was
    // already there. Without a flag, si_put is enough.
    const int known = si_lookup(t->type_db, name);
    if (known >= 0) {
      *is_new = 0;
      return known;
    }
    *is_new = 1;
  }
  return si_put(t->type_db, name);
}

lts_type_t* lts_type_permute(const lts_type_t* t, const int* positions) {
  lts_type_t* p = lts_type_create();
  lts_type_set_state_length(p, t->state.count);
  for (int i = 0; i < t->state.count; ++i) {
    // `positions` must hold one entry per slot. Positions 2, 0, 1 turn slots a, b, c into c, a, b.
    // Each entry is checked for range, but not for repeats: a repeated position copies its slot
    // twice.
    const int from = positions[i];
    check_index(t->state, from);
    p->state.names[i] = rt_strdup(t->state.names[from]);
    p->state.types[i] = t->state.types[from];
  }
  copy_part(p->state_label, t->state_label);
  copy_part(p->edge_label, t->edge_label);
  // Each name goes back under its own number, since the copied entries refer to types by number.
  // Numbers without a name are skipped and stay unused.
  for (int n = 0; n < si_range(t->type_db); ++n) {
    if (const char* name = si_get(t->type_db, n)) si_put_at(p->type_db, name, n);
  }
  return p;
}

void lts_type_validate(const lts_type_t* t) {
  // A signature needs at least one slot, while having no state labels or edge labels is accepted
  // without a message.
  if (t->state.count <= 0) std::fprintf(stderr, "unsupported state vector of size %d\n", t->state.count);
  validate_part(t, t->state, "state variable", "state variable");
  validate_part(t, t->state_label, "defined variable", "state label");
  validate_part(t, t->edge_label, "edge label", "edge label");
}

void lts_type_serialize(const lts_type_t* t, stream_t* stream) {
  DSwriteS(stream, header);
  // The counts and labels reported go to standard error, not to the stream, so they are no part of
  // the serialised form.
  std::fprintf(stderr, "state length is %d\n", t->state.count);
  write_part(stream, t->state);
  std::fprintf(stderr, "%d state labels\n", t->state_label.count);
  write_part(stream, t->state_label);
  std::fprintf(stderr, "%d edge labels\n", t->edge_label.count);
  for (int i = 0; i < t->edge_label.count; ++i) {
    const char* type = get_type(t, t->edge_label, i);
    // A missing name or type is printed as an empty string, because %s needs a pointer that is not
    // null.
    std::fprintf(stderr, "edge label %d is %s : %s\n", i, t->edge_label.names[i] ? t->edge_label.names[i] : "",
                 type ? type : "");
  }
  write_part(stream, t->edge_label);
  const int types = lts_type_get_type_count(t);
  std::fprintf(stderr, "%d types\n", types);
  // No numbers are written with the names: the reader takes a name's position as its type number.
  DSwriteS32(stream, types);
  for (int n = 0; n < types; ++n) {
    const char* name = lts_type_get_type(t, n);
    DSwriteS(stream, name == nullptr ? "" : name);
  }
}

lts_type_t* lts_type_deserialize(stream_t* stream) {
  char first[1024];
  DSreadS(stream, first, sizeof first);
  // Checked before the signature is created, so a stream of another kind stops before its bytes
  // are taken for counts.
  if (std::strcmp(first, header) != 0) rt_abort(rt_format("cannot deserialize %s", first));
  lts_type_t* t = lts_type_create();
  read_part(stream, t->state);
  std::fprintf(stderr, "state length is %d\n", t->state.count);
  read_part(stream, t->state_label);
  std::fprintf(stderr, "%d state labels\n", t->state_label.count);
  read_part(stream, t->edge_label);
  std::fprintf(stderr, "%d edge labels\n", t->edge_label.count);
  const int types = DSreadS32(stream);
  for (int n = 0; n < types; ++n) {
    char* name = DSreadSnew(stream);
    // The parts read above already hold type numbers, so name n must be placed at exactly n for
    // them to refer to the right type.
    si_put_at(t->type_db, name, n);
    rt_release(name);
  }
  std::fprintf(stderr, "%d types\n", types);
  return t;
}
