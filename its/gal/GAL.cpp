/*
 * Builds a model's declarations and answers lookups on them. The lists keep repeated declarations
 * in order, while one hashed table maps a name to its value, its use and its first array.
 * addVariable and addArray append to a list, then record names in that table; a repeated name is
 * reported through the return value, not refused.
 */
#include "its/gal/GAL.h"

#include <type_traits>
#include <utility>

#include "ddd/Check.h"
#include "ddd/DDD.h"
#include "its/gal/IntExpression.h"

namespace its {

ArrayDecl::ArrayDecl(const std::string& name, std::uint64_t size) : name_(name), size_(size) {
  const VarName array(name);
  cells_.reserve(size);
  for (std::uint64_t i = 0; i < size; ++i) {
    // Folding the access at a constant index yields the cell and its name.
    IntExpression cell =
        IntExpression::createArrayAccess(array, IntExpression(static_cast<int>(i)), static_cast<int>(size)).eval();
    cells_.emplace_back(cell.getName());
  }
}

GAL::GAL(const std::string& name) : NamedElement(name), transient_(BoolExpression::createConstant(false)) {}

void GAL::reserve(std::size_t variables, std::size_t transitions) {
  variables_.reserve(variables);
  declared_.reserve(variables);
  transitions_.reserve(transitions);
}

GAL::NameUse GAL::addVariable(const std::string& name, int value) {
  variables_.emplace_back(name);
  // emplace leaves an existing entry alone: after x = 3, adding x = 7 still records 3.
  const auto [it, inserted] = declared_.emplace(name, Declared{value, noArray, NameUse::Variable});
  if (inserted) return NameUse::None;
  const NameUse before = it->second.use;
  // An array's name holds no value: the variable's is the first recorded.
  if (before == NameUse::Array) it->second.value = value;
  // The array position stays, so a name declared as both answers hasVariable and findArray alike.
  it->second.use = NameUse::Variable;
  return before;
}

GAL::NameUse GAL::addArray(const std::string& name, const std::vector<int>& values) {
  // noArray is the largest 32-bit value and means no array, so a position must stay below it.
  QV_CHECK(arrays_.size() < noArray);
  const auto position = static_cast<std::uint32_t>(arrays_.size());
  arrays_.emplace_back(name, values.size());
  const auto [it, inserted] = declared_.emplace(name, Declared{-1, position, NameUse::Array});
  const NameUse before = inserted ? NameUse::None : it->second.use;
  // A name first declared as a variable gains its array here but keeps its value and use.
  if (it->second.array == noArray) it->second.array = position;
  const std::vector<VarName>& cells = arrays_.back().getCells();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The array was built with one cell per value, so values[i] exists; a cell name already
    // recorded keeps its earlier value.
    declared_.emplace(cells[i].getName(), Declared{values[i], noArray, NameUse::Cell});
  }
  return before;
}

void GAL::addTransition(const GuardedAction& t) { transitions_.push_back(t); }

// A transition list that grows moves its transitions; were a move able to
// throw, it would clone every statement of every transition instead.
static_assert(std::is_nothrow_move_constructible_v<GuardedAction>);

void GAL::addTransition(GuardedAction&& t) { transitions_.push_back(std::move(t)); }

int GAL::getVarValue(const std::string& name) const {
  auto it = declared_.find(name);
  return it == declared_.end() ? -1 : it->second.value;
}

bool GAL::hasVariable(const std::string& name) const {
  auto it = declared_.find(name);
  return it != declared_.end() && it->second.use == NameUse::Variable;
}

const ArrayDecl* GAL::findArray(const std::string& name) const {
  auto it = declared_.find(name);
  return it == declared_.end() || it->second.array == noArray ? nullptr : &arrays_[it->second.array];
}

// fitsInState spells its bounds as int16_t, so changing DDD::val_t stops the build here until both
// agree.
static_assert(std::is_same_v<DDD::val_t, std::int16_t>, "fitsInState is the range of a DDD value");

const char* const initialOverflowMessage =
    "Overflow error when converting initial marking. Please recompile Brenmark with larger DDD::val_t definition.";

}  // namespace its
