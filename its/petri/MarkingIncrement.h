#pragma once
// The change of one marking (token count or clock value) of a Petri net by a
// constant, refusing a result that a DDD arc cannot hold: the marking would
// otherwise wrap around into another, wrong state.

class GHom;

namespace its {

// The text of the std::overflow_error thrown for any marking, given or
// reached, outside DDD::val_t.
extern const char* const markingOverflowMessage;

// var := var + delta on DDD variable var. Applying it to a value whose sum
// leaves DDD::val_t throws std::overflow_error(markingOverflowMessage).
GHom incMarking(int var, long long delta);

}  // namespace its
