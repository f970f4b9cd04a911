/*
 * Builds GAL source text for one Kanban net in three shapes. kanbanGal and kanbanGalByCell first
 * collect the net as a list of Move values, then declare the places, and then print each Move
 * through writeTransition, so guards and actions always come from the same input and output lists.
 * kanbanComposite bypasses that path and writes a fixed specification where only the pool size
 * varies. Each builder fills its own string stream, and nothing is shared between calls.
 */
#include "support/KanbanGal.h"

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One net transition with weight-1 arcs: a token leaves each input place and one enters each
// output place.
struct Move {
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

std::string place(const char* kind, int cell) { return kind + std::to_string(cell); }

// A transition whose guard asks for a token in each input and whose action
// moves them, with `-= 1`/`+= 1` or, when `spelledOut`, with `p = p - 1`.
void writeTransition(std::ostream& gal, const std::string& name, const Move& move, bool spelledOut) {
  gal << "  transition " << name << " [ ";
  // The separator goes before every condition but the first, so three inputs give two "&&". A Move
  // without inputs would leave the guard empty; the lists built here all have at least one.
  for (std::size_t k = 0; k < move.inputs.size(); ++k) gal << (k ? " && " : "") << move.inputs[k] << " >= 1";
  gal << " ] {\n";
  // Pairing pointers with a sign lets one loop write both halves without copying the lists. Inputs
  // come first: for pm0 to pback0 the action is "pm0 -= 1 ;" and then "pback0 += 1 ;", with the
  // guard already ensuring that pm0 holds a token.
  for (const auto& [places, sign] : {std::pair(&move.inputs, '-'), std::pair(&move.outputs, '+')}) {
    for (const std::string& p : *places) {
      gal << "    " << p;
      if (spelledOut)
        gal << " = " << p << " " << sign << " 1 ;\n";
      else
        gal << " " << sign << "= 1 ;\n";
    }
  }
  gal << "  }\n";
}

}  // namespace

std::string kanbanGal(int n) {
  // Cell i has the places pm (machining), pback (rework), pout (done) and
  // pool (free kanbans).
  std::vector<Move> moves;
  // Cell i yields moves 3i to 3i+2, so the transitions between cells that follow become t12 to
  // t15. Inserting a move here renames all later ones.
  for (int i = 0; i < 4; ++i) {
    moves.push_back({{place("pm", i)}, {place("pback", i)}});
    moves.push_back({{place("pback", i)}, {place("pm", i)}});
    moves.push_back({{place("pm", i)}, {place("pout", i)}});
  }
  moves.push_back({{"pool0"}, {"pm0"}});
  // One part leaves cell 0 and starts in cells 1 and 2 at once. The kanban of cell 0 returns to
  // its pool while those of cells 1 and 2 are taken, so pm + pback + pout + pool stays n in each
  // cell, as it does for every other move.
  moves.push_back({{"pout0", "pool1", "pool2"}, {"pool0", "pm1", "pm2"}});
  moves.push_back({{"pout1", "pout2", "pool3"}, {"pool1", "pool2", "pm3"}});
  moves.push_back({{"pout3"}, {"pool3"}});

  std::ostringstream gal;
  gal << "gal kanban_" << n << " {\n";
  for (int i = 0; i < 4; ++i) {
    for (const char* kind : {"pm", "pback", "pout"}) gal << "  int " << place(kind, i) << " = 0 ;\n";
    gal << "  int " << place("pool", i) << " = " << n << " ;\n";
  }
  for (std::size_t t = 0; t < moves.size(); ++t) writeTransition(gal, "t" + std::to_string(t), moves[t], false);
  gal << "}\n";
  return gal.str();
}

std::string kanbanGalByCell(int n) {
  struct Named {
    std::string name;
    Move move;
  };
  std::vector<Named> transitions;
  for (int i = 1; i <= 4; ++i) {
    const std::string cell = std::to_string(i);
    if (i == 1) transitions.push_back({"tin1", {{"Pkan1"}, {"Pm1"}}});
    transitions.push_back({"tredo" + cell, {{place("Pback", i)}, {place("Pm", i)}}});
    transitions.push_back({"tback" + cell, {{place("Pm", i)}, {place("Pback", i)}}});
    transitions.push_back({"tok" + cell, {{place("Pm", i)}, {place("Pout", i)}}});
  }
  transitions.push_back({"tsynch1_23", {{"Pout1", "Pkan2", "Pkan3"}, {"Pkan1", "Pm2", "Pm3"}}});
  transitions.push_back({"tsynch23_4", {{"Pout2", "Pout3", "Pkan4"}, {"Pkan2", "Pkan3", "Pm4"}}});
  transitions.push_back({"tout4", {{"Pout4"}, {"Pkan4"}}});

  std::ostringstream gal;
  gal << "gal Kanban_" << n << " {\n";
  for (int i = 1; i <= 4; ++i) {
    // The std::string makes this compare characters; two const char* operands would compare
    // addresses.
    for (const char* kind : {"Pm", "Pback", "Pkan", "Pout"})
      gal << "  int " << place(kind, i) << " = " << (kind == std::string("Pkan") ? n : 0) << " ;\n";
  }
  for (const auto& [name, move] : transitions) writeTransition(gal, name, move, true);
  gal << "}\n";
  return gal.str();
}

std::string kanbanComposite(int n) {
  std::ostringstream spec;
  // The three unlabelled transitions stay inside a cell, while "in" and "out" are offered to the
  // composite. The fork synchronization, for example, fires "out" in c[0] together with "in" in
  // c[1] and c[2], the same token moves as t13 of kanbanGal.
  spec << "gal cell {\n"
       << "  int pm = 0 ;\n  int pback = 0 ;\n  int pout = 0 ;\n  int pool = " << n << " ;\n"
       << "  transition rework [ pm >= 1 ] { pm -= 1 ; pback += 1 ; }\n"
       << "  transition redo [ pback >= 1 ] { pback -= 1 ; pm += 1 ; }\n"
       << "  transition done [ pm >= 1 ] { pm -= 1 ; pout += 1 ; }\n"
       << "  transition in [ pool >= 1 ] label \"in\" { pool -= 1 ; pm += 1 ; }\n"
       << "  transition out [ pout >= 1 ] label \"out\" { pout -= 1 ; pool += 1 ; }\n"
       << "}\n"
       << "composite kanban {\n"
       << "  cell[4] c ;\n"
       << "  synchronization enter label \"\" { c[0].\"in\" ; }\n"
       << "  synchronization fork label \"\" { c[0].\"out\" ; c[1].\"in\" ; c[2].\"in\" ; }\n"
       << "  synchronization join label \"\" { c[1].\"out\" ; c[2].\"out\" ; c[3].\"in\" ; }\n"
       << "  synchronization leave label \"\" { c[3].\"out\" ; }\n"
       << "}\n"
       << "main kanban ;\n";
  return spec.str();
}
