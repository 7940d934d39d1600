#include "editing/button_type.h"

#include <iterator>

#include "core/batch_words.h"
#include "core/button_kinds.h"
#include "core/last_screen.h"
#include "core/screen_files.h"
#include "core/strings.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_dirs.h"
#include "platform/input.h"
#include "ui/file_pickers.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/text_prompt.h"
#include "viewer/viewer.h"

namespace {

constexpr const char* kKinds[] = {
    "DOS Batch",    "New Screen",      "No Action",      "Show file",    "Edit file",
    "New Button",   "Program",         "Delete Button",  "Help Button",  "Quit Button",
    "First screen", "Previous screen", "Options button", "Drive button", "Window button",
    "Applications", "Help...",         "Cancel",
};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));
static_assert(kKindCount == static_cast<int>(ButtonTypeItem::Cancel), "a text for every item");

constexpr const char* kParameterItems[] = {
    "None",
    "Enter parameters now",
    "Prompt for parameters when run",
};
constexpr int kParameterItemCount = static_cast<int>(std::size(kParameterItems));
static_assert(kParameterItemCount == static_cast<int>(ParameterItem::PromptWhenRun),
              "a text for every item");

int MenuText() { return ProgramSettings.MenuTextColor; }
int MenuFace() { return ProgramSettings.MenuBackgroundColor; }

// The answer to the prompt, at most maxLength characters: the size of its field.
std::string Prompt(const std::string& promptLine, size_t maxLength) {
  std::string text;
  PromptText(text, "", promptLine, MenuText(), MenuFace(), 0, 15, maxLength);
  return text;
}

bool SameLetters(const std::string& a, const std::string& b) {
  return UpperCase(a) == UpperCase(b);
}

// A name entered for the button; the prompt leaves room in the field for its extension.
std::string EnteredName(const std::string& promptLine, const std::string& extension = "") {
  return Truncated(Prompt(promptLine, kFileNameMax - extension.size()) + extension, kFileNameMax);
}

// Tells why the name just typed was refused; the caller asks again.
void RefuseName(const std::string& line0, const std::string& line1) {
  MessageLines[0] = line0;
  MessageLines[1] = line1;
  MessageLines[2] = "Please enter another name. Press a button...";
  MessageBox(-1, -1, 2, MenuText(), MenuFace());
  WaitRelease();
  WaitClickOrKey();
}

// The screen shown is recorded as one line of lastscrn.tmp, which ends at CR, LF or Ctrl+Z:
// a name holding one would come back as another screen.
std::string EnteredScreenName() {
  for (;;) {
    std::string name =
        EnteredName("Enter the screen name for the button (1-8 letters and/or numbers)...", ".dat");
    if (name.find_first_of("\r\n\x1a") == std::string::npos) return name;
    RefuseName("A screen name cannot hold Ctrl+Z, CR or LF:",
               "the shell could not find the screen again after a restart.");
  }
}

struct ChainFile {
  const char* name;
  const char* why;
};
// The batch files of the chain, which the shell itself writes or runs.
constexpr ChainFile kChainFiles[] = {
    {"go.bat", "the shell hands every request to DOS through it."},
    {"tmp.bat", "the shell writes every program and command it runs into it."},
    {"zplx.bat", "it starts the shell again after every request."},
    {"zorplex.bat", "it starts ZORPLEX."},
};

// The chain file the typed name (with or without ".bat") would be, or none.
const ChainFile* ChainFileNamed(const std::string& typed) {
  std::vector<std::string> candidates = {typed + ".bat"};
  if (typed.size() >= 4 && SameLetters(typed.substr(typed.size() - 4), ".bat"))
    candidates.push_back(typed);
  for (const ChainFile& f : kChainFiles) {
    const std::string chain = UpperCase(FullDosName(f.name));
    for (const std::string& c : candidates)
      if (SameLetters(c, f.name) || UpperCase(FullDosName(c)) == chain) return &f;
  }
  return nullptr;
}

