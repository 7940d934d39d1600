#pragma once
// The keys a game controller stands for. A pad press becomes the keys it means before any
// loop reads input, so every loop that answers the keyboard answers the pad as well.

#include <deque>
#include <optional>
#include <string_view>

// Scan codes of the extended keys the shell moves and chooses with (each read as 0, then the
// code).
constexpr int kScanShiftTab = 15;
constexpr int kScanF2 = 60;
constexpr int kScanHome = 71;
constexpr int kScanUp = 72;
constexpr int kScanPageUp = 73;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanEnd = 79;
constexpr int kScanDown = 80;
constexpr int kScanPageDown = 81;
// Shift+F10, which the Menu key gives as well: the menu of the thing in focus.
constexpr int kScanShiftF10 = 93;
// Alt+Left, as a browser's way back.
constexpr int kScanAltLeft = 155;

enum class PadButton { Up, Down, Left, Right, A, B, Start, Back };

// The button a script names ("up", "a", "start", ...).
std::optional<PadButton> PadButtonNamed(std::string_view name);
// Appends the keys a press of the button gives: the arrows for the d-pad, Enter for A, Esc
// for B, Shift+F10 for Start and Alt+Left for Back.
void PushPadKeys(std::deque<int>& keys, PadButton button);
