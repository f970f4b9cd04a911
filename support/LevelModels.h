#pragma once
// Generated game levels as GAL text, for the end-to-end benchmarks of the
// command line: rooms in a chain, locked doors with their keys, and cameras
// that must be cut before walking on.

#include <string>
#include <vector>

struct LevelShape {
  // Rooms 0 .. rooms-1 in a chain; the goal is the last one. At least
  // items + 2.
  int rooms;
  // Locked doors, each with its key lying before it.
  int items;
  // Cameras, each cut from the room whose exit it watches.
  int cameras;
};

// The model, named "Level": "pos", then "key_k" and "door_k" (0 not held /
// closed, 1 held / open) and "cam_c" (1 active, 0 cut).
std::string levelModel(const LevelShape& shape);

// The goal predicate of the levels: the last room.
std::string levelGoal(const LevelShape& shape);

// The item variables (keys and doors) and the camera variables.
std::vector<std::string> levelItems(const LevelShape& shape);
std::vector<std::string> levelCameras(const LevelShape& shape);
