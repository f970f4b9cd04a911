#pragma once
// What the actions of the generated GAL parser do beyond building expressions:
// token texts, literal values, name resolution against the GAL being read or
// queried, the reading failures that end the process, and the declarations of
// specification files.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "its/gal/IntExpression.h"

struct ANTLR3_COMMON_TOKEN_struct;
struct ANTLR3_RECOGNIZER_SHARED_STATE_struct;

namespace its {

class ArrayDecl;
class Composite;
class GAL;
class ITSModel;

namespace parser {

// Labels longer than this keep their first maxLabelLength characters.
constexpr std::size_t maxLabelLength = 2046;

// Where a token stands, as the runtime's own error display names it: the
// input's name and the line in parentheses.
std::string tokenLocation(ANTLR3_COMMON_TOKEN_struct* token);
std::string tokenText(ANTLR3_COMMON_TOKEN_struct* token);
// The text of a STRING token without its enclosing quotes; escapes stay as
// written; at most maxLabelLength characters.
std::string unquote(ANTLR3_COMMON_TOKEN_struct* token);
std::string unquote(const std::string& quoted);

// The value of decimal digits, negated when negative; nothing when it does not
// fit in 32 bits.
std::optional<int> decimalValue(std::string_view digits, bool negative);
// The value of the digits of an INT token, negated when negative is set. A
// value outside the 32-bit range is reported on standard error and counted as
// an error of the parser whose state is given; the value is then 0.
int literalValue(ANTLR3_COMMON_TOKEN_struct* digits, bool negative, ANTLR3_RECOGNIZER_SHARED_STATE_struct* state);

// The first array of that name in result (duplicates are allowed), null when
// there is none.
const ArrayDecl* findArray(const GAL* result, const std::string& name);
// The variable of that name in result; an unknown name ends the process with
// "Variable '<name>' does not exists.".
IntExpression variableReference(const GAL* result, const std::string& name);
// The cell of the array of that name in result at index; an unknown array ends
// the process with "Array named '<name>' does not exist".
IntExpression arrayReference(const GAL* result, const std::string& name, const IntExpression& index);

// Specifications declare into a model that setModel gave: reading one
// without it is a broken invariant.
void requireModel(const ITSModel* model);
// Hands a GAL read in a specification to the model, which keeps it (null: a
// declaration that failed, nothing to declare).
void declareGal(ITSModel& model, GAL* gal);
// Adds the instance of typeName in the model to the composite, and gives it
// its state "init" in the composite's state "init".
void addInstance(Composite& composite, const ITSModel& model, const std::string& typeName, const std::string& instance);
// The name of cell index of an instance array: name[index].
std::string cellName(const std::string& name, int index);

}  // namespace parser
}  // namespace its
