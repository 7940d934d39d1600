#pragma once
// Icon images: a screen image of a button's interior, kept in an icon file of its own.

#include "core/button_record.h"

void CaptureIcon(ButtonRecord& r);
void DrawButtonFace(const ButtonRecord& r);
void SaveIcon(const ButtonRecord& r);
void LoadIcon(ButtonRecord& r);
// The interior's pixel rectangle.
void IconInterior(const ButtonRecord& r, int& x1, int& y1, int& x2, int& y2);
