/*
 * Writes a random DVE model as text from a seed and a set of allowed features. The text is built
 * from the top, declarations first, so that an expression names only what stands before it.
 * Expressions come from functions that call each other and draw their operands from the variables
 * the current process may see. Flags and sets in the generator tell the deeper functions where
 * they are (in an index, a condition, a sent value, a rendezvous), and whoever sets one must reset
 * it. Features are noted in a second set of flags as they are drawn, which is returned with the
 * text.
 */
#include "support/DveGenerator.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace {

struct Variable {
  std::string name;
  bool is_int = false;
  // 0 for a scalar.
  int size = 0;
  // -1 for a global.
  int owner = -1;
};

enum class ChannelKind { rendezvous, typed_rendezvous, buffered };

struct Channel {
  std::string name;
  ChannelKind kind = ChannelKind::rendezvous;
  // The item types of a typed channel (true for int); for an untyped channel
  // one entry per value it carries.
  std::vector<bool> items;
};

struct Process {
  std::string name;
  std::vector<std::string> states;
};

// One object writes one model: model adds to the lists of variables, constants, channels and
// processes and never empties them. It keeps a reference to the features, which must outlive it.
class Generator {
 public:
  Generator(std::uint64_t seed, const DveFeatures& features) : rng_(seed), f_(features) {}

  DveModel model();

 private:
  // n must be at least 1, since the range drawn from is 0 to n - 1; pick therefore needs a list
  // that is not empty.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[below(static_cast<int>(items.size()))];
  }

  void declareVariables(int owner, int most, std::ostream& out);
  void declareChannels(std::ostream& out);
  void writeProcess(int p, std::ostream& out);
  void writeProperty(std::ostream& out);
  std::string transition(int p, const std::string& from, const std::string& to, bool may_sync);

  std::vector<const Variable*> visible(int p) const;
  std::string literal();
  std::string shiftAmount();
  std::string operand(int p);
  std::string value(int depth, int p);
  std::string number(int depth, int p);
  std::string condition(int depth, int p);
  // A comparison of two values: 0 or 1.
  std::string comparison(int p);
  std::string guardCondition(int p);
  // A value that fits every variable type (0 to 3) unless unbounded values
  // are on.
  std::string smallValue(int p);
  std::string index(const Variable& array, int p);
  std::string access(const Variable& var, int p);
  // A variable or array element that process p may assign; empty when it
  // sees none.
  std::string target(int p);
  // The variables process p may assign.
  std::vector<const Variable*> assignable(int p) const;
  // A cell of an array p may assign, indexed by a scalar received before it
  // in the same step; empty when p may assign no array.
  std::string receivedIndexTarget(int p, const std::string& received);
  std::string divisor(int p);
  std::string stateTest(int p);
  // The variable an access names (the array of a cell).
  const Variable* accessed(const std::string& access) const;

  std::mt19937_64 rng_;
  const DveFeatures& f_;
  DveFeatures used_ = noDveFeatures();
  // visible hands out pointers into this vector, so none may be kept past the next
  // declareVariables, whose push_back can move the elements. The sets below hold them only within
  // one transition.
  std::vector<Variable> variables_;
  std::vector<std::string> constants_;
  std::vector<Channel> channels_;
  std::vector<Process> processes_;
  // The property process's index, -1 without one.
  int property_ = -1;
  // Lock-step systems synchronise no channel.
  bool synchronous_ = false;
  bool in_index_ = false;
  // Receive targets are being generated without computed receive indices.
  bool plain_indices_ = false;
  // The transition being generated takes part in a rendezvous and must not
  // write a global its partner may write too.
  bool locals_only_ = false;
  // A condition being generated is read as a truth value (a guard or an
  // operand of a connective of one), not as a number.
  bool as_condition_ = false;
  // A value sent on a channel is being generated: the explicit engine
  // computes it with its tree evaluator, whose "or" and "imply" part from
  // the translation's on purpose, so it holds neither.
  bool sent_value_ = false;
  // The variables read while this is set are added to it.
  std::set<const Variable*>* reads_ = nullptr;
  // Variables the effects being generated must not read (nor assign), and
  // variables they must not assign: a buffered channel acts after the
  // effects in the explicit engine, before them in the translation.
  std::set<const Variable*> unreadable_;
  std::set<const Variable*> unassignable_;
};

