#pragma once
// The model type of one ETF file.
//
// Encoding: one SDD variable per state slot, the slot's index in the variable
// order (by default the slot number: slot 0 innermost, the last slot
// outermost), so that states, relations, predicates, projections and printed
// states all name a level by one rule; the value set of a level is a
// DDD over DDD variable 0 whose values are the slot's values (value indices
// for enumerated slots, plain integers for "int" and "byte" slots), kept as
// their low 16 bits: a file writes a negative model value as its 16-bit two's
// complement. A value past 65535 in the init or a trans section is refused as
// the file is read.
//
// Each transition group becomes a relation over the slots its lines use: one
// level per slot holding (source, target) pairs as two-level DDDs, applied
// with apply2k so that the other slots keep their values. The type keeps no
// relation or state between calls (the model's TypeCacher memoises, and
// forgets when the order changes), so nothing built over an old order is
// used after a new one is set.

#include <string>
#include <vector>

#include "its/TypeBasics.h"

struct etf_model_t;
struct lts_type_t;

namespace its {

class EtfType : public TypeBasics {
 public:
  // Reads the whole file; every reading error ends the process (exit code 1),
  // a file without an init section included.
  explicit EtfType(const std::string& path);
  // Reads ETF text already in memory; the type and the messages name it
  // `name`.
  EtfType(const std::string& name, const std::string& text);
  EtfType(const EtfType&) = delete;
  EtfType& operator=(const EtfType&) = delete;
  ~EtfType() override;

  // The path the type was read from.
  const std::string& getName() const override;
  // The one label "init".
  Labels getStateLabels() const override;
  // None: ETF instances take part in no synchronisation.
  Labels getTransLabels() const override;
  // The union of the group relations.
  Shom getLocals() const override;
  // GShom::id, whatever the labels.
  Shom getSuccs(const Labels& labels) const override;
  // The initial state (the label is not looked at).
  State getState(const std::string& label) const override;
  State getPotential(State reachable) const override;
  void visit(TypeVisitor* visitor) const override;
  // Writes nothing.
  std::ostream& print(std::ostream& os) const override;
  int printState(State states, std::ostream& os, int limit) const override;
  // One relation per label "slot.source->target", named after the first
  // process slot (a slot whose type is not "byte") a group uses and its
  // smallest transition there; groups with the same label are united, and the
  // list is sorted by label. A group that uses no slot is left out: it can
  // change no state.
  void getNamedLocals(NamedTransitions& out) const override;
  Shom observe(Labels vars, State potential) const override;
  // The slot names in slot order.
  Labels getVarSet() const override;
  // Every slot is a level of the states: an order must name them all.
  bool setVarOrder(Labels order) override;
  // "slot op value" with op one of = != < > <= >=; the value is an integer
  // for "int" and "byte" slots and a value name otherwise. Errors end the
  // process with exit code 2.
  Shom getAtomicPredicate(const std::string& atom) const override;

 private:
  // One transition group: the slots it uses (ascending) and its relation.
  struct Group {
    std::vector<int> slots;
    SDD relation;
  };
  std::vector<Group> collectTransitionGroups() const;
  // The level of each slot: its index in the variable order.
  std::vector<int> slotLevels() const;
  // The text form of value v of slot s: its quoted name, or its decimal value
  // when its type names no such value.
  std::string valueText(int slot, int value) const;
  int typeNumber(const char* typeName) const;

  etf_model_t* model_;
  lts_type_t* signature_;
  std::string name_;
};

}  // namespace its
