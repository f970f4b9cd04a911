#include "its/gal/GALOrder.h"

#include <algorithm>

#include "ddd/Check.h"
#include "its/Naming.h"
#include "its/Ordering.h"

namespace its {

GALOrder::GALOrder(const std::vector<std::string>& names) {
  reserve(names.size());
  for (const std::string& name : names) addName(name);
  indexLevels();
}

GALOrder::GALOrder(const VarOrder& order) {
  reserve(order.size());
  for (int i = 0, n = static_cast<int>(order.size()); i < n; ++i) addName(order.getLabel(i));
  indexLevels();
}

void GALOrder::reserve(std::size_t n) { vars_.reserve(n); }

void GALOrder::addName(const std::string& name) {
  // A plain name is its own variable: built without parsing it as a cell
  // name and without the cache of named expressions (the same canonical
  // expression either way).
  const bool plain = name.find('[') == std::string::npos;
  const IntExpression e =
      plain ? IntExpression::createVariableByName(name) : IntExpression::createVariable(VarName(name));
  const int index = size();
  vars_.push_back(e);
  // Plain variables are found through the level table.
  if (e.getType() != VAR) indexOf_.emplace(e.word(), index);
  if (e.getType() == CONSTARRAY) {
    const VarName vn(name);
    auto [it, inserted] = arraySize_.emplace(vn.getArrayName(), vn.getIndex());
    if (!inserted && vn.getIndex() > it->second) it->second = vn.getIndex();
  }
}

// Levels by global variable, laid out one global after the other over the
// range of globals the order holds (the globals of one model are numbered
// together): most globals have one level, and the table is read at every
// level a homomorphism asks about.
void GALOrder::indexLevels() {
  std::vector<int> globals;
  globals.reserve(vars_.size());
  for (const IntExpression& e : vars_) globals.push_back(e.getEnvironment()[e.getPExpression().getVariable()]);
  if (globals.empty()) return;
  const auto [lowest, highest] = std::minmax_element(globals.begin(), globals.end());
  firstGlobal_ = *lowest;
  levelStarts_.assign(static_cast<std::size_t>(*highest - firstGlobal_) + 2, 0);
  for (const int g : globals) ++levelStarts_[static_cast<std::size_t>(g - firstGlobal_) + 1];
  for (std::size_t k = 1; k < levelStarts_.size(); ++k) levelStarts_[k] += levelStarts_[k - 1];
  levels_.assign(globals.size(), 0);
  std::vector<int> next(levelStarts_.begin(), levelStarts_.end() - 1);
  // Increasing indices, so each global's levels come out sorted.
  for (std::size_t index = 0; index < globals.size(); ++index) {
    levels_[static_cast<std::size_t>(next[static_cast<std::size_t>(globals[index] - firstGlobal_)]++)] =
        static_cast<int>(index);
  }
}

int GALOrder::getIndex(const IntExpression& var) const {
  if (var.getType() == VAR) return getIndex(var.getPExpression(), var.getEnvironment());
  auto it = indexOf_.find(var.word());
  QV_CHECK(it != indexOf_.end());
  return it->second;
}

int GALOrder::getIndex(const PIntExpression& var, const Environment& env) const {
  if (var.getType() != VAR) return getIndex(IntExpression::createFromP(var, env));
  const std::span<const int> levels = levelsOf(env[var.getVariable()]);
  QV_CHECK(!levels.empty());
  return levels.front();
}

int GALOrder::getArrayMaxIndex(const std::string& arrayName) const {
  auto it = arraySize_.find(arrayName);
  QV_CHECK(it != arraySize_.end());
  return it->second;
}

std::span<const int> GALOrder::levelsOf(int global) const {
  if (global < firstGlobal_ || static_cast<std::size_t>(global - firstGlobal_) + 1 >= levelStarts_.size()) return {};
  const std::size_t k = static_cast<std::size_t>(global - firstGlobal_);
  const std::size_t begin = static_cast<std::size_t>(levelStarts_[k]);
  return std::span<const int>(levels_).subspan(begin, static_cast<std::size_t>(levelStarts_[k + 1]) - begin);
}

}  // namespace its
