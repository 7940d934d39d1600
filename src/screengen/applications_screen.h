#pragma once
// Screens of the desktop's applications: one of categories, and one per category with a
// button for each application, its own icon on the face, under the screen name "tmp.dat".

#include <string>

#include "core/button_kinds.h"
#include "core/button_record.h"

// The type key of a button that shows the applications: FileName empty for the screen of
// categories, else a main category ("Game", ..., or "Other"); Params the number of the
// category's first application on a later page.
constexpr const char* kAppsKey = TypeKeyOf(ButtonKind::Applications);
// The type key of one application's button; FileName is its desktop file id.
constexpr const char* kAppKey = TypeKeyOf(ButtonKind::Application);
// The folder of the data folder where the icons made from the desktop's icons are kept.
constexpr const char* kAppIconFolder = "apps";

void ShowApplicationsScreen(const ButtonRecord& button);
// On the first screen before it has a file of its own (a new user's first start), a button
// that opens the screen of categories, when the desktop lists any application.
void PutFirstStartButton();
