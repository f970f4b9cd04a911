#pragma once
// Name utilities shared by every type family: array-cell names and clock names.

#include <string>

namespace its {

// A variable name split into the array base name (text before the first "[")
// and the cell index (-1 when there is no "[" or no integer after it):
// "tab[3]" gives ("tab", 3), "a[1][2]" gives ("a", 1), "x" gives ("x", -1).
class VarName {
 public:
  explicit VarName(const std::string& name);

  const std::string& getName() const { return name_; }
  const std::string& getArrayName() const { return arrayName_; }
  int getIndex() const { return index_; }

  // Sets and maps of names order and compare them by the full name.
  bool operator<(const VarName& other) const { return name_ < other.name_; }
  bool operator==(const VarName& other) const { return name_ == other.name_; }

 private:
  std::string name_;
  std::string arrayName_;
  int index_;
};

// Name of the clock variable of a timed transition: "__clock_" + name.
std::string clockName(const std::string& name);

}  // namespace its
