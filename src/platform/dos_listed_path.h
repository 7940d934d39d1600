#pragma once
// Tests walk the pickers from the root down to a folder of their own, while other programs
// make and remove folders on the way. ZORPLEX_LISTED_PATH names that folder: a search in a
// folder above it reports, of its subfolders, only the next one on the way to it. Internal to
// the platform's listings.

#include <string>

// False, with nothing to keep, for every other folder and when the variable is not set.
bool OnlyOnTheWay(const std::string& hostDir, std::string& onlyName);
