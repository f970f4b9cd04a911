#pragma once
// The translation of a DVE system into an equivalent GAL: one integer
// variable or array per piece of the explicit state layout (process states,
// variables, buffered channels), one GAL transition per combination of DVE
// transitions that fire together.
//
// Use: construct with the file path, read_file (which also lays out the
// explicit state), groupTransitions once, then buildGAL once.
//
// Names in the GAL (see ExprConverter.h for processes and variables): a
// buffered channel c of K slots and m items has the counter
// "c.number_of_items" and one array "c.content.x<k>" of K cells per item k,
// slot i of item k being the cell "c.content.x<k>[i]"; free slots hold 0.
//
// The translation takes the explicit engine's semantics: where that engine
// fails to evaluate a step (an index out of range, a division by zero, a
// value that does not fit its variable or a received value that does not
// fit its place), it steps into its one error state: every position 0 but
// the state of process 0, one past its last state. Each record's transition
// is guarded by the absence of such a failure, and one transition "error"
// leads to that state from wherever one occurs. With a property process, its
// steps combine with every system step; it has no step of its own, so where
// the system is deadlocked it does not move (the explicit engine moves it
// alone there). In a synchronous system every process takes one of its
// transitions at once, all reading the state before the step. States whose
// names begin with "trans_" are transient (the explicit engine keeps them).
//
// For the hypergraph files (writeHypergraphNodes, writeHypergraphNets) every
// record also knows which state positions it reads and writes.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "its/Naming.h"
#include "its/divine/ExprConverter.h"
#include "its/divine/legacy/system/dve_explicit_system.h"
#include "its/gal/Assignment.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/GAL.h"
#include "its/gal/IntExpression.h"

namespace its {
class Sequence;
}  // namespace its

namespace dve2GAL {

// DVE transitions that fire together as one GAL transition.
struct TransitionRecord {
  // 1 when a synchronous receive (transition) pairs with a sender (partner).
  int synchronised = 0;
  const divine::dve_transition_t* transition = nullptr;
  const divine::dve_transition_t* partner = nullptr;
  // The step of the property process, when the system has one (none for a
  // pair in which the property process receives).
  const divine::dve_transition_t* property = nullptr;
  // One flag per state position: read (written) by the record.
  std::vector<int32_t> readSet;
  std::vector<int32_t> writeSet;
};

class dve2GAL : public divine::dve_explicit_system_t, public ExprConverter {
 public:
  // Records by process, then by source state (index within the process).
  using RecordMap = std::map<std::uint64_t, std::map<std::uint64_t, std::vector<TransitionRecord>>>;

  // Does not read the file. The model name is the path's base name without
  // its first ".dve", every "-" and "." replaced by "_".
  explicit dve2GAL(const std::string& path);
  ~dve2GAL() override;

  const std::string& getModelName() const { return modelName_; }

  // Read without compacting the expressions: the translation reads their
  // trees and never evaluates them as the explicit engine does.
  int read_file(const std::string& filename) override;
  int read_stream(std::istream& in) override;

  // ---- Translation ----

  // Groups the system's transitions into records; once, after the read.
  void groupTransitions();
  // A new GAL named after the model. Throws std::runtime_error "Parse error
  // in divine file." for an expression it cannot translate.
  std::unique_ptr<its::GAL> buildGAL();

  bool hasCommittedStates() const;
  its::VarName channelCountVarName(std::size_t channel) const;
  const RecordMap& getRecords() const { return records_; }
  // The GAL variables and array cells of the last buildGAL, in state
  // position order (a process with one state has a position but no name).
  const std::vector<std::string>& galVariableNames() const { return galVariableNames_; }

  // ---- Dependencies and hypergraph files ----

