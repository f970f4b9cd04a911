#pragma once
// The Kanban system written as GAL text: one integer variable per place, one
// transition per Petri-net transition (its guard tests the input places, its
// action moves the tokens), either in one GAL or as a composite of four cells.
// Shared by the reach benchmarks and the model tests.

#include <string>

// Kanban with n kanbans in each of the four pools.
std::string kanbanGal(int n);

// The same net written the other common way: cells numbered 1 to 4 whose
// places Pm, Pback, Pkan and Pout are declared in that order, each cell's
// transitions together (tin1 only in cell 1), then the synchronizations
// tsynch1_23, tsynch23_4 and tout4, every statement written x = x + 1. Same
// states as kanbanGal(n); only the names and the declaration order differ.
std::string kanbanGalByCell(int n);

// The same system as a specification: a composite of four instances of one
// GAL cell whose transfers between cells are synchronizations of the cells'
// labelled transitions "in" (a free kanban starts machining) and "out" (a
// finished part frees its kanban); the instance "main" is the composite.
std::string kanbanComposite(int n);
