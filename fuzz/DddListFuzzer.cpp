// Saved DDD lists: read into a list of two; what is read must save and read
// back to the same diagrams.

#include <sstream>
#include <string>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/DDDSave.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runInput([&] {
    std::istringstream in{std::string(fuzz::textOf(data, size))};
    std::vector<DDD> list(2);
    load_ddd_list(in, list);
    std::ostringstream saved;
    save_ddd_list(saved, list);
    std::istringstream again(saved.str());
    std::vector<DDD> reread(2);
    load_ddd_list(again, reread);
    if (reread != list) fuzz::finding("a saved list reads back as other diagrams");
    for (const DDD& d : list) d.count_states();
  });
  return 0;
}
