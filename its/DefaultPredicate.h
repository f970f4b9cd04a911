#pragma once
// The default reader of predicate texts, used by every type family that has
// no grammar of its own, and the reader of atoms of the form
// variable, comparison operator, integer.
//
// Boolean structure: "true", "false", "!(" ... (the negation covers the whole
// rest of the text), "(" ... ")" followed by nothing, "&&" or "||", and
// otherwise a split at the leftmost "&&" or "||". There is no precedence:
// chains nest to the right (a || b && c reads a || (b && c)). Spaces stay in
// the pieces, so " true" is an atom and ") &&" is a syntax error.

#include <string>

class GHom;
class Shom;

namespace its {

class Type;
class TypeBasics;

// The selector of the text. Sub-texts are read through type.getPredicate and
// atoms through type.getAtomicPredicate. The text is cut in place. Syntax
// errors write a message on standard error and end the process with exit
// code 1.
Shom readDefaultPredicate(const TypeBasics& type, char* text);

// An atomic comparison: the variable's index in the type's order, the factory
// of the comparison selector (varEqConst...) and the constant.
struct VarCompAtom {
  int var;
  GHom (*comparator)(int var, int value);
  int value;
};

// Reads "name op value", spaces ignored, with op one of = != < > <= >= and a
// decimal int value (read up to the first character that cannot continue it).
// An unknown name, another operator or a value that is not an int write a
// message on standard error and end the process with exit code 2.
VarCompAtom parseVarCompAtom(const Type& type, const std::string& atom);

}  // namespace its
