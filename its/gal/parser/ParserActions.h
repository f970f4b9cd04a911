#pragma once
// What the actions of the generated GAL parser do beyond building expressions:
// token texts, literal values, name resolution against the GAL being read or
// queried, the reading failures that end the process, and the declarations of
// specification files.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "its/gal/IntExpression.h"

struct ANTLR3_BASE_RECOGNIZER_struct;
struct ANTLR3_COMMON_TOKEN_struct;

namespace its {

class Composite;
class GAL;
class ITSModel;
class Type;

namespace parser {

class HeldErrors;

// Where a token stands, as the runtime's own error display names it: the
// input's name and the line in parentheses.
std::string tokenLocation(ANTLR3_COMMON_TOKEN_struct* token);
std::string tokenText(ANTLR3_COMMON_TOKEN_struct* token);
// The text of a STRING token without its enclosing quotes, whole; escapes
// stay as written.
std::string unquote(ANTLR3_COMMON_TOKEN_struct* token);
std::string unquote(const std::string& quoted);

// The value of decimal digits, negated when negative; nothing when it does not
// fit in 32 bits.
std::optional<int> decimalValue(std::string_view digits, bool negative);
// Whether decimal digits (one at least) write count.
bool isCount(std::string_view digits, std::size_t count);
// The value of the digits of an INT token, negated when negative is set. A
// value outside the 32-bit range is an error of the text, placed at `at`
// (the sign, or the digits), unless a syntax error stands at it or after it
// (SyntaxErrorDisplay.h); the value is then 0.
int literalValue(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at,
                 ANTLR3_COMMON_TOKEN_struct* digits, bool negative);
int literalValue(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* digits, bool negative);
// The same check, without a value, for an INT token that an attempt read as
// an operand, but whose action has not run: a syntax error further on
// stopped the reading first.
void checkLiteral(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* digits);

// Writes on standard error an error of the text at the token `at`, placed as
// syntax errors are (SyntaxErrorDisplay.h), and counts it: the reading goes
// on, and fails once it is done.
void reportError(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at, const std::string& what);

// The declarations of a GAL, added to gal as read. What the text
// contradicts is an error placed where it stands: a name declared twice (at
// the second declaration's name; for two variables or two arrays the
// variable order's own message precedes it), an array whose size is not its
// number of values (at the size), and an initial value that no variable or
// cell can hold (16 bits), which the engine's own message precedes. The
// places are looked up from the tokens given only when there is an error:
// `keyword` is the "int" of a variable, `equals` the "=" before its value,
// `size` the digits of an array's size (its name follows the "]" after
// them), `open` the "(" before its values.
void declareVariable(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* keyword,
                     ANTLR3_COMMON_TOKEN_struct* equals, GAL& gal, const std::string& name, int value);
void declareArray(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* size,
                  ANTLR3_COMMON_TOKEN_struct* open, GAL& gal, const std::string& name, const std::vector<int>& values);

// Name resolution. The name read at `at` must name a variable or an array of
// result; otherwise the process ends with "Variable '<name>' does not
// exists." ("Array named '<name>' does not exist" when a "[" follows it) and
// a line that places the name. `statement`: the name starts a statement.
void requireDeclared(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at, const GAL* result,
                     const std::string& name, ANTLR3_COMMON_TOKEN_struct* next, bool statement);
// The variable of that name in result; any other name ends the process with
// "Variable '<name>' does not exists." and the line that places it.
IntExpression variableReference(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at,
                                const GAL* result, const std::string& name);
// The cell of the array of that name in result at index; any other name ends
// the process with "Array named '<name>' does not exist" and the line that
// places it.
IntExpression arrayReference(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at,
                             const GAL* result, const std::string& name, const IntExpression& index);

// A call of a label by a statement "self.<label>;", read in a transition.
struct LabelCall {
  ANTLR3_COMMON_TOKEN_struct* label;
  std::string transition;
};
using LabelCalls = std::vector<LabelCall>;
// Each call must name a label that a transition of gal carries; the first
// call of each label that none carries is an error of the text, placed at
// its label, held until the token after the GAL is read (looked at only
// when no syntax error came before). Further calls of that label are the
// same mistake.
void checkLabelCalls(ANTLR3_BASE_RECOGNIZER_struct* recognizer, const GAL& gal, const LabelCalls& calls,
                     HeldErrors& held);

// Specifications declare into a model that setModel gave: reading one
// without it is a broken invariant.
void requireModel(const ITSModel* model);

// What the reading of a whole specification notes, so that one mistake is
// refused once, however many composites repeat it.
struct SpecificationNotes {
  // The names of the types that an instance named and no declaration before
  // it did: another instance of one is the same mistake.
  std::set<std::string> unknownTypes;
  // The labels that a part asked the type of its instance for, which it
  // lacks: asking that type again is the same mistake.
  std::set<std::pair<const Type*, std::string>> lackedLabels;
};

// What the reading of one composite notes beside the composite, so that an
// error that only follows from an earlier one is not shown.
struct CompositeNotes {
  explicit CompositeNotes(SpecificationNotes& specification) : specification(specification) {}

