#pragma once
// The source of input behind input.cpp: a window on the desktop, or an input script that
// stands in for the user in tests. Nothing outside the platform sees which one runs.

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr int kPointerCentreX = 320;
constexpr int kPointerCentreY = 240;

// Why a poll asks the program to end.
enum class InputStop { None, WindowClosed, ScriptEnded };

// What the program sees of the mouse and keyboard; a backend updates it at every poll.
struct InputState {
  int buttons = 0;
  int x = kPointerCentreX;
  int y = kPointerCentreY;
  std::deque<int> keys;  // an extended key is 0 followed by its scan code
  InputStop stop = InputStop::None;
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Takes in new input. The window presents the framebuffer here when it changed.
  virtual void Poll(InputState& state) = 0;
  // Moves the pointer; the position is already clamped to the screen.
  virtual void MovePointer(InputState& state, int x, int y) = 0;
  virtual void SetPointerVisible(bool visible) = 0;
  virtual void Beep(InputState& state, int frequencyHz, int durationMs) = 0;
  virtual void Delay(InputState& state, int durationMs) = 0;
  virtual long TimeOfDayMs() = 0;
};

// The window; null when there is no display or the window cannot be made.
std::unique_ptr<InputBackend> OpenWindowBackend();
// For in-process tests and benchmarks: the window on the SDL video driver named, such as
// "dummy", which gives a real window surface without a display.
std::unique_ptr<InputBackend> OpenWindowBackendOnDriver(const char* driver);

struct SDL_Window;
// The socket of the X server connection that shows the window, or -1 on other systems.
int X11ConnectionFd(SDL_Window* window);
// Takes off the window a mark as transient for the root window, which SDL sets where the
// display's window manager (or none yet) has not made the Motif hints known; window
// managers take such a window for a dialog and may leave it out of the task bar.
void UnmarkTransientForRoot(SDL_Window* window);
// Marks the window with the data folder (the current folder) its chain runs on, so that a
// second start on that folder finds the window (shell_window.h).
void MarkWithDataFolder(SDL_Window* window);
// Gives the window the class the desktop entry names (kWindowClass), whatever the program's
// file is called or SDL is told by the environment, so that task bars match the two.
void SetWindowClass(SDL_Window* window);
// Where the window is on X: a lost connection to the server (it ended or was killed) ends the
// program at once with the graphics error and exit code 1, touching the window no more.
void EndWhenDisplayIsLost(SDL_Window* window);

// A parsed input script: its sections, each a list of commands.
struct ScriptCommand {
  enum Kind { Move, Press, Release, Click, Keys, Wait, Snap, Close } kind = Move;
  int x = 0, y = 0;  // Move, Click; Wait uses x for its milliseconds
  std::vector<int> keys;
  std::string file;
  int line = 0;
};
using ScriptSection = std::vector<ScriptCommand>;

// Parses script text. On a malformed line returns false with its number (from 1).
bool ParseInputScript(const std::string& text, std::vector<ScriptSection>& sections, int& badLine);

using BeepLog = std::vector<std::pair<int, int>>;  // (frequency, duration) of each beep

// The scripted backend over one section; each beep is appended to beepFile as a line
// "beep HZ MS" when it is not empty, and to beepLog when that is given.
std::unique_ptr<InputBackend> OpenScriptBackend(ScriptSection commands, const std::string& beepFile,
                                                BeepLog* beepLog);

// The scripted backend of the script file: the section named by the counter in
// scriptPath + ".run", which is advanced for the next run. Ends the program with code 97
// when the file cannot be read or holds a malformed line.
std::unique_ptr<InputBackend> OpenScriptFileBackend(const std::string& scriptPath);
