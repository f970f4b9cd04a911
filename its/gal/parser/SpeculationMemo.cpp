/*
 * Looks up a rule's recorded failure on construction and records a new one on destruction, so the
 * object must span the rule's whole run.
 */
#include "its/gal/parser/SpeculationMemo.h"

#include <antlr3.h>

namespace its::parser {

SpeculationMemo::SpeculationMemo(pANTLR3_BASE_RECOGNIZER recognizer, Rule rule)
    : recognizer_(recognizer), rule_(rule), speculating_(recognizer->state->backtracking > 0) {
  if (!speculating_) return;
  pANTLR3_INT_STREAM tokens = static_cast<pANTLR3_PARSER>(recognizer->super)->tstream->istream;
  // Kept because the stream may have moved on by the time the destructor needs the key.
  start_ = tokens->index(tokens);
  // The first lookup of a key also makes the table that memoize fills.
  knownFailure_ = recognizer->getRuleMemoization(recognizer, rule_, start_) == MEMO_RULE_FAILED;
}

SpeculationMemo::~SpeculationMemo() {
  // A failure found at construction is already in the table.
  if (speculating_ && !knownFailure_ && recognizer_->state->failed) {
    recognizer_->memoize(recognizer_, rule_, start_);
  }
}

bool SpeculationMemo::failedBefore() {
  if (knownFailure_) recognizer_->state->failed = ANTLR3_TRUE;
  return knownFailure_;
}

}  // namespace its::parser