// A process sees the globals and its own locals declared so far. Leaving out the unreadable
// variables here also keeps them from being assigned, as assignable starts from this list.
std::vector<const Variable*> Generator::visible(int p) const {
  std::vector<const Variable*> seen;
  for (const Variable& v : variables_)
    if ((v.owner == -1 || v.owner == p) && unreadable_.count(&v) == 0) seen.push_back(&v);
  return seen;
}

// Picks one of four forms; a form whose feature is off or which does not suit the size falls
// through to a plain number from 0 to size - 1. Without wild indices each form stays within the
// array.
std::string Generator::index(const Variable& array, int p) {
  // An index inside an index is a plain number: nesting stays shallow.
  if (in_index_ || plain_indices_) return std::to_string(below(array.size));
  // An index is a number, even inside a condition.
  struct Nesting {
    bool& in_index;
    bool& as_condition;
    const bool was_condition;
    // Entering sets the index flag and clears the condition flag; the destructor undoes both on
    // each return path below. Setting in_index_ to false is enough there, because a nested index
    // returns before reaching this point.
    Nesting(bool& i, bool& c) : in_index(i), as_condition(c), was_condition(std::exchange(c, false)) { i = true; }
    ~Nesting() {
      in_index = false;
      as_condition = was_condition;
    }
  } nesting(in_index_, as_condition_);
  if (f_.wild_indices && chance(15)) {
    used_.wild_indices = true;
    return chance(50) ? std::to_string(array.size) : value(1, p);
  }
  const int n = array.size;
  const int form = below(4);
  // Masking works only for a power of two: with size 4, e & 3 is 0 to 3, and -1 gives 3. Size 3
  // would mask with 2 and never reach index 1.
  if (form == 1 && f_.bitwise && (n & (n - 1)) == 0) {
    used_.bitwise = true;
    return "(" + value(1, p) + ") & " + std::to_string(n - 1);
  }
  if (form == 2 && f_.division) {
    used_.division = true;
    const std::string m = std::to_string(n);
    // The remainder takes the sign of its left operand, hence the second step: for size 3, -4 % 3
    // is -1, plus 3 is 2, and 2 % 3 stays 2.
    return "((" + value(1, p) + ") % " + m + " + " + m + ") % " + m;
  }
  if (form == 3 && n >= 2) return "(" + comparison(p) + ")";
  return std::to_string(below(n));
}

std::string Generator::access(const Variable& var, int p) {
  if (reads_ != nullptr) reads_->insert(&var);
  return var.size == 0 ? var.name : var.name + "[" + index(var, p) + "]";
}

std::string Generator::literal() {
  static const std::vector<std::string> wide = {"2147483647", "2147483646", "1073741824", "100000",
                                                "65535",      "40000",      "32768"};
  if (f_.wide_values && chance(5)) {
    used_.wide_values = true;
    return pick(wide);
  }
  return std::to_string(below(4));
}

std::string Generator::shiftAmount() {
  static const std::vector<std::string> wide = {"-1", "-3", "16", "31", "32", "33", "40"};
  if (f_.wide_values && chance(20)) {
    used_.wide_values = true;
    return pick(wide);
  }
  return literal();
}

std::string Generator::operand(int p) {
  const int kind = below(10);
  if (kind < 3) return literal();
  if (kind == 3 && !constants_.empty()) return pick(constants_);
  const std::vector<const Variable*> seen = visible(p);
  if (seen.empty()) return literal();
  return access(*pick(seen), p);
}

// p must be at least 1, which condition tests before calling: for process 0 there is nothing
// earlier to name and below(0) would have an empty range.
std::string Generator::stateTest(int p) {
  // A state test names a process declared before the one that reads it.
  const Process& q = processes_[below(std::min(p, static_cast<int>(processes_.size())))];
  return q.name + "." + pick(q.states);
}

std::string Generator::divisor(int p) {
  if (f_.zero_divisors && chance(30)) {
    used_.zero_divisors = true;
    return "(" + value(1, p) + ")";
  }
  return std::to_string(1 + below(4));
}

// Text read as a number must hold no state test, so the condition flag is off while it is
// generated and put back afterwards for the rest of the surrounding condition.
std::string Generator::value(int depth, int p) {
  const bool as_condition = std::exchange(as_condition_, false);
  std::string text = number(depth, p);
  as_condition_ = as_condition;
  return text;
}

