#include "editing/icon_images.h"

#include <cstdlib>

void CaptureIcon(ButtonRecord& r) {  }
void DrawButtonFace(const ButtonRecord& r) {  }
void SaveIcon(const ButtonRecord& r) {  }
void LoadIcon(ButtonRecord& r) {  }
void IconInterior(const ButtonRecord& r, int& x1, int& y1, int& x2, int& y2) {  }
