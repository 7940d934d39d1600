#pragma once
// Helpers for tests that choose drives, folders and files with the pickers of the real
// program: where an entry appears in the paged lists, the clicks that reach it, a fixture
// folder that keeps its place in those lists, and comparing a menu in a snapshot.

#include <string>
#include <vector>

#include "support/harness.h"

namespace picker_test {

// A click on item i of a centred menu of n items, then a pause for the program.
std::string MenuItem(int n, int i);
// A click on the title of a centred menu of n items.
std::string MenuTitle(int n);

// The pages a list shows, "More.." after "More..", until it starts over: names as the
// directory search reports them, 18 files or 16 subdirectories a page. A list that ends
// on a full page shows one empty page more.
std::vector<std::vector<std::string>> FilePages(const std::string& mask);
std::vector<std::vector<std::string>> DirectoryPages(const std::string& dosPath);

// In a directory list showing the first page of dosPath, the clicks that open its
// subdirectory name.
std::string OpenSubdirectory(const std::string& dosPath, const std::string& name);
// From the drive list: "C:".
std::string DriveC();
// From the drive list: "C:", then up with "Parent" from the folder the directory list starts
// in (from; "C:" when it starts at the root) and folder by folder down to dosPath, whose first
// page the directory list then shows.
std::string WalkTo(const std::string& dosPath, const std::string& from = "C:");
// WalkTo, then line 1: the path itself.
std::string ChooseDirectory(const std::string& dosPath, const std::string& from = "C:");
// In a file list showing the first page of dosDir's files, the clicks that choose name.
std::string ChooseFile(const std::string& dosDir, const std::string& name);

// A fixture folder that the tests reach from the root of drive C:. While it exists, the
// folders above it list, of their subfolders, only the one on the way to it (in this process
// and in the programs it starts, through ZORPLEX_LISTED_PATH), so the lists on the way keep
// their pages whatever other programs make meanwhile. It lies in a folder of its own under the
// system's temporary folder, which the test may make folders in beside the way.
class PickerTree {
 public:
  PickerTree();
  ~PickerTree();
  PickerTree(const PickerTree&) = delete;
  PickerTree& operator=(const PickerTree&) = delete;
  const std::string& path() const { return path_; }
  // The tree's folder, or a name below it, as the program shows it (C:\tmp\...).
  std::string Dos(const std::string& relative = "") const;
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
  void Folder(const std::string& relative) const;
  void File(const std::string& relative, const std::string& bytes = "") const;

 private:
  std::string root_, path_;
};

// Whether the snapshot shows, inside the face of a centred menu over the lines (title and
// items), the same pixels as that menu drawn here in the default menu colours, with the item
// marked (0 for none) marked as the keys mark it.
bool ShowsMenu(const harness::Image& snap, const std::vector<std::string>& lines, int marked = 0);
// The first and last pixel of the default menu face colour (with its lit bevel) along the
// middle row of the snapshot, where every centred menu lies; false when there is none.
bool MenuFaceSpan(const harness::Image& snap, int& left, int& right);

}  // namespace picker_test
