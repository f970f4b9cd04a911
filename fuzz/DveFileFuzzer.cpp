// DVE sources: read as an explicit system (the state layout included). What
// reads is then written back, and that text must read again to the same
// text: the writer prints every construct the reader accepts, so a form it
// gets wrong shows up here. Last, the explicit initial state and its
// successors are built and printed, which runs both evaluators over the
// expressions the reader accepted (guards, effects, array indexes, channel
// buffers), where hostile arithmetic lands.

#include <sstream>
#include <string>

#include "fuzz/FuzzInput.h"
#include "its/divine/legacy/system/dve_explicit_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runInput([&] {
    divine::dve_explicit_system_t system;
    if (system.read_string(std::string(fuzz::textOf(data, size))) != 0) return;

    const std::string text = system.to_string();
    divine::dve_system_t again;
    if (again.read_string(text) != 0) fuzz::finding("the text written back does not read:\n" + text);
    if (again.to_string() != text) fuzz::finding("the text written back reads as another model:\n" + text);

    // The engine stops a state it cannot build, or an operator its
    // evaluators refuse ("^"), with a fatal error: ERR_throw_t, thrown out of
    // generation after its messages.
    try {
      const divine::byte_state_t initial = system.make_initial_state();
      divine::succ_container_t successors;
      system.generate_successors(initial, successors);
      std::ostringstream printed;
      system.print_state(initial, printed);
      for (const divine::byte_state_t& s : successors) system.print_state(s, printed);
    } catch (const divine::ERR_throw_t&) {
    }
  });
  return 0;
}
