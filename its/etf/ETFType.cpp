/*
 * Turns an ETF model into decision diagrams. A state is an SDD with one level per state slot, each
 * arc holding a set of values; a transition group is a chain over the slots it touches, each arc
 * holding pairs of source and target. slotLevels maps slot numbers to levels of the current
 * variable order, so that order has to name each slot before states or relations are built.
 * collectTransitionGroups reads the relations from the parsed model, and getLocals and
 * getNamedLocals turn them into homomorphisms.
 */
#include "its/etf/ETFType.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "ddd/Check.h"
#include "ddd/DDD.h"
#include "ddd/FatalStop.h"
#include "ddd/Hom.h"
#include "ddd/SHom.h"
#include "ddd/VarHom.h"
#include "its/Ordering.h"
#include "its/StatePrinter.h"
#include "its/etf/chunk_support.h"
#include "its/etf/etf-model.h"
#include "its/etf/etf-parser.h"
#include "its/etf/lts-type.h"

namespace its {
namespace {

constexpr const char* fatal2 = "Error is fatal, failing with error code 2";

bool isOperatorChar(char c) { return c == '<' || c == '=' || c == '>' || c == '!'; }

// An atom cut into its variable name, operator (one or two characters) and
// value text, spaces dropped.
struct Atom {
  std::string var;
  std::string op;
  std::string value;
};

// The first operator character ends the name and a second one right after it joins the operator:
// "x<=3" gives x, <= and 3. Text without an operator leaves op empty, for which comparatorOf
// answers null.
Atom splitAtom(const std::string& text) {
  Atom atom;
  for (char c : text) {
    if (c == ' ') continue;
    if (atom.op.empty() && !isOperatorChar(c)) {
      atom.var += c;
    } else if (atom.op.empty() || (atom.op.size() == 1 && atom.value.empty() && isOperatorChar(c))) {
      atom.op += c;
    } else {
      atom.value += c;
    }
  }
  return atom;
}

// Reads value text as "%d" does, except that an empty text reads as 0 and a
// number beyond the range of int is refused.
bool readInt(const std::string& text, int& out) {
  if (text.empty()) {
    out = 0;
    return true;
  }
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  // strtol stops at the first character that is no digit, so "12ab" reads as 12. long can be wider
  // than int, hence the range test beside ERANGE.
  const long parsed = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  out = static_cast<int>(parsed);
  return true;
}

using Comparator = GHom (*)(int, int);

Comparator comparatorOf(const std::string& op) {
  static const std::map<std::string, Comparator> comparators = {
      {"=", varEqConst}, {"!=", varNeqConst}, {">", varGtConst},
      {"<", varLtConst}, {"<=", varLeqConst}, {">=", varGeqConst},
  };
  const auto it = comparators.find(op);
  return it == comparators.end() ? nullptr : it->second;
}

const char* orEmpty(const char* text) { return text == nullptr ? "" : text; }

// The engine's line for a slot value that no arc value holds.
std::string overflowMessage(int value, const char* slotName) {
  return "Overflow error when converting ETF value " + std::to_string(value) + " of slot " + orEmpty(slotName) +
         ". Please recompile Brenmark with larger DDD::val_t definition.";
}

// Files write a negative model value as its 16-bit two's complement (-1 as
// 65535), so a value is kept as its low 16 bits: values past 65535 are
// refused as the file is read.
constexpr etf_value_limit_t kArcValues{std::numeric_limits<std::uint16_t>::max(), overflowMessage};

// The DDD value of a slot value (the reader refused any other): its low 16
// bits. A file gives no negative value, so two values of one slot never share
// their low 16 bits.
DDD::val_t arcValue(int value) {
  QV_CHECK(value >= 0 && value <= kArcValues.largest);
  // fileValue undoes this narrowing: where val_t is a signed 16-bit type, 65535 is held as -1 and
  // read back as 65535.
  return static_cast<DDD::val_t>(static_cast<std::uint16_t>(value));
}

// The slot value an arc value stands for, as the file writes it.
int fileValue(DDD::val_t arc) { return static_cast<std::uint16_t>(arc); }

// The value set on the single arc of a one-level SDD.
const DDD& levelValues(const GSDD& level) { return dynamic_cast<const DDD&>(*level.arcs_begin()->first); }

// The union of many diagrams, united in pairs round after round: each one is
// copied into log n partial unions, where uniting them one after the other
// copies the growing union once per diagram (quadratic in a long group).
GSDD uniteAll(std::vector<GSDD> sdds) {
  if (sdds.empty()) return GSDD::null;
  while (sdds.size() > 1) {
    std::vector<GSDD> united((sdds.size() + 1) / 2);
    for (std::size_t i = 0; i < united.size(); ++i) {
      // An odd diagram at the end passes to the next round unchanged: 5 diagrams become 3, then 2,
      // then 1.
      united[i] = 2 * i + 1 < sdds.size() ? sdds[2 * i] + sdds[2 * i + 1] : sdds[2 * i];
    }
    sdds = std::move(united);
  }
  return sdds.front();
}

// `slots` sorted by their levels, the innermost first: the order in which a
// chain over them is stacked.
std::vector<int> innermostFirst(std::vector<int> slots, const std::vector<int>& levels) {
  // With levels {2, 0, 1}, slots 0, 1, 2 come out as 1, 2, 0.
  std::sort(slots.begin(), slots.end(), [&levels](int a, int b) { return levels[a] < levels[b]; });
  return slots;
}

}  // namespace

// signature_ is fetched from model_, so model_ has to be initialised first, which rests on the
// order of the members in the class.
EtfType::EtfType(const std::string& path)
    : model_(etf_parse_file(path.c_str(), ETF_INITIAL_STATE_REQUIRED, &kArcValues)),
      signature_(etf_model_get_signature(model_)),
      name_(path) {}

EtfType::EtfType(const std::string& name, const std::string& text)
    : model_(etf_parse_text(text, name, ETF_INITIAL_STATE_REQUIRED, &kArcValues)),
      signature_(etf_model_get_signature(model_)),
      name_(name) {}

EtfType::~EtfType() { etf_model_destroy(&model_); }

const std::string& EtfType::getName() const { return name_; }

// getState ignores its argument, so this label names the one state it can give.
Labels EtfType::getStateLabels() const { return {"init"}; }

Labels EtfType::getTransLabels() const { return {}; }

Labels EtfType::getVarSet() const {
  Labels names;
  for (int i = 0; i < lts_type_get_state_length(signature_); ++i) {
    names.push_back(orEmpty(lts_type_get_state_name(signature_, i)));
  }
  return names;
}

bool EtfType::setVarOrder(Labels order) { return setCompleteVarOrder(order); }

// Entry s is the level of slot s, which holds because getVarSet lists the names in slot order.
std::vector<int> EtfType::slotLevels() const {
  const VarOrder& order = *getVarOrder();
  std::vector<int> levels;
  for (const std::string& name : getVarSet()) {
    levels.push_back(order.getIndex(name));
    // An order names every slot once (setVarOrder refuses any other).
    QV_CHECK(levels.back() >= 0);
  }
  return levels;
}

// Reads each group twice: the first row tells which slots the group touches, then, after a rewind,
// each row becomes one chain over those slots. The later rows are taken to touch the same slots as
// the first. A group without rows has no slots and a null relation.
std::vector<EtfType::Group> EtfType::collectTransitionGroups() const {
  const int n = lts_type_get_state_length(signature_);
  const int e = lts_type_get_edge_label_count(signature_);
  std::vector<int> sources(n), targets(n), labels(e + 1);
  const std::vector<int> levels = slotLevels();
  std::vector<Group> groups;
  for (int g = 0; g < etf_model_group_count(model_); ++g) {
    etf_relation_t* relation = etf_model_get_group(model_, g);
    Group group{{}, SDD(GSDD::null)};
    etf_relation_reset(relation);
    if (etf_relation_next(relation, sources.data(), targets.data(), labels.data())) {
      for (int s = 0; s < n; ++s) {
        // 0 marks a slot that the row leaves alone; real values are stored one higher, so 3 and 5
        // mean a step from 2 to 4.
        if (sources[s] != 0) group.slots.push_back(s);
      }
    }
    etf_relation_reset(relation);
    const std::vector<int> stacked = innermostFirst(group.slots, levels);
    std::vector<GSDD> chains;
    while (etf_relation_next(relation, sources.data(), targets.data(), labels.data())) {
      GSDD chain = GSDD::one;
      for (int s : stacked) {
        // Source above target, both on variable 0, is the two-level form that apply2k is given as
        // a relation.
        const DDD pair(0, arcValue(sources[s] - 1), GDDD(0, arcValue(targets[s] - 1), GDDD::one));
        chain = GSDD(levels[s], pair, chain);
      }
      chains.push_back(chain);
    }
    group.relation = uniteAll(std::move(chains));
    QV_CHECK(group.relation != GSDD::top);
    groups.push_back(group);
  }
  return groups;
}

Shom EtfType::getLocals() const {
  std::set<GShom> relations;
  for (const Group& group : collectTransitionGroups()) relations.insert(apply2k(group.relation));
  return GShom::add(relations);
}

Shom EtfType::getSuccs(const Labels&) const { return GShom::id; }

State EtfType::getState(const std::string&) const {
  const int n = lts_type_get_state_length(signature_);
  std::vector<int> values(n);
  // The reader refused a text without an initial state.
  QV_CHECK(etf_model_get_initial_state(model_, values.data()) == 1);
  const std::vector<int> levels = slotLevels();
  std::vector<int> slots(n);
  std::iota(slots.begin(), slots.end(), 0);
  GSDD state = GSDD::one;
  for (int s : innermostFirst(slots, levels)) {
    // Initial values carry no offset of 1, unlike those in the relation rows.
    state = GSDD(levels[s], DDD(0, arcValue(values[s])), state);
  }
  return state;
}

// Combines the values that each level takes on its own, so the result can hold more states than
// were passed: (0,0) and (1,1) yield all four combinations. The loop starts at level 0 because
// each extracted level is stacked on top of the earlier ones.
State EtfType::getPotential(State reachable) const {
  GSDD potential = GSDD::one;
  // Level by level, whichever slot each one holds.
  for (int level = 0; level < lts_type_get_state_length(signature_); ++level) {
    potential = sdomExtract(level)(reachable) ^ potential;
  }
  return potential;
}

void EtfType::visit(TypeVisitor*) const {}

std::ostream& EtfType::print(std::ostream& os) const { return os; }

int EtfType::printState(State states, std::ostream& os, int limit) const {
  return printSDDStates(states, os, limit, getVarOrder());
}

int EtfType::typeNumber(const char* typeName) const {
  if (typeName == nullptr) return -1;
  for (int t = 0; t < lts_type_get_type_count(signature_); ++t) {
    if (std::string(orEmpty(lts_type_get_type(signature_, t))) == typeName) return t;
  }
  return -1;
}

std::string EtfType::valueText(int slot, int value) const {
  const chunk_t chunk = etf_model_get_value(model_, typeNumber(lts_type_get_state_type(signature_, slot)), value);
  if (chunk.data == nullptr) return std::to_string(value);
  // Two characters per byte, plus 3 for a delimiter at each end and the terminating zero: a 3-byte
  // value gets 9.
  std::vector<char> text(2 * static_cast<std::size_t>(chunk.len) + 3);
  chunk_to_text(chunk, static_cast<int>(text.size()), text.data());
  return text.data();
}

// Names a group after one slot and one of its value changes, such as P."a"->"b". The change comes
// from the first arc only, so a group with several pairs is still labelled by a single one. Groups
// that touch no slot are left out, and the map hands out the rest sorted by label.
void EtfType::getNamedLocals(NamedTransitions& out) const {
  const std::vector<int> levels = slotLevels();
  std::map<std::string, Shom> named;
  for (const Group& group : collectTransitionGroups()) {
    if (group.slots.empty()) continue;
    int process = group.slots.front();
    for (int s : group.slots) {
      // The first slot of another type than byte gives the name; when all are bytes, the group's
      // first slot does.
      if (std::string(orEmpty(lts_type_get_state_type(signature_, s))) != "byte") {
        process = s;
        break;
      }
    }
    // Kept in a variable because levelValues returns a reference into this diagram.
    const GSDD level = sdomExtract(levels[process])(group.relation);
    const GDDD& pairs = levelValues(level);
    const DDD::edge_t& first = *pairs.arcs_begin();
    const DDD::val_t target = first.second.arcs_begin()->first;
    const std::string label = std::string(orEmpty(lts_type_get_state_name(signature_, process))) + "." +
                              valueText(process, fileValue(first.first)) + "->" + valueText(process, fileValue(target));
    const auto [entry, fresh] = named.try_emplace(label, Shom::null);
    // Groups that share a label are united under it, starting from null, which adds nothing.
    entry->second = entry->second + apply2k(group.relation);
  }
  for (const auto& [label, relation] : named) out.emplace_back(label, relation);
}

// Forgets the slots that are not in vars: each such level is overwritten with all the values it
// has in potential, so states that differ only there get the same image. A name in vars that the
// order lacks matches no level and is ignored.
Shom EtfType::observe(Labels vars, State potential) const {
  if (vars.empty()) return Shom(potential);
  // levelValues reads a first arc, which an empty set does not have.
  if (potential == GSDD::null) return Shom::null;
  const VarOrder& order = *getVarOrder();
  GShom result = GShom::id;
  for (int index = static_cast<int>(order.size()) - 1; index >= 0; --index) {
    const std::string& name = order.getLabel(index);
    bool kept = false;
    for (const std::string& v : vars) kept = kept || v == name;
    if (kept) continue;
    const GSDD level = sdomExtract(index)(potential);
    result = localApply(GHom(GDDD(levelValues(level))), index) & result;
  }
  return result;
}

// Resolves the atom's name to a slot and its right side to a number, then tests that number on the
// slot's level alone. The steps rely on fatal_stop not returning: a null comparator or a slot
// equal to n must not get past its check.
Shom EtfType::getAtomicPredicate(const std::string& text) const {
  const Atom atom = splitAtom(text);
  const Comparator comparator = comparatorOf(atom.op);
  if (comparator == nullptr) {
    fatal_stop(2, {"Unrecognized comparison operator : " + atom.op + " when parsing predicate " + text, fatal2});
  }
  const int n = lts_type_get_state_length(signature_);
  int slot = 0;
  while (slot < n && atom.var != orEmpty(lts_type_get_state_name(signature_, slot))) ++slot;
  if (slot == n) {
    std::string expected = "Expected one of : ";
    for (int i = 0; i < n; ++i) expected += std::string(orEmpty(lts_type_get_state_name(signature_, i))) + ", ";
    fatal_stop(2, {"Error variable " + atom.var +
                       " cannot be resolved as an instance name when trying to parse predicate : " + text,
                   expected, "\nFailing with error code 2"});
  }
  const std::string typeName = orEmpty(lts_type_get_state_type(signature_, slot));
  int value = 0;
  if (typeName == "byte" || typeName == "int") {
    if (!readInt(atom.value, value)) {
      fatal_stop(2, {"Unable to parse right hand side of comparison as an integer : " + atom.value +
                         " when parsing predicate " + text,
                     fatal2});
    }
  } else {
    const int type = typeNumber(typeName.c_str());
    if (type < 0) {
      fatal_stop(2, {"Unable to find type \"" + typeName + "\" in type declarations of model " +
                         " when parsing predicate " + text,
                     fatal2});
    }
    const std::string wrapped = "\"" + atom.value + "\"";
    const int count = etf_model_value_count(model_, type);
    std::string expected = "Expected a value among :";
    // The number is the value's position in the type's table, so < and > compare positions, not
    // texts. valueText quotes its result, hence the wrapped text: with "idle" and "busy" in the
    // table, P=busy stops at 1.
    for (value = 0; value < count; ++value) {
      const std::string candidate = valueText(slot, value);
      if (candidate == wrapped) break;
      expected += candidate + "  ;";
    }
    if (value == count) {
      fatal_stop(2, {"Unable to find value \"" + wrapped + "\" in type " + typeName + " of variable " + atom.var +
                         " when parsing predicate " + text,
                     expected, fatal2});
    }
  }
  // The comparator tests variable 0, the one each slot's value set is built on; the index picks
  // the level in the order, which can differ from the slot number.
  return localApply(comparator(0, value), getVarOrder()->getIndex(atom.var));
}

}  // namespace its