  // The number of state positions: one per process state, per variable or
  // array cell, per channel counter and per buffered item.
  int stateLength() const;
  // Writes "out.nodes", "out.vars" and "out.aux" in the current folder, one
  // node per GAL variable of the last buildGAL, numbered from 1.
  void writeHypergraphNodes();
  // Appends the net of one record to "out.nets" in the current folder
  // (created by the first call), one pin per position with a node, and
  // updates the pin total in its header. finishHypergraphNets closes the file;
  // the next net starts a new one.
  void writeHypergraphNets(const TransitionRecord& record);
  void finishHypergraphNets();

 private:
  void buildRecords(const divine::dve_transition_t& t);
  void declareVariables(its::GAL& gal);
  // Add the transitions of every record (an asynchronous system), or of
  // every combination of one transition per process (a synchronous one);
  // return where the error state is reached (false when it never is).
  // untilError stops at the first step that may fail, leaving the GAL
  // incomplete and the place of the error partial.
  its::BoolExpression addRecordTransitions(its::GAL& gal, bool untilError) const;
  its::BoolExpression addSynchronousTransitions(its::GAL& gal, bool untilError) const;
  void addErrorTransition(its::GAL& gal, const its::BoolExpression& where) const;
  // The states of every process whose names begin with "trans_" are left at
  // once: exploration goes on through them without keeping them.
  void buildTransientPredicate(its::GAL& gal) const;
  bool isCommitted(const divine::dve_transition_t& t) const;

  // ---- Steps (TransitionSteps.cpp) ----

  // The statements of one step and where, over the state before it, the
  // explicit engine fails it.
  struct Step {
    its::Sequence action;
    its::BoolExpression error = false;
    StepWrites writes;
  };
  // A disjunction gathered term by term and built once: built by repeated
  // "||", it costs quadratic time in the number of steps.
  static void addDisjunct(std::set<its::BoolExpression>& terms, const its::BoolExpression& term);
  static its::BoolExpression disjunction(const std::set<its::BoolExpression>& terms);
  // Adds the step where it is taken and does not fail, and notes where it
  // is enabled and fails in reachesError. Where a DVE guard fails to
  // evaluate, the step is enabled (into the error state) and fails: `taken`
  // may leave those places out, as the failure excludes them anyway, which
  // keeps the GAL guard small; `enabled` holds them. The transition takes
  // over the step's statements.
  void addStep(its::GAL& gal, const its::BoolExpression& enabled, const its::BoolExpression& taken, Step& step,
               std::set<its::BoolExpression>& reachesError) const;
  // A conjunction gathered term by term and built once: each "&&" would
  // rebuild the whole conjunction. Constant terms decide or drop out at once;
  // repeated terms merge when it is built.
  class Conjunction {
   public:
    void add(const its::BoolExpression& term);
    its::BoolExpression build() const;

