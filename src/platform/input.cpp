#include "platform/input.h"

#include <cstdlib>

void OpenInputBackend() {}
void CloseInputBackend() {  }
void ResetMouse() {  }
void ShowCursor() {  }
void HideCursor() {  }
int MouseButtons() { return 0; }
int MouseX() { return 0; }
int MouseY() { return 0; }
void ReadMouse(int& buttons, int& x, int& y) {  }
void SetMousePos(int x, int y) {  }
bool MousePresent() { return false; }
bool KeyWaiting() { return false; }
int NextKey() { return 0; }
void Beep(int frequencyHz, int durationMs) {  }
void Delay(int durationMs) {  }
long TimeOfDayMs() { return 0; }
void WaitRelease() {  }
void FlushKeyboard() {  }
void WaitClickOrKey() {  }
void UseScriptBackendForTests(const std::string& scriptText) {}
