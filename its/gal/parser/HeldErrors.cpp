/*
 * Queues errors and later reports them in the order they were held, or drops them all after a
 * syntax error.
 */
#include "its/gal/parser/HeldErrors.h"

#include <iostream>
#include <utility>

#include "its/gal/parser/ParserActions.h"
#include "its/gal/parser/SyntaxErrorDisplay.h"

namespace its::parser {

void HeldErrors::hold(std::string message, ANTLR3_COMMON_TOKEN_struct* at, std::string what) {
  errors_.push_back({std::move(message), at, std::move(what)});
}

void HeldErrors::show(ANTLR3_BASE_RECOGNIZER_struct* recognizer) {
  if (!afterSyntaxError(recognizer)) {
    for (const Error& e : errors_) {
      // An empty message prints no blank line; reportError still runs for that entry.
      if (!e.message.empty()) std::cerr << e.message << std::endl;
      reportError(recognizer, e.at, e.what);
    }
  }
  // Outside the test, so dropped errors cannot resurface at the next call.
  errors_.clear();
}

}  // namespace its::parser