std::string EnteredBatchName() {
  for (;;) {
    // Room is left in the field for the ".bat" that is added.
    const std::string typed = Prompt(
        "Enter the filename for the button (1-8 letters and/or numbers)...", kFileNameMax - 4);
    const ChainFile* taken = ChainFileNamed(typed);
    if (taken == nullptr) return Truncated(typed + ".bat", kFileNameMax);
    RefuseName(std::string(taken->name) + " is one of ZORPLEX`s own batch files:", taken->why);
  }
}

// Whether the name is taken by any entry, hidden or not, file or folder, found the way the
// file services resolve names (letters without regard to case). Wildcards in the name stand
// for themselves here, as they do when the file is written.
bool EntryExists(const std::string& name) {
  const size_t cut = name.find_last_of("\\/:");
  const std::string last = cut == std::string::npos ? name : name.substr(cut + 1);
  if (last.empty()) return false;
  SearchRec rec;
  for (int rc = FindFirst(name, faAnyFile, rec); rc == 0; rc = FindNext(rec))
    if (SameLetters(rec.name, last)) return true;
  return false;
}

void MakeBatchButton(ButtonRecord& r) {
  r.FileName = EnteredBatchName();
  r.TypeKey = TypeKeyOf(ButtonKind::Batch);
  // A batch file that cannot be made is reported; the button keeps its name and the editor
  // does not open, so nothing the user set on the button is lost.
  if (int err = WriteBatchTemplate(r.FileName); err != 0)
    ShowSaveFailure(err, MenuText(), MenuFace());
  // Closing the window in the editor ends the run there, after its "Save ?": the screen
  // file names the batch file before the editor opens, so the button stays the batch
  // button of the file the editor saved.
  SaveScreen(CurrentScreen);
  ViewFile(100, 100, 900, 900, 11, 8, 12, r.FileName, true);
  ChooseParameterMode(r);
}

// The folder a DOS name lies in, from the root of its drive (C:\DOS for C:\DOS\EDIT.COM,
// the current folder for a bare name).
std::string FolderOf(const std::string& name) {
  const size_t cut = name.find_last_of('\\');
  std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut);
  if (cut == 0 || (cut == 2 && name[1] == ':')) folder += '\\';
  if (folder.empty() || (folder.size() == 2 && folder[1] == ':')) return GetCurDir();
  if (folder[0] == '\\') return "C:" + folder;
  if (folder.size() < 2 || folder[1] != ':') return AddBackslash(GetCurDir()) + folder;
  return folder;
}

// Where the directory picker starts on the drive chosen: the folder of the button's file
// when its kind names one and that folder is there, else the user's home folder, else the
// root of the drive. Parent walks up from either to the root.
std::string PickerStart(char drive, const std::string& typeKey, const std::string& fileName) {
  auto onDrive = [drive](const std::string& path) {
    return path.size() >= 3 && UpperAscii(path[0]) == UpperAscii(drive) && path[1] == ':' &&
           path[2] == '\\' && DirectoryExists(path);
  };
  const auto kind = KindOf(typeKey);
  const bool namesFile = kind == ButtonKind::Program || kind == ButtonKind::Batch ||
                         kind == ButtonKind::ShowFile || kind == ButtonKind::EditFile;
  if (namesFile && !fileName.empty()) {
    const std::string folder = FolderOf(fileName);
    if (onDrive(folder)) return folder;
  }
  std::string home = GetEnv("HOME");
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  if (!home.empty() && home[0] == '/') {
    const std::string dos = DosPath(home);
    if (onDrive(dos)) return dos;
  }
  return std::string(1, drive) + ":";
}

