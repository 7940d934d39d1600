#pragma once
// What the tests reach of the viewer beyond what the program calls. Of the program, only the
// units that define these include this header.

struct TextEditor;  // viewer/text_editor.h

// Draws every text row from the buffer, then the cursor.
void RedrawEditWindow(const TextEditor& e);