   private:
    std::vector<its::BoolExpression> terms_;
    bool false_ = false;
  };
  // Where the system part of a record is enabled (its guards hold or fail
  // to evaluate) and where it is taken (its guards hold).
  struct Enabling {
    its::BoolExpression enabled;
    its::BoolExpression taken;
  };
  // uncommitted holds where no process sits in a committed state.
  Enabling recordEnabled(const TransitionRecord& r, const its::BoolExpression& uncommitted) const;
  its::BoolExpression recordGuardError(const TransitionRecord& r, const its::BoolExpression& uncommitted) const;
  // Where a receiver on the channel that could be taken fails to evaluate
  // its guard; uncommitted is the pass's, as every record on the channel asks.
  its::BoolExpression receiverGuardError(std::size_t channel, const its::BoolExpression& uncommitted) const;
  // visit(process, receiver, alive) for each receiver, alive() building where
  // it could be taken.
  template <typename Visit>
  void forEachReceiver(std::size_t channel, const its::BoolExpression& uncommitted, Visit visit) const;
  // The guard holds or (withFailure) fails to evaluate.
  its::BoolExpression guardAllows(const divine::dve_transition_t& t, bool withFailure = true) const;
  its::BoolExpression guardError(const divine::dve_transition_t& t) const;
  // A guard's forms, built at the first question of a pass: every record and
  // receiver that involves a transition asks for its guard again.
  struct GuardForms {
    its::BoolExpression holds;
    its::BoolExpression fails;
    its::BoolExpression allows;
  };
  const GuardForms& guardForms(const divine::dve_transition_t& t) const;
  its::BoolExpression committedAllows(const divine::dve_transition_t& t, const its::BoolExpression& uncommitted) const;
  void buildEffects(const TransitionRecord& r, Step& step) const;
  void applyTransition(const divine::dve_transition_t& t, Step& step) const;
  void passValues(const divine::dve_transition_t& sender, const divine::dve_transition_t& receiver, Step& step) const;
  void addBufferedSend(const divine::dve_transition_t& t, Step& step) const;
  void addBufferedReceive(const divine::dve_transition_t& t, Step& step) const;
  // A received value: where it goes and what it is, the value sent (a
  // rendezvous) or a buffer cell (a buffered receive), kept in the item type
  // (-1 for none: an untyped rendezvous).
  struct Received {
    const divine::dve_expression_t* place;
    const divine::dve_expression_t* sent;
    its::IntExpression cell;
    int32_t itemType;
  };
  // With writes, the value over the state before the step; else as a
  // statement after the receptions before it writes it.
  its::IntExpression receivedValue(const Received& r, const StepWrites* writes) const;
  // Stores the values of one reception, the first statements of a step.
  void storeReceived(const std::vector<Received>& received, Step& step) const;
  // The index of a cell is read with the writes before it, or before the
  // step.
  void recordWrite(const divine::dve_expression_t& place, const its::IntExpression& value, StepWrites& writes,
                   bool indexBeforeStep = false) const;
  // The writes as simultaneous assignments over the state before the step:
  // each process state, scalar and cell of a written array its last value.
  std::vector<its::SyncAssignment::Pair> finalWrites(const StepWrites& writes) const;
  int32_t placeType(const divine::dve_expression_t& place) const;

  its::VarName channelFieldArrayName(std::size_t channel, std::size_t item) const;
  its::IntExpression channelCell(std::size_t channel, const its::IntExpression& slot, std::size_t item) const;

  std::size_t itemLength(const divine::layout_item_t& item) const;
  void computeDependencies(TransitionRecord& r) const;
  void markExpression(const divine::dve_expression_t& e, TransitionRecord& r, std::vector<int32_t>& set) const;
  void markDependency(std::uint64_t index, int32_t kind, int64_t cell, std::vector<int32_t>& set) const;
  // Places every layout item in the state, before the records mark theirs.
  void placeLayoutItems();
  // The node number of every state position, 0 for a position without one.
  std::vector<std::size_t> positionNodes() const;

  bool property_ = false;
  RecordMap records_;
  std::map<std::uint64_t, std::vector<const divine::dve_transition_t*>> senders_;
  // The receivers of each channel with their process, in the order the
  // explicit engine collects them: by process, then in each process's order
  // of receptions.
  std::map<std::uint64_t, std::vector<std::pair<std::size_t, const divine::dve_transition_t*>>> receivers_;
  std::vector<const divine::dve_transition_t*> propertyTransitions_;
  std::string modelName_ = "divine";
  std::vector<std::string> galVariableNames_;
  // Where each layout item starts in the state and how long it is, by kind
  // and index: every record marks the positions it reads and writes.
  struct ItemPlace {
    std::size_t position;
    std::size_t length;
    const divine::layout_item_t* item;
  };
  std::map<std::pair<int32_t, std::uint64_t>, ItemPlace> itemPlaces_;
  std::size_t stateLength_ = 0;
  // Emptied when a pass starts: the error state's place changes what a
  // state test reads.
  mutable std::unordered_map<const divine::dve_transition_t*, GuardForms> guards_;
  // receiverGuardError by channel, emptied with guards_.
  mutable std::unordered_map<std::size_t, its::BoolExpression> receiverErrors_;

  std::ofstream nets_;
  std::streampos pinTotalPlace_;
  int32_t pinTotal_ = 0;
};

}  // namespace dve2GAL
