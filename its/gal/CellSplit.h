#pragma once
// The paths of a state DDD split by the value of one cell, with a
// homomorphism applied to each part in the same walk. A copy from a cell below
// the one written needs the paths by the copied value and then the rest of
// the statements on each part; when that rest is the same for every value and
// leaves the levels above the cell alone, it is applied at the cell itself, so
// the nodes above the cell are rebuilt once per value instead of twice.
//
// Results hold plain handles: the cache behind them is emptied before every
// garbage collection, and callers must not keep a result across one either.

#include <utility>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/Hom.h"

namespace its {

// Pairs (value of the cell, image under h of the paths of d on which the cell
// has that value) in increasing value order, without empty images. Paths that
// end without meeting the cell's level are left out. h must skip every level
// of d above `level`.
using CellSplit = std::vector<std::pair<GDDD::val_t, GDDD>>;

CellSplit splitByCell(const GDDD& d, int level, const GHom& h);

}  // namespace its
