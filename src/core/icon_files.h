#pragma once
// The icon image of a slot: a block of the screen inside the button, kept in an icon file of
// its own.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/button_record.h"
#include "platform/dos.h"

// What the screen shows inside the button now.
ImageBlock CaptureInterior(const ButtonRecord& r);
// The button's icon becomes what the screen shows inside it now.
void CaptureIcon(ButtonRecord& r);
// The button's icon becomes the block.
void SetIcon(ButtonRecord& r, ImageBlock block);
void SaveIcon(const ButtonRecord& r);
// As SaveIcon, but a failure is returned as its DOS error instead of ending the program.
int TrySaveIcon(const ButtonRecord& r);
// Reads the icon file into a block of the button's interior; nothing when there is no file.
void LoadIcon(ButtonRecord& r);
// The same, with the stamp of the icon file read (a missing one's when there is none).
void LoadIcon(ButtonRecord& r, FileStamp& stamp);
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
void FreeIcon(ButtonRecord& r);
// The icons of the buttons of the ScreenTable that name one, and their release.
void LoadIcons();
void FreeIcons();
