/*
 * Records, for each channel, the values that raised its maximum while the text is read, then picks
 * the earliest one in the text that lies past its type's sort. The slot and edge-label channels
 * have to be opened first, because map channels are appended behind them. The search needs the
 * finished model, since it takes types from the signature and counts from the value lists.
 */
#include "its/etf/etf-sort-check.h"

#include "its/etf/etf-model.h"
#include "its/etf/lts-type.h"
#include "its/etf/stringindex.h"

namespace {

void open_channels(etf_sort_check_t* check, std::size_t count) {
  // Starting at -1 makes a first value of 0 count as a raise. Channels already open keep their
  // contents.
  check->largest.resize(count, -1);
  check->raises.resize(count);
}

// Whether `a` begins before `b` in the text.
bool before(etf_place_t a, etf_place_t b) {
  return a.first_line != b.first_line ? a.first_line < b.first_line : a.first_column < b.first_column;
}

int channel_type(const etf_sort_check_t* check, const etf_model_t* model, int channel) {
  // With 3 slots and 2 edge labels, channel 4 is edge label 1 and channel 5 is map 0.
  if (channel < check->slots) return lts_type_get_state_typeno(model->signature, channel);
  if (channel < check->slots + check->edge_labels) {
    return lts_type_get_edge_label_typeno(model->signature, channel - check->slots);
  }
  return check->map_types[static_cast<std::size_t>(channel - check->slots - check->edge_labels)];
}

}  // namespace

void etf_sort_check_open(etf_sort_check_t* check, int slots, int edge_labels) {
  check->slots = slots;
  check->edge_labels = edge_labels;
  open_channels(check, static_cast<std::size_t>(slots + edge_labels));
}

void etf_sort_check_open_map(etf_sort_check_t* check, int type) {
  check->map_types.push_back(type);
  open_channels(check, check->largest.size() + 1);
}

void etf_sort_check_sorted(etf_sort_check_t* check, int type) {
  // Grows on demand, so a type number past the end means that no listing sort was marked, as the
  // search assumes.
  if (check->sorted.size() <= static_cast<std::size_t>(type)) check->sorted.resize(static_cast<std::size_t>(type) + 1);
  check->sorted[static_cast<std::size_t>(type)] = true;
}

void etf_sort_check_raise(etf_sort_check_t* check, int channel, int value, etf_place_t place) {
  // The value must exceed the current largest, which the inline caller tests; otherwise the raises
  // would no longer ascend.
  check->largest[static_cast<std::size_t>(channel)] = value;
  check->raises[static_cast<std::size_t>(channel)].push_back({value, place});
}

bool etf_sort_check_find(const etf_sort_check_t* check, const etf_model_t* model, etf_sort_misfit_t* misfit) {
  bool found = false;
  for (std::size_t channel = 0; channel < check->raises.size(); ++channel) {
    const int type = channel_type(check, model, static_cast<int>(channel));
    if (type < 0 || static_cast<std::size_t>(type) >= check->sorted.size() || !check->sorted[type]) continue;
    const int count = si_count(model->type_values[type]);
    // Raises ascend, so the first one not below the count is the channel's earliest misfit: raises
    // 1, 4, 9 against a count of 4 give 4.
    for (const auto& raise : check->raises[channel]) {
      if (raise.value < count) continue;
      // Channels are visited by number, not by position in the text, so their misfits must be
      // compared by place.
      if (!found || before(raise.place, misfit->place)) {
        *misfit = {static_cast<int>(channel), type, raise.value, count, raise.place};
        found = true;
      }
      break;
    }
  }
  return found;
}
