/*
 * Stores what an ETF file defines and hands it out again: types with their values, transition
 * groups and state-label maps, with plain vector sets beside them. Type numbers come from the
 * signature and index the model's own type arrays, so types must be added through
 * etf_model_add_type to have values here. Groups, maps and sets each wrap a tree database and one
 * read position: a reset followed by repeated next calls walks the entries in index order, and two
 * walks over the same object disturb each other. etf_model_load_sign_transitions reads the maps
 * and appends the groups it derives from them.
 */
#include "its/etf/etf-model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddd/Check.h"
#include "its/etf/lts-type.h"
#include "its/etf/runtime.h"
#include "its/etf/stringindex.h"
#include "its/etf/treedbs.h"

// One vector per transition, 2 * slots + edge_labels wide: the source and target of slot 0, those
// of slot 1 and so on, then the labels. position is the index of the entry that the next read
// returns.
struct etf_relation_t {
  tree_dbs_t* db;
  int slots;
  int edge_labels;
  int position;
};

// The patterns live in db and their label values in values, at the same index. The manager grows
// values as new patterns get higher indices.
struct etf_map_t {
  tree_dbs_t* db;
  array_manager_t* manager;
  int* values;
  int slots;
  int position;
};

struct etf_set_t {
  tree_dbs_t* db;
  int width;
  int position;
};

// ---- Model ----

etf_model_t* etf_model_create() {
  // Zeroed memory matters: the counts start at 0, the arrays start as null pointers before they
  // are registered, and a null initial_state means that no init section was read.
  auto* model = static_cast<etf_model_t*>(rt_alloc_zeroed(sizeof(etf_model_t)));
  model->signature = lts_type_create();
  model->map_manager = array_manager_create(8);
  // Arrays under one manager grow together, so an index made valid by one array_manager_ensure
  // call is valid in all three.
  array_manager_add(model->map_manager, &model->maps);
  array_manager_add(model->map_manager, &model->label_names);
  array_manager_add(model->map_manager, &model->label_types);
  model->group_manager = array_manager_create(8);
  array_manager_add(model->group_manager, &model->groups);
  model->type_manager = array_manager_create(8);
  array_manager_add(model->type_manager, &model->type_names);
  array_manager_add(model->type_manager, &model->type_values);
  return model;
}

void etf_model_destroy(etf_model_t** model) {
  etf_model_t* m = *model;
  if (m == nullptr) return;
  // The arrays are zero beyond the entries in use, and a map section that
  // stopped halfway has its names stored before the map is counted.
  for (int i = 0; i < array_manager_size(m->map_manager); ++i) {
    if (m->maps[i] != nullptr) etf_map_destroy(&m->maps[i]);
    rt_release(m->label_names[i]);
    rt_release(m->label_types[i]);
  }
  // The loop runs over the allocated size and not over group_count, so entries not in use have to
  // be skipped as null.
  for (int i = 0; i < array_manager_size(m->group_manager); ++i) {
    if (m->groups[i] != nullptr) etf_relation_destroy(&m->groups[i]);
  }
  for (int i = 0; i < array_manager_size(m->type_manager); ++i) {
    rt_release(m->type_names[i]);
    si_destroy(&m->type_values[i]);
  }
  for (void* array :
       {static_cast<void*>(m->maps), static_cast<void*>(m->label_names), static_cast<void*>(m->label_types),
        static_cast<void*>(m->groups), static_cast<void*>(m->type_names), static_cast<void*>(m->type_values)}) {
    rt_release(array);
  }
  // The managers go last because the loops above take their bounds from them.
  array_manager_destroy(&m->map_manager);
  array_manager_destroy(&m->group_manager);
  array_manager_destroy(&m->type_manager);
  rt_release(m->initial_state);
  lts_type_release(&m->signature);
  rt_release(m);
  *model = nullptr;
}

// A name already known keeps its number and its values; only a new one gets a stored copy of the
// name and an empty value index.
int etf_model_add_type(etf_model_t* model, const char* name) {
  int is_new = 0;
  const int type = lts_type_add_type(model->signature, name, &is_new);
  if (is_new) {
    array_manager_ensure(model->type_manager, type);
    model->type_names[type] = rt_strdup(name);
    model->type_values[type] = si_create();
  }
  return type;
}

void etf_model_add_group(etf_model_t* model, etf_relation_t* group) {
  // The array must reach index group_count before the store, and growing it may move it, so a copy
  // of model->groups should not be kept across this call.
  array_manager_ensure(model->group_manager, model->group_count);
  model->groups[model->group_count++] = group;
}

