#pragma once
// The Kanban system written as GAL text: one integer variable per place, one
// transition per Petri-net transition (its guard tests the input places, its
// action moves the tokens). Shared by the reach benchmark and the model tests.

#include <string>

// Kanban with n kanbans in each of the four pools.
std::string kanbanGal(int n);
