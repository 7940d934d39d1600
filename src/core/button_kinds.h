#pragma once
// The kinds of button, each with the type key that names it in a record. What a click on
// each kind does is the shell's dispatch; how the type dialog makes one is the dialog's.

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "core/button_record.h"

enum class ButtonKind {
  NewButton,
  OptionsButton,
  DeleteButton,
  HelpButton,
  QuitButton,
  NoAction,
  Screen,
  Window,
  Batch,
  Program,
  ShowFile,
  EditFile,
  DriveButton,
  DirectoryButton,
  NextPage,
  Applications,
  Application,
};

struct ButtonKindEntry {
  ButtonKind kind;
  const char* typeKey;
};

// Every kind once, in the order of ButtonKind.
inline constexpr ButtonKindEntry kButtonKinds[] = {
    {ButtonKind::NewButton, "newbutton"},
    {ButtonKind::OptionsButton, "optionsbutton"},
    {ButtonKind::DeleteButton, "deletebutton"},
    {ButtonKind::HelpButton, "helpbutton"},
    {ButtonKind::QuitButton, "quitbutton"},
    {ButtonKind::NoAction, "noaction"},
    {ButtonKind::Screen, "screen"},
    {ButtonKind::Window, "window"},
    {ButtonKind::Batch, "batch"},
    {ButtonKind::Program, "program"},
    {ButtonKind::ShowFile, "showfile"},
    {ButtonKind::EditFile, "editfile"},
    {ButtonKind::DriveButton, "drivebutton"},
    {ButtonKind::DirectoryButton, "directorybutton"},
    {ButtonKind::NextPage, "morebutton"},
    {ButtonKind::Applications, "appsbutton"},
    {ButtonKind::Application, "appbutton"},
};
static_assert(std::size(kButtonKinds) == static_cast<size_t>(ButtonKind::Application) + 1,
              "every kind has its row");

constexpr const char* TypeKeyOf(ButtonKind kind) {
  return kButtonKinds[static_cast<size_t>(kind)].typeKey;
}

// The kind a type key names, compared exactly; none for any other key, which a screen file
// may hold as well as any other text.
std::optional<ButtonKind> KindOf(std::string_view typeKey);
bool IsKind(const ButtonRecord& r, ButtonKind kind);
