#pragma once
// The pop-up menu and the style pickers. All draw and hit-test in whole-screen virtual
// units and take their texts from the message lines.

#include <string>

int ShowMenu(int x, int y, int n, int textColour, int faceColour);
// Both also answer the keys: Up, Down, Home, End, PageUp and PageDown mark an item, Enter or
// Space chooses the marked one, Esc is a click beside the menu.
// ShowMenu that also ends on a key: then 0, with the key (its character, 0 for an extended
// key, 27 for Esc) in key; after a click or a choice key is -1. The item marked (0 for none)
// shows marked from the start.
int ShowMenuOrKey(int x, int y, int n, int textColour, int faceColour, int& key, int marked = 0);
int PickOrientation(const std::string& title, int textColour, int faceColour);
int PickColor(int x, int y, int textColour, int faceColour, const std::string& title);
int PickFillStyle(const std::string& title, int textColour, int faceColour, int sampleColour);
int PickFont(const std::string& title, int textColour, int faceColour);
int PickTextSize(const std::string& title, int font, int textColour, int faceColour, int size);
