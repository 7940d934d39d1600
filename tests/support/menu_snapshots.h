#pragma once
// Whether a snapshot of the real program shows a centred menu, compared with the same menu
// drawn in this process.

#include <string>
#include <vector>

#include "support/harness.h"

namespace menu_snapshots {

// Whether the snapshot shows, inside the face of a centred menu over the lines (title
// first), the same pixels as that menu drawn here in the given colours.
bool ShowsMenu(const harness::Image& snap, const std::vector<std::string>& lines,
               int textColour = 0, int faceColour = 14);

}  // namespace menu_snapshots
