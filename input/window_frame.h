#pragma once
// The skinned window frame of the main window.

namespace input {

// Paints the frame from the Skin picture (title bar 300 twips, borders 120
// twips) and places the title-bar controls.
void DrawWindowFrame();

}  // namespace input
