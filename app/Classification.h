#pragma once
// Reading a pruned value graph as the behaviour of an item or of an alarm or
// camera. The four classes are the four printed lists, whose headings depend
// on the mode.

class ValueGraph;

enum class VariableClass {
  // "Mandatory": every useful run has to change the variable.
  Mandatory,
  // "NeverPicked" / "NeverDisabled".
  Never,
  // "AlreadyPossessed" / "AlreadyDisabled".
  Already,
  Other,
};

// The variable as the possession flag of an item (0 not held, 1 held).
// Already: no initial region lacks the item. Otherwise the final regions in
// entry order decide: Mandatory when the first has the item and no later one
// lacks it, Never when the first lacks it and no later one has it, Other
// otherwise (mixed finals, a first final value other than 0 or 1, no final
// region).
VariableClass classifyItem(const ValueGraph& graph);

// The variable as the state of an alarm or camera (1 active, 0 disabled).
// Already: no initial region has it active. Never: the graph is that single
// region. Otherwise the first active initial region decides: Other when it
// already meets the goal, Mandatory when it does not.
VariableClass classifyCamera(const ValueGraph& graph);
