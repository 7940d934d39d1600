#pragma once
// Pointing at a drive, a directory on it and a file in that directory, each from a paged
// menu. Paths are DOS paths: X: or X:\NAME\NAME, with a trailing backslash only in X:\.
// The lists stay in the message lines when a picker returns.

#include <string>

// The bare name of the file chosen among the ordinary files matching mask (a path, a
// backslash and a wildcard), or "" when cancelled. Pages of 18 names.
std::string PickFile(const std::string& title, const std::string& mask, int textColour,
                     int faceColour);
// The path of the directory chosen, walking down from startPath and up with "Parent", or
// "" when cancelled. Pages of 16 subdirectories.
std::string PickDirectory(const std::string& title, const std::string& startPath, int textColour,
                          int faceColour);
// The letter of the drive chosen, or a blank when cancelled.
char PickDrive(const std::string& title, int textColour, int faceColour);
