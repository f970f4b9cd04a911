#pragma once
// Errors that a declaration's checks find once its closing "}" is read,
// held until the token after it shows that the declaration ended there.
//
// A "}" closed one too early ends a declaration before what its checks look
// for: a label call names a transition that follows, a "self" part a
// synchronization that follows. The first mistake is then the "}", and the
// syntax error at the token after it is the one to show: the held errors
// follow from it and are dropped. When the token after the "}" fits, they
// are shown there, before anything read after them.

#include <string>
#include <vector>

struct ANTLR3_BASE_RECOGNIZER_struct;
struct ANTLR3_COMMON_TOKEN_struct;

namespace its::parser {

class HeldErrors {
 public:
  // An error placed at `at`, after `message` (the engine's own, which names
  // no place) when it is not empty.
  void hold(std::string message, ANTLR3_COMMON_TOKEN_struct* at, std::string what);

  // Shows and counts what is held, unless a syntax error was shown since:
  // the reading fails on that one slip. Nothing is held afterwards.
  void show(ANTLR3_BASE_RECOGNIZER_struct* recognizer);

  // Forgets what is held, unshown: at the start of a reading, what an
  // earlier one left (stopped halfway) is no error of this one.
  void clear() { errors_.clear(); }

 private:
  struct Error {
    std::string message;
    ANTLR3_COMMON_TOKEN_struct* at;
    std::string what;
  };
  std::vector<Error> errors_;
};

}  // namespace its::parser
