// The Graphviz dot form of a value graph: nodes in entry order, each followed
// by its edges in successor order.

#include <fstream>
#include <iostream>

#include "app/ValueGraph.h"

namespace {

const char* nodeStyle(const ValueNode& n) {
  if (n.isInitial && n.isFinal) return ", color=purple, shape=doubleoctagon";
  if (n.isInitial) return ", color=blue, shape=octagon";
  if (n.isFinal) return ", color=red, shape=doublecircle";
  return "";
}

bool reportUnwritable() {
  std::cerr << "Impossible d'ouvrir le fichier !" << std::endl;
  return false;
}

}  // namespace

bool ValueGraph::writeDot(const std::string& path) const {
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  if (!out) return reportUnwritable();
  printDot(out);
  out.close();
  // A write that fails after the opening (a full disk) is reported alike.
  return out.fail() ? reportUnwritable() : true;
}

void ValueGraph::printDot(std::ostream& out) const {
  out << "digraph G {\n";
  for (const ValueNode* n : nodes_) {
    out << n->id << "[label=\"" << n->value << "\"" << nodeStyle(*n) << "];\n";
    for (const ValueNode* s : n->successors) out << n->id << " -> " << s->id << ";\n";
  }
  out << "}\n";
}
