/*
 * Walks an SDD depth first and passes fn one growing vector that holds the values of all levels,
 * those of nested value sets included.
 */
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "ddd/DDD.h"
#include "ddd/SDD.h"

void GSDD::for_each_path(const path_callback_t& fn) const {
  std::vector<DDD::val_t> path;
  for_each_path(fn, path);
}

void GSDD::for_each_path(const path_callback_t& fn, std::vector<DDD::val_t>& path) const {
  // null ends a path as well, so walking a null SDD calls fn once with an empty path.
  if (*this == one || *this == top || *this == null) {
    fn(path);
    return;
  }
  for (const_iterator arc = arcs_begin(); arc != arcs_end(); ++arc) {
    const GSDD son = arc->second;
    // Runs once for each path of the value set, so this level's values come before those found
    // under son.
    const path_callback_t below = [&fn, son](std::vector<DDD::val_t>& p) { son.for_each_path(fn, p); };
    const DataSet& values = *arc->first;
    if (typeid(values) == typeid(DDD)) {
      const GDDD& d = static_cast<const DDD&>(values);
      if (d.is_terminal()) {
        below(path);
      } else {
        d.for_each_path(below, path);
      }
    } else if (typeid(values) == typeid(GSDD)) {
      static_cast<const GSDD&>(values).for_each_path(below, path);
    } else {
      // Only DDD and SDD levels unfold into values of a path.
      throw std::invalid_argument("GSDD::for_each_path: arc value sets must be DDDs or SDDs");
    }
  }
}
