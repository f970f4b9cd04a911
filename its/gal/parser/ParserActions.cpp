#include "its/gal/parser/ParserActions.h"

#include <antlr3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "ddd/Check.h"
#include "ddd/FatalStop.h"
#include "its/ITSModel.h"
#include "its/composite/Composite.h"
#include "its/gal/GAL.h"

namespace its::parser {
namespace {

void countError(pANTLR3_RECOGNIZER_SHARED_STATE state) { state->errorCount++; }

bool isVariable(const GAL* result, const std::string& name) {
  QV_CHECK(result != NULL);
  return result->hasVariable(name);
}

}  // namespace

const ArrayDecl* findArray(const GAL* result, const std::string& name) {
  QV_CHECK(result != NULL);
  for (const ArrayDecl& array : result->getArrays()) {
    if (array.getName() == name) {
      return &array;
    }
  }
  return nullptr;
}

std::string tokenLocation(pANTLR3_COMMON_TOKEN token) {
  std::string input = "-unknown source-";
  if (token->input != nullptr && token->input->fileName != nullptr) {
    pANTLR3_STRING name = token->input->fileName;
    input.assign(reinterpret_cast<const char*>(name->chars), name->len);
  }
  return input + "(" + std::to_string(token->getLine(token)) + ")";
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
  return quoted.substr(1, std::min(quoted.size() - 2, maxLabelLength));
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

int literalValue(pANTLR3_COMMON_TOKEN digits, bool negative, pANTLR3_RECOGNIZER_SHARED_STATE state) {
  const std::string text = tokenText(digits);
  // A token the runtime conjured up to repair a syntax error has no digits;
  // that error is already reported and counted.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  const std::optional<int> value = decimalValue(text, negative);
  if (!value) {
    std::cerr << tokenLocation(digits) << " : error : integer " << (negative ? "-" : "") << text
              << " does not fit in 32 bits" << std::endl;
    countError(state);
    return 0;
  }
  return *value;
}

IntExpression variableReference(const GAL* result, const std::string& name) {
  if (!isVariable(result, name)) {
    fatal_stop("Variable '" + name + "' does not exists.");
  }
  return IntExpression::createVariable(VarName(name));
}

IntExpression arrayReference(const GAL* result, const std::string& name, const IntExpression& index) {
  const ArrayDecl* array = findArray(result, name);
  if (array == nullptr) {
    fatal_stop("Array named '" + name + "' does not exist");
  }
  return IntExpression::createArrayAccess(VarName(name), index, static_cast<int>(array->getSize()));
}

void requireModel(const ITSModel* model) { QV_CHECK(model != nullptr); }

void declareGal(ITSModel& model, GAL* gal) {
  if (gal != nullptr) model.declareGalType(std::unique_ptr<const GAL>(gal));
}

void addInstance(Composite& composite, const ITSModel& model, const std::string& typeName,
                 const std::string& instance) {
  composite.addInstance(instance, typeName, model);
  composite.updateStateDef("init", instance, "init");
}

std::string cellName(const std::string& name, int index) { return name + "[" + std::to_string(index) + "]"; }

}  // namespace its::parser
