/*
 * Sorts a value graph into one of four classes by scanning its initial and final nodes, each test
 * relying on the returns before it.
 */
#include "app/Classification.h"

#include <algorithm>
#include <vector>

#include "app/ValueGraph.h"

namespace {

const ValueNode* firstWithValue(const std::vector<ValueNode*>& list, int value) {
  auto it = std::find_if(list.begin(), list.end(), [&](const ValueNode* n) { return n->value == value; });
  return it == list.end() ? nullptr : *it;
}

}  // namespace

VariableClass classifyItem(const ValueGraph& graph) {
  if (firstWithValue(graph.initialNodes(), 0) == nullptr) return VariableClass::Already;
  const std::vector<ValueNode*>& finals = graph.finalNodes();
  if (finals.empty()) return VariableClass::Other;
  const int first = finals.front()->value;
  if (first != 0 && first != 1) return VariableClass::Other;
  const std::vector<ValueNode*> later(finals.begin() + 1, finals.end());
  // 1 - first is the opposite flag, so other values do not count: finals 1, 2, 1 give Mandatory,
  // while 1, 2, 0 give Other.
  if (firstWithValue(later, 1 - first) != nullptr) return VariableClass::Other;
  return first == 1 ? VariableClass::Mandatory : VariableClass::Never;
}

VariableClass classifyCamera(const ValueGraph& graph) {
  const ValueNode* active = firstWithValue(graph.initialNodes(), 1);
  if (active == nullptr) return VariableClass::Already;
  // Tested before isFinal, so a lone active node is Never even when it is final.
  if (graph.size() == 1) return VariableClass::Never;
  return active->isFinal ? VariableClass::Other : VariableClass::Mandatory;
}
