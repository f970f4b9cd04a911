#include "its/gal/parser/ParserActions.h"

#include <antlr3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "ddd/Check.h"
#include "ddd/FatalStop.h"
#include "its/ITSModel.h"
#include "its/Ordering.h"
#include "its/Type.h"
#include "its/composite/Composite.h"
#include "its/composite/CompositeVarOrderHeuristic.h"
#include "its/gal/GAL.h"
#include "its/gal/GuardedAction.h"
#include "its/gal/parser/HeldErrors.h"
#include "its/gal/parser/SyntaxErrorDisplay.h"
#include "its/gal/parser/TextLines.h"

namespace its::parser {
namespace {

bool isVariable(const GAL* result, const std::string& name) {
  QV_CHECK(result != NULL);
  return result->hasVariable(name);
}

const ArrayDecl* findArray(const GAL* result, const std::string& name) {
  QV_CHECK(result != NULL);
  return result->findArray(name);
}

// Ends the reading on a name that does not resolve: the kept message, then
// the line that places the name.
[[noreturn]] void unresolved(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, const std::string& message,
                             const std::string& what) {
  fatal_stop(1, {message, errorPlace(recognizer, at) + what});
}

std::string quotedName(const std::string& name) { return "'" + name + "'"; }
std::string variableMissing(const std::string& name) { return "Variable '" + name + "' does not exists."; }
std::string arrayMissing(const std::string& name) { return "Array named '" + name + "' does not exist"; }

bool isBracket(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN token) {
  return token != nullptr && token->type != ANTLR3_TOKEN_EOF &&
         std::string_view(reinterpret_cast<const char*>(recognizer->state->tokenNames[token->type])) == "'['";
}

std::string refused(const std::string& what, const char* by) {
  return what + " is refused (the " + std::string(by) + "'s message is above)";
}

// The token that follows `token` in the text, spaces and comments left out.
pANTLR3_COMMON_TOKEN tokenAfter(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN token) {
  pANTLR3_TOKEN_STREAM tokens = static_cast<pANTLR3_PARSER>(recognizer->super)->tstream;
  for (ANTLR3_MARKER i = token->getTokenIndex(token) + 1;; ++i) {
    auto* next = static_cast<pANTLR3_COMMON_TOKEN>(tokens->get(tokens, static_cast<ANTLR3_UINT32>(i)));
    if (next->channel == ANTLR3_TOKEN_DEFAULT_CHANNEL) return next;
  }
}

// A name declares one variable or one array: the declaration just added to
// gal (`now` says which), whose name stands at `at`, is refused when the name
// stood for something `before`. The variable order would refuse a second
// variable or array too: its own message, which names the variable or the
// array's first cell, comes first.
void requireNewName(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, const GAL& gal,
                    const std::string& name, GAL::NameUse before, GAL::NameUse now) {
  if (before == GAL::NameUse::None) return;
  if (before == now) {
    const bool variable = now == GAL::NameUse::Variable;
    std::cerr << duplicateVariableMessage(variable ? name : gal.getArrays().back().getCells().front().getName())
              << std::endl;
  }
  const char* declarations = before != now                   ? "a variable and an array"
                             : now == GAL::NameUse::Variable ? "two variables"
                                                             : "two arrays";
  reportError(recognizer, at,
              quotedName(name) + " is " + (before == GAL::NameUse::Array ? "an array" : "a variable") + " of " +
                  gal.getName() + " already: " + declarations + " take different names");
}

void reportOutOfState(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, int value) {
  // The engine's own message, which the initial state would give.
  std::cerr << initialOverflowMessage << std::endl;
  reportError(recognizer, at,
              "initial value " + std::to_string(value) +
                  " does not fit in 16 bits (a variable or a cell holds -32768 to 32767)");
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

std::string tokenLocation(pANTLR3_COMMON_TOKEN token) {
  std::string input = "-unknown source-";
  if (token->input != nullptr && token->input->fileName != nullptr) {
    pANTLR3_STRING name = token->input->fileName;
    input.assign(reinterpret_cast<const char*>(name->chars), name->len);
  }
  // The runtime counts line feeds alone; a carriage return alone ends a
  // line in every other message.
  std::size_t line = token->getLine(token);
  if (token->input != nullptr) {
    const auto* data = static_cast<const char*>(token->input->data);
    const std::string_view text(data, token->input->sizeBuf);
    const auto begin = reinterpret_cast<ANTLR3_MARKER>(data);
    if (token->start >= begin && token->start - begin <= static_cast<ANTLR3_MARKER>(text.size())) {
      line = TextLines(text).placeOf(static_cast<std::size_t>(token->start - begin)).line;
    }
  }
  return input + "(" + std::to_string(line) + ")";
}

std::string tokenText(pANTLR3_COMMON_TOKEN token) {
  pANTLR3_STRING text = token->getText(token);
  return std::string(reinterpret_cast<const char*>(text->chars), text->len);
}

std::string unquote(pANTLR3_COMMON_TOKEN token) { return unquote(tokenText(token)); }

std::string unquote(const std::string& quoted) {
  if (quoted.size() < 2) {
    return std::string();
  }
  return quoted.substr(1, quoted.size() - 2);
}

std::optional<int> decimalValue(std::string_view digits, bool negative) {
  // The magnitude of the most negative int is one more than the largest int.
  const std::int64_t limit =
      negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
  std::int64_t magnitude = 0;
  for (char c : digits) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

bool isCount(std::string_view digits, std::size_t count) {
  // Zeros before the first significant digit say nothing.
  const std::size_t significant = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  return digits.substr(significant) == std::to_string(count);
}

namespace {

// The value of a literal, and whether it is one: a token the runtime
// conjured up to repair a syntax error has no digits (that error is already
// reported and counted).
struct Literal {
  std::string digits;
  std::optional<int> value;
  bool isLiteral() const { return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos; }
};

Literal literalOf(pANTLR3_COMMON_TOKEN digits, bool negative) {
  Literal literal{tokenText(digits), std::nullopt};
  if (literal.isLiteral()) literal.value = decimalValue(literal.digits, negative);
  return literal;
}

std::string outOfRange(const Literal& literal, bool negative) {
  return "integer " + std::string(negative ? "-" : "") + literal.digits + " does not fit in 32 bits";
}

}  // namespace

int literalValue(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, pANTLR3_COMMON_TOKEN digits,
                 bool negative) {
  const Literal literal = literalOf(digits, negative);
  if (literal.value) return *literal.value;
  // Not again after a syntax error further on, where the repair reads it
  // (the display showed it before that error), nor at the token it names.
  if (literal.isLiteral() && pastSyntaxError(recognizer, at)) {
    reportError(recognizer, at, outOfRange(literal, negative));
  }
  return 0;
}

void checkLiteral(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN digits) {
  const Literal literal = literalOf(digits, false);
  if (literal.isLiteral() && !literal.value) reportError(recognizer, digits, outOfRange(literal, false));
}

int literalValue(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN digits, bool negative) {
  return literalValue(recognizer, digits, digits, negative);
}

void reportError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, const std::string& what) {
  std::cerr << errorPlace(recognizer, at) << what << std::endl;
  recognizer->state->errorCount++;
}

void declareVariable(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN keyword, pANTLR3_COMMON_TOKEN equals,
                     GAL& gal, const std::string& name, int value) {
  const GAL::NameUse before = gal.addVariable(name, value);
  if (before == GAL::NameUse::None && fitsInState(value)) return;
  // After a syntax error the reading fails anyway, on what the runtime's
  // repair left.
  if (afterSyntaxError(recognizer)) return;
  requireNewName(recognizer, tokenAfter(recognizer, keyword), gal, name, before, GAL::NameUse::Variable);
  if (!fitsInState(value)) reportOutOfState(recognizer, tokenAfter(recognizer, equals), value);
}

void declareArray(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN size, pANTLR3_COMMON_TOKEN open, GAL& gal,
                  const std::string& name, const std::vector<int>& values) {
  const GAL::NameUse before = gal.addArray(name, values);
  if (afterSyntaxError(recognizer)) return;
  // The digits as read, viewed in the input.
  const std::string_view digits(reinterpret_cast<const char*>(size->start),
                                static_cast<std::size_t>(size->stop - size->start + 1));
  const bool sized = isCount(digits, values.size());
  if (sized && before == GAL::NameUse::None && std::all_of(values.begin(), values.end(), fitsInState)) return;
  if (!sized) {
    reportError(
        recognizer, size,
        "array " + name + " of size " + std::string(digits) + " is given " + std::to_string(values.size()) + " values");
  }
  // The name follows the "]" after the size.
  requireNewName(recognizer, tokenAfter(recognizer, tokenAfter(recognizer, size)), gal, name, before,
                 GAL::NameUse::Array);
  // Each value starts after the "(" or a ",", with its sign if any.
  pANTLR3_COMMON_TOKEN previous = open;
  for (const int value : values) {
    pANTLR3_COMMON_TOKEN start = tokenAfter(recognizer, previous);
    if (!fitsInState(value)) reportOutOfState(recognizer, start, value);
    previous = tokenAfter(recognizer, tokenText(start) == "-" ? tokenAfter(recognizer, start) : start);
  }
}

void requireDeclared(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, const GAL* result,
                     const std::string& name, pANTLR3_COMMON_TOKEN next, bool statement) {
  if (isVariable(result, name) || findArray(result, name) != nullptr || afterSyntaxError(recognizer)) return;
  const bool cell = isBracket(recognizer, next);
  const std::string& gal = result->getName();
  const std::string what = statement ? quotedName(name) + " names no variable or array of " + gal +
                                           ": a statement starts with one of them, 'if', 'fixpoint', 'abort' or 'self'"
                                     : quotedName(name) + " names no " + (cell ? "array" : "variable") + " of " + gal;
  unresolved(recognizer, at, cell ? arrayMissing(name) : variableMissing(name), what);
}

IntExpression variableReference(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, const GAL* result,
                                const std::string& name) {
  // After a syntax error the reading fails anyway: a name met in the
  // runtime's repair is no mistake of its own.
  if (!isVariable(result, name) && afterSyntaxError(recognizer)) return IntExpression(0);
  if (!isVariable(result, name)) {
    unresolved(recognizer, at, variableMissing(name),
               quotedName(name) + " is an array of " + result->getName() + ": a cell is written " + name + "[index]");
  }
  return IntExpression::createVariable(VarName(name));
}

IntExpression arrayReference(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, const GAL* result,
                             const std::string& name, const IntExpression& index) {
  const ArrayDecl* array = findArray(result, name);
  if (array == nullptr && afterSyntaxError(recognizer)) return IntExpression(0);
  if (array == nullptr) {
    unresolved(recognizer, at, arrayMissing(name),
               quotedName(name) + " is a variable of " + result->getName() + ", not an array: it takes no index");
  }
  return IntExpression::createArrayAccess(VarName(name), index, static_cast<int>(array->getSize()));
}

void checkLabelCalls(pANTLR3_BASE_RECOGNIZER recognizer, const GAL& gal, const LabelCalls& calls, HeldErrors& held) {
  if (afterSyntaxError(recognizer)) return;
  std::set<std::string> carried;
  for (const GuardedAction& t : gal.getTransitions()) carried.insert(t.getLabel());
  for (const LabelCall& call : calls) {
    const std::string label = unquote(call.label);
    // A label reported is carried from then on: once is enough.
    if (!carried.insert(label).second) continue;
    // The message the type would give when the call is first translated.
    held.hold("Asked for succ by transition " + label + " but no such transition label exists in type " + gal.getName(),
              call.label,
              "transition " + call.transition + " calls the label \"" + label + "\", which no transition of " +
                  gal.getName() + " carries");
  }
}

void requireModel(const ITSModel* model) { QV_CHECK(model != nullptr); }

void declareGal(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, ITSModel& model, GAL* gal) {
  std::unique_ptr<const GAL> read(gal);
  if (read == nullptr || afterSyntaxError(recognizer)) return;
  const std::string name = read->getName();
  if (!model.declareGalType(std::move(read))) {
    reportError(recognizer, at, refused("the type " + name, "model"));
  }
}

void declareComposite(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, ITSModel& model,
                      const Composite& composite) {
  if (afterSyntaxError(recognizer)) return;
  if (!model.declareCompositeType(composite)) {
    reportError(recognizer, at, refused("the type " + composite.getName(), "model"));
  }
}

void addInstance(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, Composite& composite,
                 CompositeNotes& notes, const ITSModel& model, const std::string& typeName,
                 const std::string& instance) {
  if (afterSyntaxError(recognizer)) return;
  if (notes.specification.unknownTypes.count(typeName) != 0 && model.findType(typeName) == nullptr) {
    notes.refusedInstances.insert(instance);
    return;
  }
  if (!composite.addInstance(instance, typeName, model)) {
    reportError(recognizer, at, refused("the instance " + instance + " of type " + typeName, "composite"));
    notes.refusedInstances.insert(instance);
    if (model.findType(typeName) == nullptr) {
      notes.specification.unknownTypes.insert(typeName);
      // The names swapped ("lock Lock;"): the parts of the name taken for
      // a type are the same mistake.
      notes.refusedInstances.insert(typeName);
    }
    return;
  }
  composite.updateStateDef("init", instance, "init");
}

void addInstances(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, pANTLR3_COMMON_TOKEN sizeAt,
                  Composite& composite, CompositeNotes& notes, const ITSModel& model, const std::string& typeName,
                  const std::string& name, int count) {
  if (afterSyntaxError(recognizer)) return;
  // The type stands first: it is the first mistake of the declaration.
  // Some instances of an unknown type are refused by the composite, the
  // first speaking for all; none would be taken without a word.
  if (model.findType(typeName) == nullptr) {
    if (count > 0) {
      addInstance(recognizer, at, composite, notes, model, typeName, cellName(name, 0));
    } else if (notes.specification.unknownTypes.insert(typeName).second) {
      reportError(recognizer, at,
                  "the array of instances " + name + " is refused: no type " + typeName + " is declared before it");
    }
    notes.refusedInstances.insert(name);
    return;
  }
  if (count < 0) {
    reportError(recognizer, sizeAt, "an array of instances holds 0 or more of them, not " + std::to_string(count));
    notes.refusedInstances.insert(name);
    return;
  }
  // A composite with more instances has no variable order: refused here,
  // where a short text would otherwise take hours and all the memory to add
  // them first.
  if (composite.getInstances().size() + static_cast<std::size_t>(count) > maxOrderedInstances) {
    reportError(recognizer, sizeAt,
                name + "[" + std::to_string(count) + "] takes " + composite.getName() + " past " +
                    std::to_string(maxOrderedInstances) + " instances, the most whose variable order can be computed");
    notes.refusedInstances.insert(name);
    return;
  }
  const ANTLR3_UINT32 errors = recognizer->state->errorCount;
  // One refusal speaks for the whole array.
  for (int i = 0; i < count && recognizer->state->errorCount == errors; ++i) {
    addInstance(recognizer, at, composite, notes, model, typeName, cellName(name, i));
  }
  if (recognizer->state->errorCount != errors) notes.refusedInstances.insert(name);
}

void addSynchronization(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, Composite& composite,
                        CompositeNotes& notes, const std::string& name, const std::string& label) {
  if (afterSyntaxError(recognizer)) return;
  if (!composite.addSynchronization(name, label)) {
    reportError(recognizer, at, refused("a second synchronization named " + name, "composite"));
    notes.refusedLabels.insert(label);
  }
}

void addSyncPart(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, Composite& composite,
                 CompositeNotes& notes, const std::string& sync, const std::string& instance,
                 const std::string& label) {
  if (afterSyntaxError(recognizer)) return;
  // A cell name[index] belongs to the array name.
  if (!notes.refusedInstances.empty() && (notes.refusedInstances.count(instance) != 0 ||
                                          notes.refusedInstances.count(instance.substr(0, instance.find('['))) != 0)) {
    return;
  }
  const Instance* part = composite.findInstance(instance);
  if (part != nullptr && notes.specification.lackedLabels.count({part->getType(), label}) != 0) return;
  if (composite.addSyncPart(sync, instance, label)) return;
  // The composite leaves it out without a word: no error.
  if (label == "elapse" && part != nullptr) return;
  reportError(recognizer, at, refused("the part " + instance + ".\"" + label + "\" of " + sync, "composite"));
  if (part == nullptr) {
    // A cell of a name that names no instance nor array of them: the name
    // is the mistake, whatever the index.
    const std::string base = instance.substr(0, instance.find('['));
    const bool named = composite.findInstance(base) != nullptr || composite.findInstance(cellName(base, 0)) != nullptr;
    notes.refusedInstances.insert(named ? instance : base);
  } else {
    notes.specification.lackedLabels.emplace(part->getType(), label);
  }
}

void addSelfPart(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, Composite& composite,
                 CompositeNotes& notes, const std::string& sync, const std::string& label) {
  // After a syntax error no synchronization is added: the part would name
  // one that the text declares.
  if (afterSyntaxError(recognizer)) return;
  composite.addSyncPart(sync, "self", label);
  notes.selfParts.push_back({at, sync, label});
}

void checkSelfParts(pANTLR3_BASE_RECOGNIZER recognizer, const Composite& composite, const CompositeNotes& notes,
                    HeldErrors& held) {
  if (afterSyntaxError(recognizer) || notes.selfParts.empty()) return;
  // The labels called that no synchronization carries: the few labels
  // called are looked for among the synchronizations until all are found.
  std::set<std::string_view> uncarried;
  for (const CompositeNotes::SelfPart& part : notes.selfParts) uncarried.insert(part.label);
  for (const std::string& label : notes.refusedLabels) uncarried.erase(label);
  const std::vector<Synchronization>& syncs = composite.getSynchronizations();
  for (auto s = syncs.begin(); s != syncs.end() && !uncarried.empty(); ++s) uncarried.erase(s->label);
  if (uncarried.empty()) return;
  for (const CompositeNotes::SelfPart& part : notes.selfParts) {
    // A label reported is carried from then on: once is enough.
    if (uncarried.erase(part.label) == 0) continue;
    // The message the variable order of the composite would give.
    held.hold("could not access labcallmap for label \"" + part.label + "\". Fatal error.", part.at,
              "the part self.\"" + part.label + "\" of " + part.sync + " calls a label that no synchronization of " +
                  composite.getName() + " carries");
  }
}

void setInstance(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, ITSModel& model,
                 const std::string& typeName) {
  if (afterSyntaxError(recognizer)) return;
  if (!model.setInstance(typeName, "main")) {
    reportError(recognizer, at, refused("the type " + typeName + " to analyse", "model"));
  }
}

void setInstanceState(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_COMMON_TOKEN at, ITSModel& model,
                      const std::string& state) {
  if (afterSyntaxError(recognizer)) return;
  const Instance* instance = model.getInstance();
  // A type the model refused is reported already.
  if (instance == nullptr || model.setInstanceState(state)) return;
  const Type& type = *instance->getType();
  reportError(
      recognizer, at,
      "type " + type.getName() + " has no state " + state + " (its states: " + joined(type.getStateLabels()) + ")");
}

std::string cellName(const std::string& name, int index) { return name + "[" + std::to_string(index) + "]"; }

}  // namespace its::parser