// False when the user gave up in one of the pickers. typeKey and fileName are what the
// button was before.
bool MakeProgramButton(ButtonRecord& r, const std::string& typeKey, const std::string& fileName) {
  const char drive = PickDrive("Run a program on drive...", MenuText(), MenuFace());
  if (drive == ' ') return false;
  const std::string dir =
      PickDirectory("Run a program in which directory ?", PickerStart(drive, typeKey, fileName),
                    MenuText(), MenuFace());
  if (dir.empty()) return false;
  const std::string name =
      PickFile("Run what program ?", AddBackslash(dir) + "*.*", MenuText(), MenuFace());
  if (name.empty()) return false;
  r.FileName = Truncated(AddBackslash(dir) + name, kFileNameMax);
  r.TypeKey = TypeKeyOf(ButtonKind::Program);
  ChooseParameterMode(r);
  return true;
}

void MakeDriveButton(ButtonRecord& r) {
  r.TypeKey = TypeKeyOf(ButtonKind::DriveButton);
  MessageLines[0] = "Press the letter of the drive for the button...";
  MessageBox(-1, -1, 0, MenuText(), MenuFace());
  // An extended key (0, then its scan code) is no letter: both codes are taken, so that the
  // scan code does not reach the next reader of the keyboard, and the box waits on.
  int key = NextKey();
  while (key == 0) {
    NextKey();
    key = NextKey();
  }
  r.FileName = UpperCase(std::string(1, static_cast<char>(key)));
}

// Carries out the kind; false when nothing was chosen after all. oldTypeKey and
// oldFileName are what the button was before.
bool CarryOut(ButtonRecord& r, ButtonTypeItem item, const std::string& oldTypeKey,
              const std::string& oldFileName) {
  switch (item) {
    case ButtonTypeItem::DosBatch:
      MakeBatchButton(r);
      return true;
    case ButtonTypeItem::NewScreen:
    case ButtonTypeItem::WindowButton:
      r.FileName = EnteredScreenName();
      r.TypeKey =
          TypeKeyOf(item == ButtonTypeItem::NewScreen ? ButtonKind::Screen : ButtonKind::Window);
      return true;
    case ButtonTypeItem::NoAction:
      r.FileName = TypeKeyOf(ButtonKind::NoAction);
      r.TypeKey = TypeKeyOf(ButtonKind::NoAction);
      return true;
    case ButtonTypeItem::ShowFile:
      r.FileName = EnteredName("Enter the name of the file to show...");
      r.TypeKey = TypeKeyOf(ButtonKind::ShowFile);
      return true;
    case ButtonTypeItem::EditFile:
      r.FileName = EnteredName("Enter the name of the file to edit...");
      r.TypeKey = TypeKeyOf(ButtonKind::EditFile);
      return true;
    case ButtonTypeItem::NewButton:
      r.TypeKey = TypeKeyOf(ButtonKind::NewButton);
      return true;
    case ButtonTypeItem::Program:
      return MakeProgramButton(r, oldTypeKey, oldFileName);
    case ButtonTypeItem::DeleteButton:
      r.TypeKey = TypeKeyOf(ButtonKind::DeleteButton);
      return true;
    case ButtonTypeItem::HelpButton:
      r.TypeKey = TypeKeyOf(ButtonKind::HelpButton);
      return true;
    case ButtonTypeItem::QuitButton:
      r.TypeKey = TypeKeyOf(ButtonKind::QuitButton);
      return true;
    case ButtonTypeItem::FirstScreen:
      r.TypeKey = TypeKeyOf(ButtonKind::Screen);
      r.FileName = "startup.dat";
      return true;
    case ButtonTypeItem::PreviousScreen: {
      r.TypeKey = TypeKeyOf(ButtonKind::Screen);
      // No last-screen file of the user's own (or one naming no screen): the first screen.
      const std::string last = ReadLastScreen();
      r.FileName = last.empty() ? "startup.dat" : Truncated(last, kFileNameMax);
      return true;
    }
    case ButtonTypeItem::OptionsButton:
      r.TypeKey = TypeKeyOf(ButtonKind::OptionsButton);
      r.FileName.clear();
      return true;
    case ButtonTypeItem::DriveButton:
      MakeDriveButton(r);
      return true;
    case ButtonTypeItem::Applications:
      r.TypeKey = TypeKeyOf(ButtonKind::Applications);
      r.FileName.clear();
      return true;
    case ButtonTypeItem::Help:
    case ButtonTypeItem::Cancel:
      return false;
  }
  return false;
}

}  // namespace

