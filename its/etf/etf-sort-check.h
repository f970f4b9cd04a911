#pragma once
// Keeps what a slot, an edge label or a map value was given by number, for
// the check against its sort once the text is read: a sort section may come
// after the sections that use it. Quoted values need no check, since they are
// put into the sort's list.
//
// Each place that takes a number is a channel: slot i is channel i, edge
// label k channel N + k, the value of map m channel N + E + m. A channel keeps
// its running largest value and every value that raised it, in the order
// read: the first value past a sort of C values is the first of these that is
// C or more, since every value before it is smaller. Reading pays one
// comparison per value.

#include <vector>

#include "its/etf/ltsmin-syntax.h"

struct etf_model_t;

struct etf_sort_check_t {
  struct raise_t {
    int value;
    etf_place_t place;
  };
  // N and E, once the state and edge sections are read.
  int slots = 0;
  int edge_labels = 0;
  std::vector<int> largest;
  std::vector<std::vector<raise_t>> raises;
  // The type of each map's values, by map.
  std::vector<int> map_types;
  // Whether a type has a sort section that lists values, by type.
  std::vector<bool> sorted;
};

// Opens the slot and edge-label channels.
void etf_sort_check_open(etf_sort_check_t* check, int slots, int edge_labels);
// Opens the channel of the next map, whose values are of `type`.
void etf_sort_check_open_map(etf_sort_check_t* check, int type);
// Marks the type as having a sort section that lists values.
void etf_sort_check_sorted(etf_sort_check_t* check, int type);

void etf_sort_check_raise(etf_sort_check_t* check, int channel, int value, etf_place_t place);

// Notes value `value`, read at `place`, of the channel.
inline void etf_sort_check_note(etf_sort_check_t* check, int channel, int value, etf_place_t place) {
  if (value > check->largest[static_cast<std::size_t>(channel)]) etf_sort_check_raise(check, channel, value, place);
}

// The first value past its sort, in the order of the text.
struct etf_sort_misfit_t {
  int channel;
  int type;
  int value;
  int count;
  etf_place_t place;
};

// Whether a value noted is past the sort of its channel's type in the
// model read; the first one in the text then goes to `misfit`. Only types
// with a sort section that lists values are checked: the others take any
// value.
bool etf_sort_check_find(const etf_sort_check_t* check, const etf_model_t* model, etf_sort_misfit_t* misfit);
