/*
 * Writes a chain of rooms as a GAL model, along with the goal text and variable names that refer
 * to it. Doors, keys and cameras are placed by integer arithmetic on the level's shape, and the
 * same placement functions serve both the guards and the actions, which keeps them consistent. The
 * names are spelled out separately in each function, so renaming a variable means changing the
 * model and the lists together.
 */
#include "support/LevelModels.h"

#include <sstream>

namespace {

// The room whose forward exit door k locks: doors spread evenly.
int doorRoom(const LevelShape& s, int k) { return (k + 1) * (s.rooms - 1) / (s.items + 1); }

// The room of key k: just past the previous door, so keys are met in order.
int keyRoom(const LevelShape& s, int k) { return k == 0 ? 0 : doorRoom(s, k - 1) + 1; }

// The room whose forward exit camera c watches.
int cameraRoom(const LevelShape& s, int c) { return (2 * c + 1) * (s.rooms - 1) / (2 * s.cameras + 1); }

}  // namespace

// With 10 rooms, 2 items and 1 camera, the doors are in rooms 3 and 6, the keys in rooms 0 and 4,
// and the camera in room 3. With at least items + 2 rooms, doors get distinct rooms before the
// last, and each key lies no further than its door.
std::string levelModel(const LevelShape& s) {
  std::ostringstream g;
  g << "gal Level {\n  int pos = 0;\n";
  for (int k = 0; k < s.items; ++k) g << "  int key_" << k << " = 0;\n  int door_" << k << " = 0;\n";
  for (int c = 0; c < s.cameras; ++c) g << "  int cam_" << c << " = 1;\n";
  // The last room has no forward exit. Several conditions may meet on one exit: in the example
  // above, forward_3 needs both door_0 open and cam_0 cut. Going back is never blocked.
  for (int r = 0; r + 1 < s.rooms; ++r) {
    g << "  transition forward_" << r << " [pos == " << r;
    for (int k = 0; k < s.items; ++k) {
      if (doorRoom(s, k) == r) g << " && door_" << k << " == 1";
    }
    for (int c = 0; c < s.cameras; ++c) {
      if (cameraRoom(s, c) == r) g << " && cam_" << c << " == 0";
    }
    g << "] { pos = " << r + 1 << "; }\n";
    g << "  transition back_" << r << " [pos == " << r + 1 << "] { pos = " << r << "; }\n";
  }
  for (int k = 0; k < s.items; ++k) {
    // Opening a door does not use up its key, so both variables only ever go from 0 to 1.
    g << "  transition pick_" << k << " [pos == " << keyRoom(s, k) << " && key_" << k << " == 0] { key_" << k
      << " = 1; }\n";
    g << "  transition open_" << k << " [pos == " << doorRoom(s, k) << " && key_" << k << " == 1 && door_" << k
      << " == 0] { door_" << k << " = 1; }\n";
  }
  for (int c = 0; c < s.cameras; ++c) {
    g << "  transition cut_" << c << " [pos == " << cameraRoom(s, c) << " && cam_" << c << " == 1] { cam_" << c
      << " = 0; }\n";
  }
  g << "}\n";
  return g.str();
}

std::string levelGoal(const LevelShape& s) { return "pos == " + std::to_string(s.rooms - 1); }

std::vector<std::string> levelItems(const LevelShape& s) {
  std::vector<std::string> names;
  for (int k = 0; k < s.items; ++k) {
    names.push_back("key_" + std::to_string(k));
    names.push_back("door_" + std::to_string(k));
  }
  return names;
}

std::vector<std::string> levelCameras(const LevelShape& s) {
  std::vector<std::string> names;
  for (int c = 0; c < s.cameras; ++c) names.push_back("cam_" + std::to_string(c));
  return names;
}
