#pragma once
// Lists of names: state labels, transition labels, variable names and
// variable orders. Order matters wherever a list is passed on.

#include <string>
#include <vector>

namespace its {

using Labels = std::vector<std::string>;

}  // namespace its
