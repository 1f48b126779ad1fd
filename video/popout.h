#pragma once
// The pop-out video windows, one per relative seat (0 the own camera,
// frm_Local; 1 to 3 the other seats, frm_Remote1 to frm_Remote3): their
// set-up, dragging, the three buttons with the three sizes, and how the other
// paths reach them. Asking whether a window is shown, drawing into it, hiding
// and unloading never create a window that does not exist.
#include <cstdint>

#include "platform/controls.h"

namespace forms {
class FrmVideo;
}

namespace video {

// The three sizes, in the order the buttons step through them.
constexpr int16_t popSmall = 0;
constexpr int16_t popNormal = 1;
constexpr int16_t popLarge = 2;

// When the seat's pop-out window is shown: draws the frame in its viewer,
// makes the viewer visible and brings it to the front. Otherwise nothing.
void DrawInPopOut(int16_t seat, const platform::Bytes& frame);
// Hides the seat's pop-out window if it exists; it stays loaded.
void HidePopOut(int16_t seat);
// Hides and unloads the seat's pop-out window if it exists.
void UnloadPopOut(int16_t seat);

// The seat's window when it exists, else nullptr (a seat outside 0 to 3 has none).
forms::FrmVideo* LoadedPopOut(int16_t seat);
// The seat's window, created (and set up) when it does not exist yet.
forms::FrmVideo& PopOut(int16_t seat);
// True when the seat's window exists and is shown.
bool PopOutShown(int16_t seat);
// Unloads the seat's window when it exists (its close button, the zoom
// icon's second click, shut-down).
void ClosePopOut(int16_t seat);
// Unloads every pop-out window that is shown (the main window minimised).
void CloseShownPopOuts();

// The window's set-up, run once when it is created: topmost at the screen's
// top left corner, the normal size of the layout with its background.
void PopOut_Form_Load(forms::FrmVideo& w);
// A press on the window's free area: the left button drags the window.
void PopOut_Form_MouseDown(forms::FrmVideo& w, int button);
// Button 0 closes the window, 1 enlarges it, 2 shrinks it.
void PopOut_ImgCmd_Click(forms::FrmVideo& w, int16_t index);
// The window's size (popSmall, popNormal, popLarge) judged by its width in
// whole pixels at the current layout scale; -1 for none of them.
int16_t PopOutSize(const forms::FrmVideo& w);

// The main window's pop-out redraw timer: draws the last frame of zoomSeat
// into that seat's window once.
void Timer_Zoom_Timer();

}  // namespace video
