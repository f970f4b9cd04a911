#pragma once
// Keeps the failures of speculative rule runs, so that parsing stays linear.
//
// The parser settles some choices by trying a rule ahead (is this "(" the
// start of an integer or of a Boolean?). The generated code memoises, per
// rule and start position, where such a run ended, but returns on a failure
// without recording it: a rule that fails at a position is run again by every
// later attempt that reaches it, and each level of parentheses doubles the
// attempts. A SpeculationMemo made at the start of a rule records the rule's
// failure in the parser's memo table under a key of its own, and answers the
// next attempt at that position at once.

struct ANTLR3_BASE_RECOGNIZER_struct;

namespace its::parser {

class SpeculationMemo {
 public:
  // Keys of the memoised rules, above the generated rule numbers.
  enum Rule { boolExpr = 1000, comparison, intExpr };

  SpeculationMemo(ANTLR3_BASE_RECOGNIZER_struct* recognizer, Rule rule);
  SpeculationMemo(const SpeculationMemo&) = delete;
  SpeculationMemo& operator=(const SpeculationMemo&) = delete;
  // Records a failure of the rule while speculating.
  ~SpeculationMemo();

  // Whether the rule failed at this position in an earlier speculative run;
  // then the parser's failed flag is set and the rule must return at once.
  bool failedBefore();

 private:
  ANTLR3_BASE_RECOGNIZER_struct* recognizer_;
  Rule rule_;
  long long start_ = 0;
  bool speculating_;
  bool knownFailure_ = false;
};

}  // namespace its::parser
