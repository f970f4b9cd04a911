#pragma once
// Reading GAL text: whole ".gal" files, specification files and predicate
// texts over a loaded GAL.
// Every reading error ends the process with exit code 1 after its messages on
// standard error, in the order of the text (the first syntax error, one line
// where reading stopped, SyntaxErrorDisplay.h; literals out of range, calls
// of labels that no transition carries and declarations a specification's
// model refuses, placed the same way; characters that start no token and
// unclosed comments and strings, LexicalErrorDisplay.h, unless a syntax
// error comes before them; then "The parser returned N errors, parsing
// aborted", N the lines shown; unknown names at once: "Variable '<name>'
// does not exists." and the line that places the name).
// One load at a time: the parser resolves names through process-wide state.

#include <string>

#include "its/gal/BoolExpression.h"

namespace its {
class GAL;
class ITSModel;
}  // namespace its

// A new GAL owned by the caller. Nothing may follow the closing "}" of the
// model but spaces and comments.
its::GAL* loadGalFile(const std::string& path);

// loadGalFile by the generated parser alone. loadGalFile reads well-formed
// models directly (DirectGalReader.h) and hands every other text to this.
its::GAL* loadGalFileByGrammar(const std::string& path);

// loadGalFile over text already read; `name` stands for the file in the
// parser's messages.
its::GAL* loadGalText(const std::string& text, const std::string& name);

// The predicate over the variables and arrays of gal, as built (no folding).
// A single "=" between two operands means equality; the whole text must be
// one Boolean expression.
its::BoolExpression loadPredicate(const std::string& text, its::GAL* gal);

// Reads a specification file into model: every GAL and composite declared in
// it (the model keeps the GALs), then the analysed instance "main" of the
// type named after "main", in the state given in parentheses or "init".
// Nothing may follow the final ";" but spaces and comments.
void loadSpecification(const std::string& path, its::ITSModel* model);

// loadSpecification over text already read, named `name` in the messages.
void loadSpecificationText(const std::string& text, const std::string& name, its::ITSModel* model);