lts_type_t* etf_model_get_signature(const etf_model_t* model) { return model->signature; }
int etf_model_map_count(const etf_model_t* model) { return model->map_count; }
etf_map_t* etf_model_get_map(const etf_model_t* model, int i) {
  QV_CHECK(i >= 0 && i < model->map_count);
  return model->maps[i];
}
int etf_model_group_count(const etf_model_t* model) { return model->group_count; }
etf_relation_t* etf_model_get_group(const etf_model_t* model, int i) {
  QV_CHECK(i >= 0 && i < model->group_count);
  return model->groups[i];
}

int etf_model_get_initial_state(const etf_model_t* model, int* out) {
  if (model->initial_state == nullptr) {
    std::fprintf(stderr, "model has no initial state\n");
    return 0;
  }
  // The length comes from the signature, so initial_state must hold one value per state slot, and
  // out needs room for as many.
  const int n = lts_type_get_state_length(model->signature);
  std::memcpy(out, model->initial_state, sizeof(int) * static_cast<std::size_t>(n));
  return 1;
}

namespace {

bool known_type(const etf_model_t* model, int type) {
  // The arrays can be larger than the number of types in use; the null test rejects those spare
  // entries.
  return type >= 0 && type < array_manager_size(model->type_manager) && model->type_values[type] != nullptr;
}

}  // namespace

chunk_t etf_model_get_value(const etf_model_t* model, int type, int value) {
  if (!known_type(model, type)) return {0, nullptr};
  int length = 0;
  const char* bytes = si_get_chunk(model->type_values[type], value, &length);
  if (bytes == nullptr) return {0, nullptr};
  // The pointer obtained from the string index is passed on without a copy. The const_cast only
  // fits it to chunk_t, so callers must not write through it.
  return {static_cast<std::uint32_t>(length), const_cast<char*>(bytes)};
}

int etf_model_value_count(const etf_model_t* model, int type) {
  return known_type(model, type) ? si_count(model->type_values[type]) : 0;
}

// ---- Sign transitions ----

namespace {

// Adds the transitions of one map entry (pattern P, sign) for variable j.
void add_sign_entry(etf_relation_t* group, const std::vector<int>& pattern, int j, bool minus, int label,
                    int value_count) {
  const int n = static_cast<int>(pattern.size());
  // Slots whose pattern entry is 0 stay 0 in source and target, which marks them as not used by
  // the group. The other slots, apart from j, are the moving ones: they are read but keep their
  // value.
  std::vector<int> moving;
  for (int k = 0; k < n; ++k) {
    if (k != j && pattern[k] != 0) moving.push_back(k);
  }
  std::vector<int> candidates;
  // A pattern that fixes slot j allows just that one source value.
  if (pattern[j] != 0) {
    candidates.push_back(pattern[j]);
  } else {
    for (int v = 1; v < value_count; ++v) candidates.push_back(v);
  }
  // Each moving slot takes P[k] or P[k] - 1, the lowest slot changing fastest.
  for (unsigned long combination = 0; combination < (1ul << moving.size()); ++combination) {
    std::vector<int> sources(pattern);
    sources[j] = 0;
    bool skip = false;
    for (std::size_t b = 0; b < moving.size(); ++b) {
      // Bit b of combination lowers moving slot b by one. Two moving slots with pattern values 3
      // and 2 give the sources (3,2), (2,2), (3,1) and (2,1); each further moving slot doubles the
      // number of combinations.
      if (combination & (1ul << b)) sources[moving[b]] -= 1;
      // A pattern value of 1 lowered to 0 would no longer be a value but the mark of an unused
      // slot, so such a combination is dropped.
      skip = skip || sources[moving[b]] == 0;
    }
    if (skip) continue;
    for (int v : candidates) {
      if ((v == 1 && minus) || (v == value_count - 1 && !minus)) continue;
      // The targets start as a copy of the sources, so slot j, set below, is the only one that the
      // transition changes.
      std::vector<int> targets(sources);
      sources[j] = v;
      targets[j] = minus ? v - 1 : v + 1;
      etf_relation_add(group, sources.data(), targets.data(), &label);
    }
  }
}

}  // namespace

