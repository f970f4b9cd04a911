/*
 * Reads the table of expected counts line by line, turning each well-formed line into one record.
 */
#include "support/PublishedCounts.h"

#include <fstream>
#include <sstream>

namespace support {

std::vector<PublishedCount> readPublishedCounts(const std::string& folder) {
  std::vector<PublishedCount> counts;
  std::ifstream in(folder + "/counts.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PublishedCount count;
    // Lines lacking a name and two numbers are dropped without an error.
    if (fields >> count.file >> count.states >> count.transitions) counts.push_back(count);
  }
  return counts;
}

}  // namespace support