// Depth does not bound the nesting by itself: comparison and divisor start again at depth 1, so
// the 35 in 100 chance of a plain operand is part of what ends a chain. An operator's text is
// either wrapped in parentheses or a unary sign before a parenthesis, so callers may embed it.
std::string Generator::number(int depth, int p) {
  if (depth <= 0 || chance(35)) return operand(p);
  std::vector<int> ops = {0, 1, 2, 3};
  if (f_.bitwise) ops.insert(ops.end(), {4, 5, 6, 7, 8});
  if (f_.division) ops.insert(ops.end(), {9, 10});
  const std::string a = value(depth - 1, p);
  const int op = pick(ops);
  // The features follow from the case numbers: 4 to 8 are the bitwise operators, 9 and up the
  // divisions. A new operator must keep to these ranges or the wrong feature is noted.
  used_.bitwise |= op >= 4 && op <= 8;
  used_.division |= op >= 9;
  switch (op) {
    case 0: return "(" + a + " + " + value(depth - 1, p) + ")";
    case 1: return "(" + a + " - " + value(depth - 1, p) + ")";
    case 2: return "(" + a + " * " + value(depth - 1, p) + ")";
    case 3: return chance(50) ? "-(" + a + ")" : "(" + condition(depth - 1, p) + ")";
    case 4: return "(" + a + " & " + value(depth - 1, p) + ")";
    case 5: return "(" + a + " | " + value(depth - 1, p) + ")";
    case 6: return "~(" + a + ")";
    case 7: return "(" + a + " << " + shiftAmount() + ")";
    case 8: return "(" + a + " >> " + shiftAmount() + ")";
    case 9: return "(" + a + " / " + divisor(p) + ")";
    default: return "(" + a + " % " + divisor(p) + ")";
  }
}

std::string Generator::comparison(int p) {
  static constexpr std::array<const char*, 6> comparisons = {" == ", " != ", " < ", " <= ", " > ", " >= "};
  return value(1, p) + comparisons[below(comparisons.size())] + value(1, p);
}

std::string Generator::condition(int depth, int p) {
  static constexpr std::array<const char*, 3> connectives = {" and ", " or ", " imply "};
  const int kind = depth <= 0 ? below(2) : below(5);
  if (kind == 0) return comparison(p);
  if (kind == 1) {
    // as_condition_ is still set only where no number encloses this text, as value and index clear
    // it; the translation refuses a state test read as a number.
    if (f_.state_tests && as_condition_ && p > 0 && chance(30)) {
      used_.state_tests = true;
      return stateTest(p);
    }
    return chance(90) ? operand(p) : (chance(50) ? "true" : "false");
  }
  if (kind == 2) return "not (" + condition(depth - 1, p) + ")";
  const char* connective = connectives[below(connectives.size())];
  if (sent_value_) connective = " and ";
  return "(" + condition(depth - 1, p) + connective + condition(depth - 1, p) + ")";
}

// Sets the condition flag around condition, so its connectives and negations may hold state tests.
// The bitwise form is built from value, which never holds any, and needs no flag.
std::string Generator::guardCondition(int p) {
  if (f_.bitwise_conditions && chance(20)) {
    used_.bitwise_conditions = true;
    return "(" + value(1, p) + (chance(50) ? " & " : " | ") + value(1, p) + ")";
  }
  as_condition_ = true;
  std::string text = condition(2, p);
  as_condition_ = false;
  return text;
}

std::string Generator::smallValue(int p) {
  if (f_.unbounded_values && chance(10)) {
    used_.unbounded_values = true;
    return chance(50) ? value(2, p) : std::to_string(std::array{256, -1, 40000, 255}[below(4)]);
  }
  // The mask and the remainder bring a value of either sign into 0 to 3: for e = -5, -5 & 3 is 3,
  // and -5 % 4 is -1, plus 4 is 3, and 3 % 4 stays 3. A form whose feature is off ends in a
  // literal.
  const int form = below(4);
  const std::string e = value(2, p);
  if (form == 1 && f_.bitwise) {
    used_.bitwise = true;
    return "(" + e + ") & 3";
  }
  if (form == 2 && f_.division) {
    used_.division = true;
    return "((" + e + ") % 4 + 4) % 4";
  }
  if (form == 3) return "(" + comparison(p) + ")";
  return literal();
}

// Narrows visible by what the step forbids: globals for the property process and for a rendezvous
// that must avoid conflicts, and variables that the values of a buffered send read. The list may
// be empty, and target then returns an empty string.
std::vector<const Variable*> Generator::assignable(int p) const {
  std::vector<const Variable*> seen = visible(p);
  if (p == property_ || locals_only_) std::erase_if(seen, [](const Variable* v) { return v->owner == -1; });
  std::erase_if(seen, [&](const Variable* v) { return unassignable_.count(v) != 0; });
  return seen;
}