  SpecificationNotes& specification;
  // The names of the instances (or instance arrays) refused, and the names
  // that parts used for an instance the composite lacks: a part of one is
  // no mistake of its own.
  std::set<std::string> refusedInstances;
  // The labels of the synchronizations refused: a "self" part may call them.
  std::set<std::string> refusedLabels;
  // The "self" parts, checked once every synchronization is read.
  struct SelfPart {
    ANTLR3_COMMON_TOKEN_struct* at;
    std::string sync;
    std::string label;
  };
  std::vector<SelfPart> selfParts;
};

// The declarations of a specification. Each hands its part to the model or
// the composite and looks at the answer: what they refuse, they say why on
// standard error, and it is an error of the text placed at `at` (the name
// declared or used). After a syntax error they declare nothing: the reading
// fails, and what the runtime's repair leaves is not what the text says.
// A GAL read (null: a declaration that failed, nothing to declare); the
// model keeps it.
void declareGal(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at, ITSModel& model, GAL* gal);
void declareComposite(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at, ITSModel& model,
                      const Composite& composite);
// The instance of typeName, in its state "init" in the composite's state
// "init". A type found unknown before is refused once: its instances are
// left out without a word.
void addInstance(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at, Composite& composite,
                 CompositeNotes& notes, const ITSModel& model, const std::string& typeName,
                 const std::string& instance);
// The instances name[0] to name[count - 1]. Their type must be declared
// before them, whatever the count: an array of no instance of an unknown
// type is an error placed at `at`, as one of some instances is. A count
// below 0 is an error placed at sizeAt.
void addInstances(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at,
                  ANTLR3_COMMON_TOKEN_struct* sizeAt, Composite& composite, CompositeNotes& notes,
                  const ITSModel& model, const std::string& typeName, const std::string& name, int count);
void addSynchronization(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at, Composite& composite,
                        CompositeNotes& notes, const std::string& name, const std::string& label);
// A part of a synchronization on a named instance (a cell of an instance
// array: name[index]). An instance without a time step asked for "elapse" is
// no error: the part is left out. A part of a refused instance, of a name
// already found to be no instance, or that asks a type again for a label it
// lacks, is left out too, without a word.
void addSyncPart(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at, Composite& composite,
                 CompositeNotes& notes, const std::string& sync, const std::string& instance, const std::string& label);
// A part "self.<label>" at `at`: the composite's own synchronizations of
// that label.
void addSelfPart(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at, Composite& composite,
                 CompositeNotes& notes, const std::string& sync, const std::string& label);
// Each "self" part of the composite read must call a label that one of its
// synchronizations carries; the first part of each label that none carries
// is an error of the text, placed at the part, held until the token after
// the composite is read (looked at only when no syntax error came before).
void checkSelfParts(ANTLR3_BASE_RECOGNIZER_struct* recognizer, const Composite& composite, const CompositeNotes& notes,
                    HeldErrors& held);
// The analysed instance "main" of typeName, and its state.
void setInstance(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at, ITSModel& model,
                 const std::string& typeName);
void setInstanceState(ANTLR3_BASE_RECOGNIZER_struct* recognizer, ANTLR3_COMMON_TOKEN_struct* at, ITSModel& model,
                      const std::string& state);
// The name of cell index of an instance array: name[index].
std::string cellName(const std::string& name, int index);

}  // namespace parser
}  // namespace its
