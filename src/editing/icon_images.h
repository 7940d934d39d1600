#pragma once
// Icon images: a screen image of a button's interior, kept in an icon file of its own.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/button_record.h"

void CaptureIcon(ButtonRecord& r);
void DrawButtonFace(const ButtonRecord& r);
void SaveIcon(const ButtonRecord& r);
// As SaveIcon, but a failure is returned as its DOS error instead of ending the program.
int TrySaveIcon(const ButtonRecord& r);
void LoadIcon(ButtonRecord& r);
// Whether the icon file of that name exists for LoadIcon to read.
bool IconFileExists(const std::string& name);
// Fills an icon's block, already sized to its interior, from an icon file's bytes: 0, or
// the run-time error number of a file too short for it. A file that holds exactly a block of
// another size (one no larger than the screen) is fitted in row by row instead.
int DecodeIconFile(const uint8_t* bytes, size_t size, ImageBlock& block);
// The byte size of the block an icon file's header names, when that block is no larger than
// the screen; 0 otherwise.
size_t IconBlockSize(const uint8_t* bytes, size_t size);
// The interior's pixel rectangle.
void IconInterior(const ButtonRecord& r, int& x1, int& y1, int& x2, int& y2);
