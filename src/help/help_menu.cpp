#include "help/help_menu.h"

#include "core/button_record.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/menus.h"
#include "ui/panels.h"

namespace {

int MenuText() { return ProgramSettings.MenuTextColor; }
int MenuFace() { return ProgramSettings.MenuBackgroundColor; }

// Fills the message lines with the title, the topics and "Done" after them, and shows the
// menu; gives the item chosen, 0 for a click on no item. Filled on every pass, since the
// pages overwrite the lines.
template <size_t N>
int ShowTopicMenu(const char* title, const std::array<HelpTopic, N>& topics) {
  // A click beside the items returns while the button is still down; it must not be taken
  // again by the menu drawn next.
  WaitRelease();
  MessageLines[0] = title;
  for (size_t i = 0; i < N; ++i) MessageLines[i + 1] = topics[i].menuText;
  MessageLines[N + 1] = "Done";
  return ShowMenu(-1, -1, static_cast<int>(N) + 1, MenuText(), MenuFace());
}

}  // namespace

void HelpMenu() {
  SavedViewport entry = EnterWholeScreen();
  for (;;) {
    int item = ShowTopicMenu(kHelpMenuTitle, kHelpTopics);
    if (item == kHelpTopicCount + 1) break;
    if (item == kButtonTypesTopic)
      ButtonTypeHelpMenu();
    else if (item >= 1)
      ShowHelpPage(kHelpTopics[item - 1].page);
  }
  RestoreViewport(entry);
}

void ButtonTypeHelpMenu() {
  for (;;) {
    int item = ShowTopicMenu(kButtonTypeMenuTitle, kButtonTypeTopics);
    if (item == kButtonTypeTopicCount + 1) return;
    if (item >= 1) ShowHelpPage(kButtonTypeTopics[item - 1].page);
  }
}

void ShowHelpPage(const HelpPage& page) {
  const int k = static_cast<int>(page.lines.size());
  MessageLines[0] = page.title;
  for (int i = 0; i < k; ++i) MessageLines[i + 1] = page.lines[i];
  MessageLines[k + 1] = "";
  MessageLines[k + 2] = kHelpPageEnd;
  MessageBox(-1, -1, k + 2, MenuText(), MenuFace());
  WaitRelease();
  WaitClickOrKey();
}
