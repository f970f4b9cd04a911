#pragma once
// Text form of a list of DDDs: the node count, one numbered line per node in
// post order (sons before parents), an empty line, then "Saved:" and the index
// of every DDD of the list.

#include <iosfwd>
#include <vector>

class DDD;

void save_ddd_list(std::ostream& os, const std::vector<DDD>& list);

// Reads text written by save_ddd_list into the elements of list, which the
// caller has sized to the number of DDDs to read. Malformed text throws
// std::runtime_error and leaves list unchanged.
void load_ddd_list(std::istream& is, std::vector<DDD>& list);
