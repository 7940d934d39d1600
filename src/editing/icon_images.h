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
// the run-time error number of a file too short for it.
int DecodeIconFile(const uint8_t* bytes, size_t size, ImageBlock& block);
// The interior's pixel rectangle.
void IconInterior(const ButtonRecord& r, int& x1, int& y1, int& x2, int& y2);
