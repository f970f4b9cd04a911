#pragma once
// Two classic place/transition nets built through the Petri-net API, with all
// transitions private and the initial marking as state "init". Shared by the
// Petri-net benchmark and the tests that check their state counts.

#include "its/petri/PNet.h"

// Kanban: four cells of four places (Pm machining, Pback rework, Pout done,
// P free kanbans), n kanbans in each pool.
its::PNet kanbanNet(int n);

// n dining philosophers, each with the places Think, Fork, Catch1 (holds its
// own fork), Catch2 (holds its right neighbour's fork) and Eat.
its::PNet philosophersNet(int n);
