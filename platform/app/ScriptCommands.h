#pragma once
// A script as read: one command a line, each a small value of its own kind, with the line number
// its messages name. Made by parseScript (ScriptParser.h), run by ScriptPlayer.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class Engine;

// A condition of the game, bound to its arguments when the script is read: whether it holds now;
// `seen` (may be null) gets what was there instead.
using GameCheck = std::function<bool(Engine&, std::string* seen)>;

namespace script {

// ---- conditions ------------------------------------------------------------------------------

struct InScene {  // scene NAME: the active scene's name
  std::string name;
};
struct Visible {  // visible NAME: one object of that name is active in the hierarchy
  std::string name;
};
struct Hidden {  // hidden NAME: none of that name is
  std::string name;
};
struct TextIs {  // text NAME TEXT: the label or input field shows TEXT
  std::string name;
  std::string text;
};
struct PrefIs {  // pref KEY VALUE: the stored value, compared by its stored type
  std::string key;
  std::string value;
  std::optional<double> number;  // VALUE read as a number, for stored numbers
};
struct GameCondition {  // a condition the game registered (ScriptHooks::conditions)
  std::string word;     // its first word
  std::string args;     // the rest of the line, as written
  GameCheck check;
};
using Condition = std::variant<InScene, Visible, Hidden, TextIs, PrefIs, GameCondition>;

// ---- commands --------------------------------------------------------------------------------

struct Wait {
  double seconds = 0.0;
};
struct WaitUntil {
  Condition condition;
  double timeout = 0.0;  // seconds
};
struct Expect {
  Condition condition;
};
struct Tap {
  std::string name;
};
struct Type {
  std::string name;
  std::string text;
};
struct Key {
  std::string name;      // as written: back, space, ...
  int scancode = 0;      // SDL_Scancode
  double seconds = 0.0;  // held; 0 is one frame
};
struct Steer {
  float x = 0.0f, z = 0.0f;
  double seconds = 0.0;  // held; 0 is one frame
};
struct Autopilot {
  bool on = false;
};
struct Screenshot {
  std::string file;
};
struct Quit {};
using Command = std::variant<Wait, WaitUntil, Expect, Tap, Type, Key, Steer, Autopilot, Screenshot, Quit>;

struct Line {
  int number = 0;  // from 1
  Command command;
};

struct ParsedScript {
  std::vector<Line> lines;   // blank lines and comments left out
  bool drawsFrames = false;  // a screenshot is taken: the run needs a back end that draws
};

}  // namespace script
}  // namespace platform
