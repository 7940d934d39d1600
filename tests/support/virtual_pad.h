#pragma once
// A game controller that exists only in SDL, for tests that press its buttons.

#include <SDL.h>

// Plugs in a virtual pad with every controller button and axis and opens it, its device index
// in index (for SDL_JoystickDetachVirtual); null (with SDL_GetError saying why) when SDL cannot
// make one.
SDL_Joystick* AttachVirtualPad(int& index);