void etf_model_load_sign_transitions(etf_model_t* model) {
  lts_type_t* sig = model->signature;
  const int n = lts_type_get_state_length(sig);
  // This and the map count check only report; the work goes on, and derived groups are appended
  // after those already there.
  if (model->group_count > 0) std::fprintf(stderr, "model already has transitions\n");
  array_manager_ensure(model->group_manager, n > 0 ? n - 1 : 0);
  if (model->map_count != n) std::fprintf(stderr, "inconsistent map count\n");
  std::vector<int> counts(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    counts[i] = etf_model_value_count(model, lts_type_get_state_typeno(sig, i));
    std::fprintf(stderr, "var %d is %s with %d values\n", i, lts_type_get_state_name(sig, i), counts[i]);
  }
  const int types_before = lts_type_get_type_count(sig);
  // Adding the type doubles as a lookup: a number not below the earlier count means that the name
  // was new, so the file defined no signs. The added type stays in the signature.
  const int sign_type = etf_model_add_type(model, "sign");
  if (sign_type >= types_before) {
    std::fprintf(stderr, "model does not define sign type\n");
    return;
  }
  const string_index_t* signs = model->type_values[sign_type];
  // Value numbers depend on the order in which the values were added, so the three signs are
  // looked up by their text.
  const int minus = si_lookup_chunk(signs, "-", 1);
  const int zero = si_lookup_chunk(signs, "0", 1);
  const int plus = si_lookup_chunk(signs, "+", 1);
  const int action = etf_model_add_type(model, "action");
  // Each derived transition carries one label, matching the edge label count of 1 given to
  // etf_relation_create below.
  lts_type_set_edge_label_count(sig, 1);
  lts_type_set_edge_label_typeno(sig, 0, action);

  std::vector<int> first(static_cast<std::size_t>(n));
  std::vector<int> pattern(static_cast<std::size_t>(n));
  for (int i = 0; i < model->map_count; ++i) {
    etf_map_t* map = model->maps[i];
    int sign = 0;
    etf_map_reset(map);
    // The first entry is read ahead as the model for the shape of the others; the second reset
    // lets the main loop see it again.
    if (!etf_map_next(map, first.data(), &sign)) {
      std::fprintf(stderr, "Unexpected empty map\n");
      continue;
    }
    const std::string label = model->label_names[i] != nullptr ? model->label_names[i] : "";
    // One character is cut in front and two at the end, so a label of three characters or fewer
    // leaves no name. A label of eight characters leaves the five from index 1 on.
    if (label.size() <= 3) {
      std::fprintf(stderr, "variable %s is not a state variable\n", label.c_str());
      continue;
    }
    const std::string variable = label.substr(1, label.size() - 3);
    int j = 0;
    while (j < n && variable != lts_type_get_state_name(sig, j)) ++j;
    if (j == n) {
      std::fprintf(stderr, "variable %s is not a state variable\n", variable.c_str());
      continue;
    }
    // The group belongs to this function until it is either handed to the model or destroyed at
    // the end of the round.
    etf_relation_t* group = etf_relation_create(n, 1);
    etf_map_reset(map);
    while (etf_map_next(map, pattern.data(), &sign)) {
      bool consistent = true;
      // Entries must leave the same slots open as the first one, so that all transitions of the
      // group use the same slots. An entry that differs is skipped alone.
      for (int k = 0; k < n; ++k) consistent = consistent && ((pattern[k] == 0) == (first[k] == 0));
      if (!consistent) {
        std::fprintf(stderr, "inconsistent map section\n");
        continue;
      }
      // A zero sign means that the slot does not change, so there is no transition to add.
      if (sign == zero) continue;
      if (sign != minus && sign != plus) std::fprintf(stderr, "unexpected sign: %d\n", sign);
      const std::string text = variable + (sign == minus ? "-" : "+");
      // Decoding never yields more bytes than the text has, so this buffer suffices. A name that
      // is no valid text form, such as a plain one with a blank, ends the process in
      // chunk_from_text.
      std::vector<char> bytes(text.size() + 1);
      chunk_t decoded{static_cast<std::uint32_t>(bytes.size()), bytes.data()};
      chunk_from_text(text.c_str(), &decoded);
      // The label is stored as the plain value number, without the + 1 that slot values carry.
      const int edge = si_put_chunk(model->type_values[action], decoded.data, static_cast<int>(decoded.len));
      add_sign_entry(group, pattern, j, sign == minus, edge, counts[j]);
    }
    // A map whose entries gave no transition leaves no group behind, so group numbers need not
    // match map numbers.
    if (etf_relation_count(group) > 0) {
      etf_model_add_group(model, group);
    } else {
      etf_relation_destroy(&group);
    }
  }
}

// ---- Transition groups ----

etf_relation_t* etf_relation_create(int slots, int edge_labels) {
  auto* relation = static_cast<etf_relation_t*>(rt_alloc_zeroed(sizeof(etf_relation_t)));
  relation->db = tree_dbs_create(2 * slots + edge_labels);
  relation->slots = slots;
  relation->edge_labels = edge_labels;
  return relation;
}

