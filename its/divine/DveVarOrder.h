#pragma once
// The variable order of a GAL translated from a DVE system. FORCE stops in
// the first local minimum it meets, and on these models which one depends
// much on where it starts: from the GAL heuristic's own start, from the
// explicit state layout (the globals, then each process with its variables)
// and from that layout reversed, the orders it reaches make saturation up to
// several times cheaper or dearer, and no one start wins on every model. All
// three are refined over the GAL heuristic's constraints, and the order of
// lowest total cost is kept (the heuristic's own on a tie).

#include <string>
#include <vector>

namespace its {
class GAL;
}  // namespace its

namespace dve2GAL {

// The names of the GAL's variables and array cells, the name at position 0
// (the bottom of the diagrams) first. `layout` names them in the explicit
// layout order; strategy is that of its::galVarOrderHeuristic. With strategy
// 10 (the name order alone), or a layout that does not name exactly the
// GAL's variables and cells, the GAL heuristic's order comes back unchanged.
std::vector<std::string> dveVarOrder(const its::GAL& gal, int strategy, const std::vector<std::string>& layout);

}  // namespace dve2GAL
