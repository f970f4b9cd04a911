#pragma once
// Printed forms name a variable by its process-wide display name, which a
// model type declared by an earlier test of the same process may have
// registered. Tests that compare printed text give their variables the
// default name first, so that they pass in any order.

#include <initializer_list>
#include <string>

#include "ddd/DDD.h"

inline void use_default_names(std::initializer_list<int> vars) {
  for (int v : vars) GDDD::set_variable_name(v, "var" + std::to_string(v));
}