std::string Generator::target(int p) {
  const std::vector<const Variable*> seen = assignable(p);
  if (seen.empty()) return {};
  return access(*pick(seen), p);
}

// Cuts the text at the first bracket, so l0_0[2] finds l0_0; without a bracket the whole text is
// the name. The result is null when no variable bears it.
const Variable* Generator::accessed(const std::string& access) const {
  const std::string name = access.substr(0, access.find('['));
  for (const Variable& v : variables_)
    if (v.name == name) return &v;
  return nullptr;
}

// received must be a scalar's name, which transition ensures by passing over a previous item with
// a bracket. With size 3 and a received -1 the tame form gives (-1 + 3) % 3 = 2, while the wild
// one keeps -1 and leaves the array.
std::string Generator::receivedIndexTarget(int p, const std::string& received) {
  std::vector<const Variable*> arrays = assignable(p);
  std::erase_if(arrays, [](const Variable* v) { return v->size == 0; });
  if (arrays.empty()) return {};
  const Variable& array = *pick(arrays);
  const std::string n = std::to_string(array.size);
  if (f_.wild_indices && chance(50)) {
    used_.wild_indices = true;
    return array.name + "[" + received + " % " + n + "]";
  }
  return array.name + "[((" + received + " % " + n + ") + " + n + ") % " + n + "]";
}

// Names count from 0 in each call (g0, g1, or l2_0 for process 2), so a second call for the same
// owner would declare them twice. An owner gets 0 to most variables.
void Generator::declareVariables(int owner, int most, std::ostream& out) {
  const int count = below(most + 1);
  for (int i = 0; i < count; ++i) {
    Variable v;
    v.owner = owner;
    v.name = (owner == -1 ? "g" : "l" + std::to_string(owner) + "_") + std::to_string(i);
    v.is_int = f_.int_variables && chance(40);
    if (f_.arrays && chance(35)) v.size = 1 + below(4);
    used_.int_variables |= v.is_int;
    used_.arrays |= v.size > 0;
    used_.local_variables |= owner != -1;
    out << (v.is_int ? "int " : "byte ") << v.name;
    if (v.size > 0) {
      out << "[" << v.size << "]";
      if (chance(50)) {
        out << " = {";
        const int listed = 1 + below(v.size);
        for (int k = 0; k < listed; ++k) out << (k ? ", " : "") << below(4);
        out << "}";
      }
    } else if (chance(50)) {
      out << " = " << below(4);
    }
    out << ";\n";
    variables_.push_back(v);
  }
}

// Makes 0 to 2 channels of the allowed kinds. An untyped one is declared by name alone, so its
// arity of 0 or 1 is remembered only in items, which the steps using it go by.
void Generator::declareChannels(std::ostream& out) {
  std::vector<ChannelKind> kinds;
  if (f_.rendezvous) kinds.push_back(ChannelKind::rendezvous);
  if (f_.typed_rendezvous) kinds.push_back(ChannelKind::typed_rendezvous);
  if (f_.buffered_channels) kinds.push_back(ChannelKind::buffered);
  if (kinds.empty()) return;
  const int count = below(3);
  for (int i = 0; i < count; ++i) {
    Channel c;
    c.name = "ch" + std::to_string(i);
    c.kind = pick(kinds);
    const int arity = c.kind == ChannelKind::rendezvous ? below(2) : 1 + below(2);
    for (int k = 0; k < arity; ++k) c.items.push_back(f_.int_variables && chance(40));
    if (c.kind == ChannelKind::rendezvous) {
      out << "channel " << c.name << ";\n";
    } else {
      out << "channel {";
      for (std::size_t k = 0; k < c.items.size(); ++k) out << (k ? "," : "") << (c.items[k] ? "int" : "byte");
      out << "} " << c.name << "[" << (c.kind == ChannelKind::buffered ? 1 + below(2) : 0) << "];\n";
    }
    channels_.push_back(c);
  }
}

