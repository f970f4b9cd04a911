#pragma once
// The variable order of a model type: a bijection between variable names and
// the indices 0 to n-1. The index of a variable is its level in the type's
// decision diagrams, so the order decides the size of every state set.

#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include "its/Labels.h"

namespace its {

// The message of a name given twice in an order, naming it.
std::string duplicateVariableMessage(const std::string& name);

class VarOrder {
 public:
  // The index of each name is its position in `names`. A name given twice
  // ends the process (exit code 1) after the duplicate message.
  explicit VarOrder(const Labels& names);

  // The index of name, -1 when the name is absent.
  int getIndex(const std::string& name) const;
  // The name of index, the empty string when no name has it.
  const std::string& getLabel(int index) const;
  std::size_t size() const { return map_.size(); }
  // The names in index order, one per line.
  std::ostream& print(std::ostream& os) const;

  // Inserts (name, index) unless the index is taken or the name is present.
  bool addVariable(const std::string& name, int index);
  // Replaces the order by `names` (index = position). A name given twice ends
  // the process (exit code 1) after the duplicate message.
  void setOrder(const Labels& names);
  // Replaces the order by `names` when every name is already known and none is
  // given twice; otherwise writes why on standard error, keeps the old order
  // and answers false. Names left out are dropped from the order.
  bool updateOrder(const Labels& names);

 private:
  // Replaces the order by `names` unless a name is given twice; answers the
  // first name given twice (the order is then unchanged), or nullptr.
  const std::string* replaceOrder(const Labels& names);

  std::unordered_map<std::string, int> map_;
  // Index -> name for the indices of the last order set, a vector because
  // every level of a state is named through it; the names addVariable gives
  // other indices are in otherNames_.
  std::vector<std::string> nameOf_;
  std::unordered_map<int, std::string> otherNames_;
};

}  // namespace its
