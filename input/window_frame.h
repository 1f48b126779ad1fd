#pragma once
// The skinned window frame of the main window on a large screen: a title
// bar 300 twips high with the icon, the title, a minimise and a close button,
// and borders 120 twips wide, all cut from the Skin picture. The title bar
// drags the window; the buttons show normal, hover and pressed pictures.
#include <cstdint>

namespace input {

// Paints the frame for the window's current size and places the title-bar
// controls. Start-up calls it after each of the two fits to a large screen.
void DrawWindowFrame();

// The title-bar buttons (element 0 of ImgClose and ImgMin; the other
// elements only hold pictures and do nothing).
void ImgClose_Click(int16_t index);
void ImgClose_MouseDown(int16_t index);
void ImgClose_MouseMove(int16_t index);
void ImgClose_MouseUp(int16_t index);
void ImgMin_Click(int16_t index);
void ImgMin_MouseDown(int16_t index);
void ImgMin_MouseMove(int16_t index);
void ImgMin_MouseUp(int16_t index);

// The drag strip of the title bar: the left button drags the window.
void LbMove_MouseDown(int button);
// Moves over the drag strip and over the bare window put both buttons back
// to their normal pictures.
void LbMove_MouseMove();
void Form_MouseMove();

}  // namespace input
