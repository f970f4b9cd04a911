#include "its/gal/parser/FollowUnion.h"

#include <antlr3.h>

#include <array>
#include <vector>

#include "ddd/Check.h"

namespace its::parser {
namespace {

// The grammar has fewer than 64 token types: its follow sets are one word.
// Room for a few more keeps a growing grammar working.
constexpr ANTLR3_UINT32 maxWords = 4;
using Words = std::array<ANTLR3_BITWORD, maxWords>;

// The follow stack the runtime sees: the runtime's own stack, which keeps
// the entries, wrapped so that every push and pop also updates the unions.
// `face` comes first and the rest are plain pointers, so a pointer to `face`
// is a pointer to the whole.
struct FollowStack {
  ANTLR3_STACK face;
  pANTLR3_STACK inner;
  // unions[i]: the union of the entries 0 to i.
  std::vector<Words>* unions;
};

FollowStack* wrapperOf(pANTLR3_STACK stack) { return reinterpret_cast<FollowStack*>(stack); }

ANTLR3_BOOLEAN push(pANTLR3_STACK stack, void* element, void(ANTLR3_CDECL* freeptr)(void*)) {
  FollowStack* s = wrapperOf(stack);
  const auto* set = static_cast<pANTLR3_BITSET_LIST>(element);
  QV_CHECK(set->length <= maxWords);
  Words next = s->unions->empty() ? Words{} : s->unions->back();
  for (ANTLR3_UINT32 i = 0; i < set->length; ++i) next[i] |= set->bits[i];
  s->unions->push_back(next);
  const ANTLR3_BOOLEAN pushed = s->inner->push(s->inner, element, freeptr);
  s->face.top = s->inner->top;
  return pushed;
}

void* pop(pANTLR3_STACK stack) {
  FollowStack* s = wrapperOf(stack);
  if (!s->unions->empty()) s->unions->pop_back();
  void* element = s->inner->pop(s->inner);
  s->face.top = s->inner->top;
  return element;
}

void* get(pANTLR3_STACK stack, ANTLR3_INTKEY key) {
  FollowStack* s = wrapperOf(stack);
  return s->inner->get(s->inner, key);
}

ANTLR3_UINT32 size(pANTLR3_STACK stack) {
  FollowStack* s = wrapperOf(stack);
  return s->inner->size(s->inner);
}

void* peek(pANTLR3_STACK stack) {
  FollowStack* s = wrapperOf(stack);
  return s->inner->peek(s->inner);
}

void freeStack(pANTLR3_STACK stack) {
  FollowStack* s = wrapperOf(stack);
  s->inner->free(s->inner);
  delete s->unions;
  delete s;
}

// The runtime's own versions, for a stack that is not wrapped (a parser
// reset replaces the stack).
pANTLR3_BITSET (*runtimeRecoverySet)(pANTLR3_BASE_RECOGNIZER) = nullptr;
pANTLR3_BITSET (*runtimeRuleFollow)(pANTLR3_BASE_RECOGNIZER) = nullptr;

// What the runtime computes for both: the union of every set on the stack.
pANTLR3_BITSET unionOfFollows(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_BITSET (*runtime)(pANTLR3_BASE_RECOGNIZER)) {
  pANTLR3_STACK stack = recognizer->state->following;
  if (stack->push != push) return runtime(recognizer);
  const std::vector<Words>& unions = *wrapperOf(stack)->unions;
  Words all = unions.empty() ? Words{} : unions.back();
  ANTLR3_BITSET_LIST list{all.data(), maxWords};
  return antlr3BitsetLoad(&list);
}

pANTLR3_BITSET recoverySet(pANTLR3_BASE_RECOGNIZER recognizer) {
  return unionOfFollows(recognizer, runtimeRecoverySet);
}

pANTLR3_BITSET ruleFollow(pANTLR3_BASE_RECOGNIZER recognizer) { return unionOfFollows(recognizer, runtimeRuleFollow); }

}  // namespace

void trackFollowUnion(pANTLR3_BASE_RECOGNIZER recognizer) {
  pANTLR3_STACK inner = recognizer->state->following;
  QV_CHECK(inner != nullptr && inner->size(inner) == 0);
  auto* wrapper = new FollowStack{*inner, inner, new std::vector<Words>()};
  wrapper->face.free = freeStack;
  wrapper->face.pop = pop;
  wrapper->face.get = get;
  wrapper->face.push = push;
  wrapper->face.size = size;
  wrapper->face.peek = peek;
  recognizer->state->following = &wrapper->face;

  if (recognizer->computeErrorRecoverySet != recoverySet) runtimeRecoverySet = recognizer->computeErrorRecoverySet;
  if (recognizer->computeCSRuleFollow != ruleFollow) runtimeRuleFollow = recognizer->computeCSRuleFollow;
  recognizer->computeErrorRecoverySet = recoverySet;
  recognizer->computeCSRuleFollow = ruleFollow;
}

}  // namespace its::parser
