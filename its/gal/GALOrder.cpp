#include "its/gal/GALOrder.h"

#include "ddd/Check.h"
#include "its/Naming.h"
#include "its/Ordering.h"

namespace its {

GALOrder::GALOrder(const std::vector<std::string>& names) {
  reserve(names.size());
  for (const std::string& name : names) addName(name);
}

GALOrder::GALOrder(const VarOrder& order) {
  reserve(order.size());
  for (int i = 0, n = static_cast<int>(order.size()); i < n; ++i) addName(order.getLabel(i));
}

void GALOrder::reserve(std::size_t n) {
  vars_.reserve(n);
  indexOf_.reserve(n);
  levelsOf_.reserve(n);
}

void GALOrder::addName(const std::string& name) {
  const VarName vn(name);
  const IntExpression e = IntExpression::createVariable(vn);
  const int index = size();
  vars_.push_back(e);
  indexOf_.emplace(e.word(), index);
  levelsOf_[e.getEnvironment()[e.getPExpression().getVariable()]].push_back(index);
  if (e.getType() == CONSTARRAY) {
    auto [it, inserted] = arraySize_.emplace(vn.getArrayName(), vn.getIndex());
    if (!inserted && vn.getIndex() > it->second) it->second = vn.getIndex();
  }
}

int GALOrder::getIndex(const IntExpression& var) const {
  auto it = indexOf_.find(var.word());
  QV_CHECK(it != indexOf_.end());
  return it->second;
}

int GALOrder::getIndex(const PIntExpression& var, const Environment& env) const {
  if (var.getType() != VAR) return getIndex(IntExpression::createFromP(var, env));
  const std::vector<int>& levels = levelsOf(env[var.getVariable()]);
  QV_CHECK(!levels.empty());
  return levels.front();
}

int GALOrder::getArrayMaxIndex(const std::string& arrayName) const {
  auto it = arraySize_.find(arrayName);
  QV_CHECK(it != arraySize_.end());
  return it->second;
}

const std::vector<int>& GALOrder::levelsOf(int global) const {
  static const std::vector<int> none;
  auto it = levelsOf_.find(global);
  return it == levelsOf_.end() ? none : it->second;
}

}  // namespace its