// Writes one transition as guard, sync and effect in this order, each part optional. A false
// may_sync leaves the sync out, which ends the retry below after one round.
std::string Generator::transition(int p, const std::string& from, const std::string& to, bool may_sync) {
  std::string body;
  if (chance(60)) body += " guard " + guardCondition(p) + ";";
  // The property process only receives, in a rendezvous without values.
  std::vector<Channel> usable;
  if (may_sync)
    for (const Channel& c : channels_)
      if (p != property_ || (c.kind == ChannelKind::rendezvous && c.items.empty())) usable.push_back(c);
  if (!usable.empty() && chance(50)) {
    const Channel c = pick(usable);
    const bool send = p != property_ && chance(50);
    if (c.kind != ChannelKind::buffered) {
      // The mark goes to each rendezvous step while conflicts are allowed, whether or not the
      // partners meet on a global. Otherwise both sides write only their locals, so no conflict
      // can arise.
      if (f_.partner_conflicts)
        used_.partner_conflicts = true;
      else
        locals_only_ = true;
    }
    // What the values sent read, or the places received into.
    std::set<const Variable*> sent_reads, places;
    std::vector<std::string> items;
    for (bool is_int : c.items) {
      std::string item;
      if (send && f_.item_overflow && c.kind != ChannelKind::rendezvous && chance(15)) {
        used_.item_overflow = true;
        item = is_int ? "40000" : "300";
      } else if (send) {
        sent_value_ = true;
        reads_ = &sent_reads;
        item = smallValue(p);
        sent_value_ = false;
        reads_ = nullptr;
      } else if (f_.receive_indices && !items.empty() && items.back().find('[') == std::string::npos && chance(50)) {
        item = receivedIndexTarget(p, items.back());
        used_.receive_indices |= !item.empty();
        if (item.empty()) item = target(p);
      } else {
        plain_indices_ = !f_.receive_indices;
        item = target(p);
        plain_indices_ = false;
        used_.receive_indices |= f_.receive_indices && item.find('[') != std::string::npos;
      }
      // Only a receive gets here, when the process has no variable it may assign. The step starts
      // over without a channel, and the guard written so far is dropped with body.
      if (item.empty()) {
        locals_only_ = false;
        return transition(p, from, to, false);
      }
      if (!send) places.insert(accessed(item));
      items.push_back(item);
    }
    // Set only now, since the items themselves may use these variables. Say x is 0, the step sends
    // x and its effect is x = 1: the explicit engine, acting on the channel last, would send 1 and
    // the translation 0.
    if (c.kind == ChannelKind::buffered && send) unassignable_ = sent_reads;
    if (c.kind == ChannelKind::buffered && !send) unreadable_ = places;
    used_.property_receives |= p == property_;
    used_.rendezvous |= c.kind == ChannelKind::rendezvous;
    used_.typed_rendezvous |= c.kind == ChannelKind::typed_rendezvous;
    used_.buffered_channels |= c.kind == ChannelKind::buffered;
    body += " sync " + c.name + (send ? "!" : "?");
    if (c.kind != ChannelKind::rendezvous) {
      body += "{";
      for (std::size_t k = 0; k < items.size(); ++k) body += (k ? ", " : "") + items[k];
      body += "}";
    } else if (!items.empty()) {
      body += items[0];
    }
    body += ";";
  }
  const bool may_assign = p != property_ || f_.property_effects;
  const int effects = may_assign ? below(3) : 0;
  std::string list;
  for (int e = 0; e < effects; ++e) {
    const std::string lhs = target(p);
    if (lhs.empty()) break;
    list += (list.empty() ? "" : ", ") + lhs + " = " + smallValue(p);
  }
  // These limits belong to one step; left in place, they would narrow the guard and effects of the
  // next transition.
  locals_only_ = false;
  unreadable_.clear();
  unassignable_.clear();
  if (!list.empty()) body += " effect " + list + ";";
  used_.property_effects |= p == property_ && !list.empty();
  return from + " -> " + to + " {" + body + " }";
}

void Generator::writeProcess(int p, std::ostream& out) {
  const Process& process = processes_[p];
  out << "process " << process.name << " {\n";
  // The property process assigns only variables of its own.
  if (p == property_ ? f_.property_effects : f_.local_variables) declareVariables(p, 1, out);
  out << "state ";
  for (std::size_t s = 0; s < process.states.size(); ++s) out << (s ? ", " : "") << process.states[s];
  out << ";\ninit " << process.states[0] << ";\n";
  std::string committed;
  if (p == property_) {
    out << "accept " << process.states.back() << ";\n";
  } else if (f_.committed_states && process.states.size() > 1 && chance(30)) {
    used_.committed_states = true;
    // State 0 is skipped, so the process never starts in its committed state: with 3 states the
    // index is 1 or 2.
    committed = process.states[1 + below(static_cast<int>(process.states.size()) - 1)];
    out << "commit " << committed << ";\n";
  }
  std::vector<std::string> transitions;
  const bool may_sync = !synchronous_ && (p != property_ || f_.property_receives);
  for (int t = 1 + below(4); t > 0; --t)
    transitions.push_back(transition(p, pick(process.states), pick(process.states), may_sync));
  // Beside a property process the system never deadlocks: a process sitting
  // in a committed state can always move.
  if (property_ >= 0 && !committed.empty()) transitions.push_back(committed + " -> " + committed + " {}");
  out << "trans\n";
  for (std::size_t t = 0; t < transitions.size(); ++t)
    out << "  " << transitions[t] << (t + 1 < transitions.size() ? ",\n" : ";\n");
  out << "}\n";
}

