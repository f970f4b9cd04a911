#pragma once
// The published state counts of the models of a data folder: its file
// "counts.tsv", one line per model (file name, states, transitions, separated
// by tabs), comment lines beginning with "#".

#include <ostream>
#include <string>
#include <vector>

namespace support {

struct PublishedCount {
  std::string file;
  double states = 0;
  double transitions = 0;
};

// Test tables name a case by its file.
inline void PrintTo(const PublishedCount& count, std::ostream* out) { *out << count.file; }

// The lines of folder/counts.tsv in file order; empty when it cannot be read.
std::vector<PublishedCount> readPublishedCounts(const std::string& folder);

}  // namespace support
