/*
 * Turns a loaded ETF model into one string that tests can compare whole. The signature comes
 * first, then the initial state, the transition groups, the maps and finally the value tables of
 * the types. Numbers in the earlier parts are indexes into those last tables, so a reader can look
 * up what a stored value is called. Groups and maps are read through their own cursors, which the
 * dump resets and runs to the end.
 */
#pragma once
// A text dump of an ETF model: the signature, the initial state, every
// transition group and map, and the values of every type. Values of slots and
// labels are shown as stored (numbers), and every type lists its named values
// in their text form.

#include <sstream>
#include <string>
#include <vector>

#include "its/etf/chunk_support.h"
#include "its/etf/etf-model.h"
#include "its/etf/lts-type.h"

namespace etftest {

// The buffer allows two characters for each byte, two for the frame and one for the terminator,
// the longest text chunk_to_text can need.
inline std::string textOf(const etf_model_t* model, int type, int value) {
  const chunk_t chunk = etf_model_get_value(model, type, value);
  std::vector<char> text(2 * chunk.len + 3);
  chunk_to_text(chunk, static_cast<int>(text.size()), text.data());
  return text.data();
}

// Names and types may be unset, and streaming a null char pointer is undefined behaviour.
inline const char* orNone(const char* text) { return text == nullptr ? "<none>" : text; }

// A slot of a transition: "*", or source "/" target.
inline std::string stepText(int source, int target) {
  // Stored slots are shifted by one so that 0 can mean "any value": source 1 and target 2 print as
  // "0/1". The source alone decides whether the slot prints as "*".
  if (source == 0) return "*";
  return std::to_string(source - 1) + "/" + std::to_string(target - 1);
}

// The model is not const because walking groups and maps moves their cursors. A caller in the
// middle of such a walk loses its place.
inline std::string dumpModel(etf_model_t* model) {
  std::ostringstream os;
  lts_type_t* sig = etf_model_get_signature(model);
  const int n = lts_type_get_state_length(sig);
  const int e = lts_type_get_edge_label_count(sig);
  os << "state length " << n << "\n";
  for (int i = 0; i < n; ++i) {
    os << "  slot " << i << " " << orNone(lts_type_get_state_name(sig, i)) << " : "
       << orNone(lts_type_get_state_type(sig, i)) << "\n";
  }
  os << "edge labels " << e << "\n";
  for (int i = 0; i < e; ++i) {
    os << "  label " << i << " " << orNone(lts_type_get_edge_label_name(sig, i)) << " : "
       << orNone(lts_type_get_edge_label_type(sig, i)) << "\n";
  }
  os << "state labels " << lts_type_get_state_label_count(sig) << "\n";
  for (int i = 0; i < lts_type_get_state_label_count(sig); ++i) {
    os << "  label " << i << " " << orNone(lts_type_get_state_label_name(sig, i)) << " : "
       << orNone(lts_type_get_state_label_type(sig, i)) << "\n";
  }
  std::vector<int> values(n);
  // Tested first because etf_model_get_initial_state reports a missing initial state on standard
  // error, while the dump should just say so in its text.
  if (model->initial_state != nullptr) {
    etf_model_get_initial_state(model, values.data());
    os << "init";
    for (int v : values) os << " " << v;
    os << "\n";
  } else {
    os << "no init\n";
  }
  // The extra label element keeps labels.data() pointing at real storage when the model has no
  // edge labels.
  std::vector<int> sources(n), targets(n), labels(e + 1);
  for (int g = 0; g < etf_model_group_count(model); ++g) {
    etf_relation_t* group = etf_model_get_group(model, g);
    os << "group " << g << ", " << etf_relation_count(group) << " transitions\n";
    // Starts at the first transition wherever an earlier walk stopped, so that repeated dumps
    // agree.
    etf_relation_reset(group);
    while (etf_relation_next(group, sources.data(), targets.data(), labels.data())) {
      os << " ";
      for (int i = 0; i < n; ++i) os << " " << stepText(sources[i], targets[i]);
      os << " |";
      for (int k = 0; k < e; ++k) os << " " << labels[k];
      os << "\n";
    }
  }
  for (int m = 0; m < etf_model_map_count(model); ++m) {
    etf_map_t* map = etf_model_get_map(model, m);
    os << "map " << m << " " << orNone(model->label_names[m]) << " : " << orNone(model->label_types[m]) << ", "
       << etf_map_count(map) << " entries\n";
    int value = 0;
    etf_map_reset(map);
    while (etf_map_next(map, values.data(), &value)) {
      os << " ";
      // Patterns use the same shift as transitions, 0 for any value and k + 1 for value k. The
      // map's result below is printed unshifted.
      for (int v : values) os << " " << (v == 0 ? std::string("*") : std::to_string(v - 1));
      os << " -> " << value << "\n";
    }
  }
  for (int t = 0; t < lts_type_get_type_count(sig); ++t) {
    os << "type " << t << " " << orNone(lts_type_get_type(sig, t)) << ":";
    // Values are listed in index order: with a type listing "-" "0" "+", a stored 2 means "+".
    for (int v = 0; v < etf_model_value_count(model, t); ++v) os << " " << textOf(model, t, v);
    os << "\n";
  }
  return os.str();
}

}  // namespace etftest
