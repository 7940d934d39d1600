#pragma once
// The virtual unit: 0..1000 on each axis of the whole screen, scaled independently to the
// device's pixels. Every position and size of a button, menu or window is in virtual units.

int ToScreenX(int v);
int ToScreenY(int v);
int ToVirtualX(int p);
int ToVirtualY(int p);