// Draws the names and states of all processes before writing any, then writes them in order.
// property_ is set in between, since it changes what the other processes write as well (the extra
// self-loop on a committed state).
DveModel Generator::model() {
  std::ostringstream out;
  if (f_.constants)
    for (int i = below(3); i > 0; --i) {
      used_.constants = true;
      const std::string name = "K" + std::to_string(constants_.size());
      out << "const byte " << name << " = " << below(4) << ";\n";
      constants_.push_back(name);
    }
  declareVariables(-1, 3, out);
  declareChannels(out);

  synchronous_ = f_.synchronous_system && chance(20);
  const int count = 1 + below(3);
  const bool with_property = !synchronous_ && f_.property_process && chance(30);
  for (int p = 0; p < count + (with_property ? 1 : 0); ++p) {
    Process process;
    process.name = p < count ? "P" + std::to_string(p) : "Prop";
    const int states = 1 + below(3);
    const std::string prefix = "s" + std::to_string(p) + "_";
    for (int s = 0; s < states; ++s) process.states.push_back(prefix + std::to_string(s));
    processes_.push_back(process);
  }
  if (with_property) property_ = count;
  used_.synchronous_system = synchronous_;
  used_.property_process = with_property;
  // Locals are declared inside their process, so the processes are written
  // in order and each only reads what is declared before it.
  for (int p = 0; p < static_cast<int>(processes_.size()); ++p) {
    // Beside a property process the system never deadlocks: where no process
    // sits in a committed state, this one can move (it is not process 0,
    // which the error state stops).
    if (p == property_) out << "process Live { state l; init l; trans l -> l {}; }\n";
    writeProcess(p, out);
  }
  out << "system " << (synchronous_ ? "sync" : "async");
  if (with_property) out << " property Prop";
  out << ";\n";
  return {out.str(), used_};
}

// noDveFeatures switches off exactly the flags listed here. A flag added to DveFeatures without an
// entry would stay on, and each model would report it as used.
constexpr DveFeatureName feature_names[] = {
    {"int", &DveFeatures::int_variables},
    {"arrays", &DveFeatures::arrays},
    {"constants", &DveFeatures::constants},
    {"locals", &DveFeatures::local_variables},
    {"bitwise", &DveFeatures::bitwise},
    {"division", &DveFeatures::division},
    {"bitwise-conditions", &DveFeatures::bitwise_conditions},
    {"state-tests", &DveFeatures::state_tests},
    {"committed", &DveFeatures::committed_states},
    {"rendezvous", &DveFeatures::rendezvous},
    {"typed-rendezvous", &DveFeatures::typed_rendezvous},
    {"buffered", &DveFeatures::buffered_channels},
    {"item-overflow", &DveFeatures::item_overflow},
    {"property", &DveFeatures::property_process},
    {"property-effects", &DveFeatures::property_effects},
    {"property-receives", &DveFeatures::property_receives},
    {"sync-system", &DveFeatures::synchronous_system},
    {"partner-conflicts", &DveFeatures::partner_conflicts},
    {"receive-indices", &DveFeatures::receive_indices},
    {"wild-indices", &DveFeatures::wild_indices},
    {"zero-divisors", &DveFeatures::zero_divisors},
    {"unbounded-values", &DveFeatures::unbounded_values},
    {"wide-values", &DveFeatures::wide_values},
};

}  // namespace

std::span<const DveFeatureName> dveFeatureNames() { return feature_names; }

DveFeatures noDveFeatures() {
  DveFeatures none;
  for (const DveFeatureName& feature : feature_names) none.*feature.flag = false;
  return none;
}

DveModel randomDveModel(std::uint64_t seed, const DveFeatures& features) { return Generator(seed, features).model(); }
