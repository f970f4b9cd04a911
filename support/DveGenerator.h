#pragma once
// Small random DVE models, for checking that the explicit successor
// generator and the translation to GAL count the same states. Each model is
// a few processes of a few states over byte and int variables and arrays,
// constants and channels; values are kept small so that a model has at most
// some thousands of states, unless a construct that leaves the small range
// is switched on.
//
// Left out, as the two engines answer them differently on purpose:
// - "^": the explicit evaluators refuse it;
// - a state test "P.s" used as a number: the translation refuses it;
// - states named "trans_...": transient in the translation only;
// - a property process in a deadlocked system: it moves alone only in the
//   explicit engine, so a model with one has a process that can always move;
// - a buffered step whose effects read or assign a place it receives into,
//   or assign what a value it sends reads: the explicit engine acts on the
//   channel after the effects, the translation before them;
// - "or" and "imply" in values sent on channels (initial values are plain
//   numbers): the explicit engine's tree evaluator, which computes them,
//   gives "or" its non-zero left operand and reads both operands of "imply".

#include <cstdint>
#include <span>
#include <string>

// The constructs a model may use; everything is on by default. Switching one
// off leaves it out of every model (the others stay as random as before).
struct DveFeatures {
  bool int_variables = true;
  bool arrays = true;
  bool constants = true;
  bool local_variables = true;
  // `&`, `|`, `~`, `<<`, `>>` in values.
  bool bitwise = true;
  // `/` and `%`, by divisors that are never zero.
  bool division = true;
  // `&` and `|` used directly as a guard, over operands that are not 0 or 1.
  bool bitwise_conditions = true;
  // `P.s` tests of process states, as conditions.
  bool state_tests = true;
  bool committed_states = true;
  // Untyped channels without buffer, with and without a value.
  bool rendezvous = true;
  // Channels with item types and no buffer.
  bool typed_rendezvous = true;
  // Channels with item types and a buffer.
  bool buffered_channels = true;
  // Received values stored into array elements at computed indices, which
  // may read a value received before it in the same step.
  bool receive_indices = true;
  // Values sent over a typed channel that do not fit its item type.
  bool item_overflow = true;
  // A property process with accepting states (`system async property`).
  bool property_process = true;
  // Variables of the property process's own, and effects on them.
  bool property_effects = true;
  // Rendezvous receives of the property process, whose effects may read what
  // the sender's effects wrote.
  bool property_receives = true;
  // `system sync;`.
  bool synchronous_system = true;
  // Rendezvous partners that may both write one global variable (receiving
  // into it or assigning it), which the explicit engine makes an error.
  bool partner_conflicts = true;
  // Array indices that may leave the array.
  bool wild_indices = true;
  // Divisors that may be zero.
  bool zero_divisors = true;
  // Assigned values that may leave the variable's type.
  bool unbounded_values = true;
  // Numbers past 16 bits inside expressions: literals up to 2147483647,
  // shifts by negative or large amounts, sums past an int's range.
  bool wide_values = true;
};

// A feature's name on a command line, and its member.
struct DveFeatureName {
  const char* name;
  bool DveFeatures::*flag;
};
std::span<const DveFeatureName> dveFeatureNames();
// Every feature off.
DveFeatures noDveFeatures();

struct DveModel {
  std::string text;
  // The features the text uses.
  DveFeatures used;
};

// The same seed and features always give the same model.
DveModel randomDveModel(std::uint64_t seed, const DveFeatures& features = {});
