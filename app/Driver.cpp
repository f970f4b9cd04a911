/*
 * Runs the analysis from model file to exit code, with two paths after the variables are checked.
 * Without a mode, one variable is analysed into a single graph file and no class is printed. With
 * a mode, each variable gets its own file and its class picks the list it joins, and the lists are
 * printed after the last variable. Exceptions from any step end in the handlers at the bottom,
 * which turn them into exit code 1.
 */
#include "app/Driver.h"

#include <array>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GalModelLoader.h"
#include "app/RunReport.h"
#include "app/ValueAnalysis.h"
#include "its/ITSModel.h"
#include "its/Ordering.h"
#include "its/Type.h"

namespace {

constexpr int kUsageError = 255;

// The first interest variable the model lacks, or null.
const std::string* missingVariable(const its::ITSModel& model, const std::vector<std::string>& variables) {
  const its::Instance* instance = model.getInstance();
  // Caught in runDriver, so a model without an instance ends the run with code 1, not with the
  // usage text.
  if (instance == nullptr) throw std::runtime_error("Execution problem");
  const its::VarOrder* order = instance->getType()->getVarOrder();
  for (const std::string& v : variables) {
    // A negative index means the name is unknown. The pointer returned refers into the caller's
    // vector and is valid only as long as that vector is unchanged.
    if (order->getIndex(v) < 0) return &v;
  }
  return nullptr;
}

// Variable "door.open" with output path "out" gives the file "out_dooropen.txt".
std::string withoutDots(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c != '.') out += c;
  }
  return out;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

using Lists = std::array<std::vector<std::string>, 4>;

void printLists(const Lists& lists, bool itemMode) {
  const char* const item[4] = {"Mandatory: [", "NeverPicked: [", "AlreadyPossessed: [", "Other: ["};
  const char* const camera[4] = {"Mandatory: [", "NeverDisabled: [", "AlreadyDisabled: [", "Other: ["};
  for (int k = 0; k < 4; ++k) std::cout << (itemMode ? item : camera)[k] << joined(lists[k]) << "]" << std::endl;
}

// The index must match the order of the headings in printLists, which pairs list k with heading k.
int listOf(VariableClass c) {
  switch (c) {
    case VariableClass::Mandatory: return 0;
    case VariableClass::Never: return 1;
    case VariableClass::Already: return 2;
    case VariableClass::Other: break;
  }
  return 3;
}

}  // namespace

int runDriver(const Options& options, RunReport& report) {
  its::ITSModel model;
  try {
    report.setPhase("loading the model", RunReport::Observed::no);
    loadGalModel(options.galFile, model);
    // Checked before the analysis is built, so a mistyped name costs only the loading of the
    // model.
    if (const std::string* missing = missingVariable(model, options.variables)) {
      std::cerr << "Incorrect interest variables : variable \"" << *missing << "\" does not exist in the model"
                << std::endl;
      printUsage();
      return kUsageError;
    }

    report.setPhase("computing the useful states");
    ValueAnalysis analysis(model, options.gamma);
    bool allWritten = true;
    if (!options.itemMode && !options.cameraMode) {
      report.setPhase("analysing " + options.variables.front());
      allWritten =
          analysis.analyseVariable(options.variables.front(), false, false, options.outputPath + ".txt").written;
      return allWritten ? 0 : 1;
    }

    Lists lists;
    for (const std::string& v : options.variables) {
      report.setPhase("analysing " + v);
      const std::string path = options.outputPath + "_" + withoutDots(v) + ".txt";
      const VariableResult r = analysis.analyseVariable(v, options.itemMode, options.cameraMode, path);
      // The analysis has already run when its result is combined here, so one failed write does
      // not skip the variables that follow.
      allWritten = allWritten && r.written;
      lists[listOf(r.variableClass)].push_back(v);
    }
    printLists(lists, options.itemMode);
    return allWritten ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "Erreur : " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "Erreur : unexpected error" << std::endl;
  }
  return 1;
}
