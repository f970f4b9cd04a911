/*
 * Turns names written in DVE terms into names the GAL knows, then hands on the result: variable
 * orders to GALType::setVarOrder, predicates to loadPredicate. Both paths look a process up by
 * name in the DVE symbol table and then ask the GAL whether it has the matching state variable.
 * The GAL and the system given to the constructor must therefore belong together.
 */
#include "its/divine/GALDVEType.h"

#include <cctype>
#include <optional>

#include "ddd/Check.h"
#include "its/divine/legacy/system/dve_process.h"
#include "its/divine/legacy/system/dve_symbol_table.h"
#include "its/divine/legacy/system/system.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"

namespace its {
namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

const divine::dve_process_t& dveProcess(const divine::system_t& system, std::size_t index) {
  const auto* process = dynamic_cast<const divine::dve_process_t*>(system.get_process(index));
  QV_CHECK(process != nullptr);
  return *process;
}

const std::string& processName(const divine::dve_process_t& process, std::size_t index) {
  const divine::dve_symbol_table_t* table = process.get_symbol_table();
  QV_CHECK(table != nullptr);
  return table->get_process(index).name;
}

// The index of the first process of that name.
std::optional<std::size_t> findProcess(const divine::system_t& system, const std::string& name) {
  for (std::size_t i = 0; i < system.get_process_count(); ++i) {
    if (processName(dveProcess(system, i), i) == name) return i;
  }
  return std::nullopt;
}

// The result is the state's index within its process, which is what the state variable is compared
// with; the symbol table is keyed by the global id instead.
std::optional<std::size_t> findState(const divine::dve_process_t& process, const std::string& name) {
  for (std::size_t k = 0; k < process.get_state_count(); ++k) {
    if (process.get_symbol_table()->get_state(process.get_state_gid(k)).name == name) return k;
  }
  return std::nullopt;
}

}  // namespace

GALDVEType::GALDVEType(std::unique_ptr<const GAL> gal, std::unique_ptr<const divine::system_t> system)
    : GALType(gal.get()), gal_(std::move(gal)), system_(std::move(system)) {}

// Defined here because the header only forward-declares system_t, and unique_ptr needs the
// complete type to delete it.
GALDVEType::~GALDVEType() = default;

bool GALDVEType::setVarOrder(Labels order) {
  Labels mapped;
  for (std::string& name : order) {
    const std::optional<std::size_t> process = findProcess(*system_, name);
    if (!process) {
      mapped.push_back(std::move(name));
    } else if (gal_->hasVariable(name + ".state")) {
      mapped.push_back(name + ".state");
    }
  }
  return GALType::setVarOrder(std::move(mapped));
}

BoolExpression GALDVEType::parsePredicate(const std::string& text) const {
  return loadPredicate(rewritePredicate(text), const_cast<GAL*>(gal_.get()));
}

std::string GALDVEType::rewritePredicate(const std::string& text) const {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '.') {
      out += text[i++];
      continue;
    }
    // The name before the dot is already in out, so it is found by walking back there and cut off
    // again once the pair proves to name a state.
    std::size_t nameStart = out.size();
    while (nameStart > 0 && isNameChar(out[nameStart - 1])) --nameStart;
    std::size_t stateEnd = i + 1;
    while (stateEnd < text.size() && isNameChar(text[stateEnd])) ++stateEnd;
    const std::string processText = out.substr(nameStart);
    const std::optional<std::size_t> process = findProcess(*system_, processText);
    std::optional<std::size_t> state;
    if (process) state = findState(dveProcess(*system_, *process), text.substr(i + 1, stateEnd - i - 1));
    // Only the dot is copied, so the text after it is still scanned. "P.state" thus stays as it is
    // unless P has a state called "state".
    if (!state) {
      out += text[i++];
      continue;
    }
    out.resize(nameStart);
    if (!gal_->hasVariable(processText + ".state")) {
      out += "(true)";
    } else {
      // The parentheses keep the test one operand: with s1 at index 1, "!P.s1" becomes "!(P.state
      // == 1)".
      out += "(" + processText + ".state == " + std::to_string(*state) + ")";
    }
    i = stateEnd;
  }
  return out;
}

}  // namespace its
