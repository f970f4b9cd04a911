#pragma once
// The Kanban system written as GAL text: one integer variable per place, one
// transition per Petri-net transition (its guard tests the input places, its
// action moves the tokens), either in one GAL or as a composite of four cells.
// Shared by the reach benchmarks and the model tests.

#include <string>

// Kanban with n kanbans in each of the four pools.
std::string kanbanGal(int n);

// The same system as a specification: a composite of four instances of one
// GAL cell whose transfers between cells are synchronizations of the cells'
// labelled transitions "in" (a free kanban starts machining) and "out" (a
// finished part frees its kanban); the instance "main" is the composite.
std::string kanbanComposite(int n);