// With two slots and one label, sources (3,0), targets (4,0) and label 7 are stored as 3, 4, 0, 0,
// 7. The slot values must already be shifted by one.
int etf_relation_add(etf_relation_t* relation, const int* sources, const int* targets, const int* labels) {
  std::vector<int> vector(static_cast<std::size_t>(2 * relation->slots + relation->edge_labels));
  for (int i = 0; i < relation->slots; ++i) {
    vector[2 * i] = sources[i];
    vector[2 * i + 1] = targets[i];
  }
  std::copy(labels, labels + relation->edge_labels, vector.begin() + 2 * relation->slots);
  return tree_dbs_fold(relation->db, vector.data());
}

void etf_relation_reset(etf_relation_t* relation) { relation->position = 0; }

int etf_relation_next(etf_relation_t* relation, int* sources, int* targets, int* labels) {
  // The count is read at each call, so transitions added during a walk are reached too. After the
  // last one the caller's arrays are left untouched.
  if (relation->position >= tree_dbs_count(relation->db)) return 0;
  std::vector<int> vector(static_cast<std::size_t>(2 * relation->slots + relation->edge_labels));
  tree_dbs_unfold(relation->db, relation->position++, vector.data());
  for (int i = 0; i < relation->slots; ++i) {
    sources[i] = vector[2 * i];
    targets[i] = vector[2 * i + 1];
  }
  std::copy(vector.begin() + 2 * relation->slots, vector.end(), labels);
  return 1;
}

int etf_relation_count(const etf_relation_t* relation) { return tree_dbs_count(relation->db); }

// The pointer must not be null here; etf_model_destroy tests for that before it calls.
void etf_relation_destroy(etf_relation_t** relation) {
  tree_dbs_free((*relation)->db);
  rt_release(*relation);
  *relation = nullptr;
}

void etf_relation_print_info(const etf_relation_t* relation) { tree_dbs_print_info(relation->db); }

// ---- Maps ----

etf_map_t* etf_map_create(int slots) {
  auto* map = static_cast<etf_map_t*>(rt_alloc_zeroed(sizeof(etf_map_t)));
  // A pattern has one entry per slot and no label; the value is kept outside the vector, so it
  // plays no part in deciding whether two patterns are equal.
  map->db = tree_dbs_create(slots);
  map->manager = array_manager_create(4);
  array_manager_add(map->manager, &map->values);
  map->slots = slots;
  return map;
}

void etf_map_add(etf_map_t* map, const int* pattern, int value) {
  // A known pattern answers its old index, so the store below replaces its value; a new one may
  // lie beyond the end of values, hence the growth first.
  const int index = tree_dbs_fold(map->db, pattern);
  array_manager_ensure(map->manager, index);
  map->values[index] = value;
}

void etf_map_reset(etf_map_t* map) { map->position = 0; }

int etf_map_next(etf_map_t* map, int* pattern, int* value) {
  if (map->position >= tree_dbs_count(map->db)) return 0;
  *value = map->values[map->position];
  // This step moves position on, so the value has to be read before it.
  tree_dbs_unfold(map->db, map->position++, pattern);
  return 1;
}

int etf_map_count(const etf_map_t* map) { return tree_dbs_count(map->db); }

void etf_map_destroy(etf_map_t** map) {
  // The values array and the manager are reached through the map, so the map itself is released
  // last.
  rt_release((*map)->values);
  array_manager_destroy(&(*map)->manager);
  tree_dbs_free((*map)->db);
  rt_release(*map);
  *map = nullptr;
}

// ---- Sets ----

etf_set_t* etf_set_create(int width) {
  auto* set = static_cast<etf_set_t*>(rt_alloc_zeroed(sizeof(etf_set_t)));
  set->db = tree_dbs_create(width);
  set->width = width;
  return set;
}

// Adding a vector again answers the index it already has and leaves the count unchanged.
int etf_set_add(etf_set_t* set, const int* vector) { return tree_dbs_fold(set->db, vector); }

void etf_set_reset(etf_set_t* set) { set->position = 0; }

int etf_set_next(etf_set_t* set, int* vector) {
  if (set->position >= tree_dbs_count(set->db)) return 0;
  // The vector needs room for as many entries as the width given at creation.
  tree_dbs_unfold(set->db, set->position++, vector);
  return 1;
}

int etf_set_count(const etf_set_t* set) { return tree_dbs_count(set->db); }

void etf_set_destroy(etf_set_t** set) {
  tree_dbs_free((*set)->db);
  rt_release(*set);
  *set = nullptr;
}
