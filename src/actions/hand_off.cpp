#include "actions/hand_off.h"

#include <algorithm>
#include <cstdio>

#include "core/batch_words.h"
#include "core/last_screen.h"
#include "core/strings.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_dirs.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/panels.h"
#include "ui/text_prompt.h"

namespace {

// The characters of one line of a batch file.
constexpr size_t kLineMax = 255;

// The names by which go.bat's line reaches one of the chain's own batch files in the data
// folder: zcmd takes "tmp" and "zplx" there for tmp.bat and zplx.bat.
bool NamesChainFile(const std::string& fileName) {
  const size_t cut = fileName.find_last_of("\\/:");
  const std::string name =
      UpperCase(cut == std::string::npos ? fileName : fileName.substr(cut + 1));
  bool chainName = false;
  for (const char* n : {"GO.BAT", "TMP.BAT", "ZPLX.BAT", "ZORPLEX.BAT", "TMP", "ZPLX"})
    chainName = chainName || name == n;
  return chainName && (cut == std::string::npos || SameDosFile(fileName.substr(0, cut + 1), "."));
}

}  // namespace

void HandOff(const std::vector<std::string>& lines) {
  // go.bat comes last: until it names the request, a failure ends the chain, which then finds
  // the go.bat emptied at the start of the run.
  WriteLastScreen(CurrentScreen);
  WriteFileReplacing("go.bat", JoinDosLines(lines), SaveDurability::Transient);
  StopGraphics();
  ExitProgram(0);
}

void ForgetLastRequest() {
  int error = EmptyFile("go.bat");
  if (error == 0) return;
  // The chain would run the last request again after every run: it must end here.
  std::printf("go.bat in %s cannot be rewritten (Runtime error %d); the chain ends here.\n",
              GetCurDir().c_str(), error);
  ExitProgram(error);
}

void Quit() {
  WriteFileReplacing("go.bat", "", SaveDurability::Transient);
  if (IsOwnFile("lastscrn.tmp")) EraseFile("lastscrn.tmp");
  StopGraphics();
  ExitProgram(0);
}

std::string CommandParameters(const ButtonRecord& r, const std::string& command) {
  if (r.ParamMode == 1) return " " + r.Params;
  if (r.ParamMode != 2) return "";
  // Esc leaves the entry empty, so the line then ends in the blank.
  SavedViewport vp = EnterWholeScreen();
  std::string entered;
  const size_t room = command.size() + 1 < kLineMax ? kLineMax - command.size() - 1 : 0;
  PromptText(entered, "", r.Params, ProgramSettings.MenuTextColor,
             ProgramSettings.MenuBackgroundColor, 0, 15, room);
  RestoreViewport(vp);
  return " " + entered;
}

void RunBatchButton(const ButtonRecord& r) {
  if (NamesChainFile(r.FileName)) {
    // Reached from a button, the chain's own batch files would end the chain or run what an
    // earlier request left in them.
    SavedViewport vp = EnterWholeScreen();
    MessageLines[0] = ShortName(r.FileName);
    MessageLines[1] = "is a batch file of ZORPLEX`s own chain: a button cannot run it.";
    MessageLines[2] = "Press a button...";
    MessageBox(-1, -1, 2, ProgramSettings.MenuTextColor, ProgramSettings.MenuBackgroundColor);
    WaitRelease();
    WaitClickOrKey();
    RestoreViewport(vp);
    return;
  }
  std::string command = CommandNameWord(r.FileName);
  // Only the parameters are cut to the line's 255 characters, never the batch file's name.
  HandOff(
      {Truncated(command + CommandParameters(r, command), std::max<size_t>(255, command.size()))});
}
