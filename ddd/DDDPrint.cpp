// Display names of variables, path printing and node-table statistics.

#include <iostream>
#include <map>
#include <string>

#include "ddd/DDD.h"
#include "ddd/DDDNode.h"
#include "ddd/DDDNodeTable.h"

namespace {

// The map is built on the first call, so names can be set from the initialisers of other files'
// static objects whatever their order.
std::map<int, std::string>& variable_names() {
  static std::map<int, std::string> names;
  return names;
}

}  // namespace

void GDDD::set_variable_name(int var, const std::string& name) { variable_names()[var] = name; }

std::string GDDD::get_variable_name(int var) {
  const auto& names = variable_names();
  // Uses find rather than [], which would add an empty name; an unnamed variable 3 reads "var3".
  auto found = names.find(var);
  if (found != names.end()) return found->second;
  return "var" + std::to_string(var);
}

// Walks depth first and writes one line per path: prefix holds the arcs taken so far, and each
// call has its own copy, so siblings do not mix. With a=1 then b=2 leading to one, the line is "[
// a(1) b(2) ]".
void GDDD::print_paths(std::ostream& os, std::string prefix) const {
  if (*this == one) {
    os << "[ " << prefix << "]" << std::endl;
  } else if (*this == top) {
    os << "[ " << prefix << "T ]" << std::endl;
  } else if (*this == null) {
    os << "[ " << prefix << "0 ]" << std::endl;
  } else {
    const std::string name = get_variable_name(get_variable());
    for (const edge_t* arc = arcs_begin(); arc != arcs_end(); ++arc) {
      arc->second.print_paths(os, prefix + name + "(" + std::to_string(arc->first) + ") ");
    }
  }
}

std::ostream& operator<<(std::ostream& os, const GDDD& d) {
  d.print_paths(os, "");
  return os;
}

void GDDD::print_statistics() {
  std::cout << "Peak number of DDD nodes in unicity table :" << DDDNodeTable::instance().peak_size() << std::endl;
  std::cout << "sizeof(_GDDD):" << sizeof(_GDDD) << std::endl;
  std::cout << "sizeof(DDD::edge_t):" << sizeof(DDD::edge_t) << std::endl;
  std::cout << "sizeof(DDD::val_t):" << sizeof(DDD::val_t) << std::endl;
}
