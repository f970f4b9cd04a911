#pragma once
// The in-memory form of one GAL model: integer variables and arrays with their
// initial values, guarded transitions and a transient predicate. A plain
// description: it holds no decision diagrams. Nothing checks names for
// uniqueness; every list keeps declaration order.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "its/NamedElement.h"
#include "its/Naming.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/GuardedAction.h"

namespace its {

// An array of integers: its name, size and cell names name[0], name[1], ...
class ArrayDecl {
 public:
  ArrayDecl(const std::string& name, std::uint64_t size);

  const std::string& getName() const { return name_; }
  std::uint64_t getSize() const { return size_; }
  const std::vector<VarName>& getCells() const { return cells_; }

 private:
  std::vector<VarName> cells_;
  std::string name_;
  std::uint64_t size_;
};

class GAL : public NamedElement {
 public:
  // No variables, arrays or transitions; the transient predicate is false.
  explicit GAL(const std::string& name);

  // What a name stands for among the declarations of a GAL.
  enum class NameUse : std::uint8_t { None, Variable, Array, Cell };

  // Room for that many variables and transitions, when a reader knows them
  // ahead: the lists and the name table then never grow by copying.
  void reserve(std::size_t variables, std::size_t transitions);
  // Appends the variable; its initial value is recorded unless the name
  // already has one (the first value recorded for a name stays). Returns
  // what the name stood for before (None: nothing), which a reader of text
  // looks at: in a text, a name declares one variable or one array.
  NameUse addVariable(const std::string& name, int value);
  // One cell per value, recorded under the cell names as for variables.
  // Returns what the array's name stood for before.
  NameUse addArray(const std::string& name, const std::vector<int>& values);
  // Appends a copy of t (its statements are cloned).
  void addTransition(const GuardedAction& t);
  // The same without copying the statements.
  void addTransition(GuardedAction&& t);
  void setTransient(const BoolExpression& transient) { transient_ = transient; }
  const BoolExpression& getTransient() const { return transient_; }

  // Initial value of a variable or array cell, -1 when none is recorded.
  int getVarValue(const std::string& name) const;
  // Whether a plain variable (not an array) of that name was added.
  bool hasVariable(const std::string& name) const;
  // The first array of that name, null when there is none. The pointer
  // lives until the next array is added.
  const ArrayDecl* findArray(const std::string& name) const;

  const std::vector<VarName>& getVariables() const { return variables_; }
  const std::vector<ArrayDecl>& getArrays() const { return arrays_; }
  const std::vector<GuardedAction>& getTransitions() const { return transitions_; }

 private:
  // The initial value of a name, what the name stands for and its first
  // array: one table answers the initial state, the references a reader
  // meets and the names a declaration may take. An array's own name has no
  // value (-1). A name stands for the variable rather than the array when
  // it was declared as both.
  struct Declared {
    int value;
    // The position in arrays_ of the first array of the name, noArray when
    // none.
    std::uint32_t array;
    NameUse use;
  };
  static constexpr std::uint32_t noArray = std::numeric_limits<std::uint32_t>::max();

  std::vector<VarName> variables_;
  std::vector<ArrayDecl> arrays_;
  std::vector<GuardedAction> transitions_;
  // Looked up by name only: a hashed map costs less to fill on big models.
  std::unordered_map<std::string, Declared> declared_;
  BoolExpression transient_;
};

// Whether a value fits in a state, where a variable or a cell holds 16 bits
// (DDD::val_t): the initial state of a GAL stops on an initial value that
// does not, with initialOverflowMessage.
constexpr bool fitsInState(int value) {
  return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}
extern const char* const initialOverflowMessage;

// GAL text of the whole model, readable by the GAL parser.
std::ostream& operator<<(std::ostream& os, const GAL& gal);

}  // namespace its