void ChooseButtonType(ButtonRecord& r) {
  // The kinds that set no file name count on this emptied one; a cancel puts the old back.
  const std::string oldTypeKey = r.TypeKey;
  const std::string oldFileName = r.FileName;
  r.FileName.clear();
  for (;;) {
    // The press of a help box or of a missed menu is still held.
    WaitRelease();
    MessageLines[0] = "What kind of button is it ?";
    for (int i = 0; i < kKindCount; ++i) MessageLines[i + 1] = kKinds[i];
    const int item = ShowMenu(-1, -1, kKindCount, MenuText(), MenuFace());
    if (item == 0) continue;
    if (item == static_cast<int>(ButtonTypeItem::Help)) {
      ButtonTypeHelp();
      continue;
    }
    if (!CarryOut(r, static_cast<ButtonTypeItem>(item), oldTypeKey, oldFileName)) {
      r.TypeKey = oldTypeKey;
      r.FileName = oldFileName;
    }
    return;
  }
}

void ButtonTypeHelp() {
  static const char* const kLines[] = {
      "What kind of button is it ? - Help",
      "DOS Batch - runs a batch file",
      "New Screen - takes you to a new screen of buttons",
      "No Action - does nothing",
      "Show file - shows a file",
      "Edit file - lets you edit a file",
      "New Button - lets you create new buttons",
      "Delete Button - lets you delete buttons",
      "Help Button - show the mainscreen help box",
      "Quit Button - quits Zorplex",
      "Program - runs a program",
      "First screen - takes you to the first screen of buttons",
      "Previous screen - takes you to the previous screen of buttons",
      "Options button - makes the options menu appear",
      "Drive button - takes you to a screen of directory buttons",
      "Applications - takes you to the desktop`s applications",
      "Press a button...",
  };
  constexpr int n = static_cast<int>(std::size(kLines)) - 1;
  for (int i = 0; i <= n; ++i) MessageLines[i] = kLines[i];
  MessageBox(-1, -1, n, MenuText(), MenuFace());
  WaitRelease();
  WaitClickOrKey();
}

void ChooseParameterMode(ButtonRecord& r) {
  int item = 0;
  while (item == 0) {
    WaitRelease();
    MessageLines[0] = "Command line parameters...";
    for (int i = 0; i < kParameterItemCount; ++i) MessageLines[i + 1] = kParameterItems[i];
    item = ShowMenu(-1, -1, kParameterItemCount, MenuText(), MenuFace());
  }
  switch (static_cast<ParameterItem>(item)) {
    case ParameterItem::None:
      r.ParamMode = 0;
      r.Params.clear();
      break;
    case ParameterItem::EnterNow:
      r.ParamMode = 1;
      r.Params = Prompt("Enter the command line parameters for this button...", kParamsMax);
      break;
    case ParameterItem::PromptWhenRun:
      r.ParamMode = 2;
      r.Params = Prompt("Enter the prompt for this button...", kParamsMax);
      break;
  }
}

int WriteBatchTemplate(const std::string& fileName) {
  // An existing file is the user's: the editor opens on it as it is.
  if (EntryExists(fileName)) return 0;
  std::vector<std::string> lines = {
      "@echo off", "cls", "rem INSERT BUTTON COMMANDS HERE:", "", "rem END OF BUTTON COMMANDS",
  };
  for (const std::string& line : BackToShellLines(GetCurDir())) lines.push_back(line);
  return TryWriteFileReplacing(fileName, JoinDosLines(lines));
}

std::vector<std::string> BackToShellLines(const std::string& dir) {
  return {DriveLine(dir), CdLine(dir), "zplx"};
}
