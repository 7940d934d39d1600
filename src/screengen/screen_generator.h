#pragma once
// Screens built from a folder of the host: a directory button for each subdirectory, a
// program button for each program and an edit file button for every other file, under the
// screen name "tmp.dat".

#include <string>

#include "core/button_kinds.h"
#include "core/button_record.h"

// The type key of the button that shows the next page of a folder too big for one screen.
// Its FileName holds the folder (empty when the path does not fit) and its Params the
// number of the folder's first entry on that page.
constexpr const char* kNextPageKey = TypeKeyOf(ButtonKind::NextPage);

// The place of grid slot 7.. of a generated screen, six to a row below the fixed buttons.
void PlaceInGrid(ButtonRecord& r, int slot);
// Slot 6 of every generated screen: back to the first screen.
void PutFirstScreenButton();

// The root of the drive whose letter the button's FileName holds.
void ShowDriveScreen(const ButtonRecord& button);
// The folder the button's FileName names: ".." for the parent of the folder shown last, a
// name below it, or a full path with its drive.
void ShowDirectoryScreen(const ButtonRecord& button);
// The page of a folder that a next-page button leads to.
void ShowNextPage(const ButtonRecord& button);

// The folder a directory button with fileName leads to from the folder dir.
std::string DirectoryBelow(const std::string& dir, const std::string& fileName);

// The file a program or file button of the generated screen names: a bare name, kept where
// the whole path would not fit the button, lies in the generator directory.
std::string GeneratedEntryName(const std::string& fileName);
// On a page of a folder too big for one screen, a letter or digit typed shows the first page
// holding a name that starts with it; true when the key was taken for that.
bool ShowPageOfLetter(int key);
