#pragma once

#include <string>

// The data folder is its owner's alone: why the folder cannot be one (it belongs to another
// user, or others than its owner may write it), naming it shownName and saying how to fix it;
// empty when it can.
std::string DataFolderProblem(const std::string& hostPath, const std::string& shownName);
