#pragma once
// The folder a generated screen was made from, kept beside its screen file tmp.dat in
// tmpdir.tmp, so that the bare names of its buttons resolve in a later run of the chain as
// they did when the screen was made.
//
// The two files are renamed into place one after the other, so tmpdir.tmp pairs each folder
// with a hash of the tmp.dat it belongs to, and is read only for the tmp.dat it names. It is
// written before tmp.dat and keeps the pair of the tmp.dat still on disk too: a run stopped
// between the two renames leaves a pair that holds.
//
// The file: "ZORPLEX FOLDERS 2" CR LF, then for each pair the hash in 32 hexadecimal digits,
// a blank and the folder's length, CR LF, the folder's bytes, CR LF. A file of older versions
// holds the folder alone and one CR LF; it is taken for the tmp.dat beside it.

#include <string>
#include <vector>

// Whether a screen name is that of the generated screen.
bool IsGeneratedScreen(const std::string& screenName);
// The folder of the tmp.dat on disk, read the first time a run needs it (empty when tmpdir.tmp
// names none for it); then as the run sets it.
const std::string& GeneratedFolder();
void SetGeneratedFolder(const std::string& dosFolder);
// Called before tmp.dat is written with screenBytes: pairs the folder with them.
void KeepGeneratedFolderFor(const std::string& screenBytes);

// The pairs of a tmpdir.tmp, decoded from its bytes; false for bytes of no known form. A file
// of older versions gives one pair with an empty hash, whatever it holds.
struct FolderPair {
  std::string hash;  // 32 hexadecimal digits
  std::string folder;
};
bool DecodeGeneratedFolders(const std::string& bytes, std::vector<FolderPair>& pairs);
std::string EncodeGeneratedFolders(const std::vector<FolderPair>& pairs);
std::string ScreenHash(const std::string& screenBytes);
