#pragma once
// The program's entry: first-run set-up, the first screen and the event loop.

int Main(int argc, char** argv);
void StartUp();
[[noreturn]] void EventLoop();
