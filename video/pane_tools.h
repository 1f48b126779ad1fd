#pragma once
// The icons of the video panes. Pane 0 is the own camera, panes 1 to 3 the
// other seats (1 left, 2 top, 3 right); icon k of pane i is ImCmd(4i + k).
//
//   pane 0:     0 album    1 zoom   2 snapshot   3 music plug-in
//   panes 1-3:  close pane, zoom, snapshot, add friend (does nothing)
//
// The zoom icons open and close the seat's pop-out window; a closed pane
// leaves its re-open icon ImgShow(i), which brings it back. Under the mouse
// the icons light up, and the own pane's icons show the tooltip box Tiplbl;
// crossing the background of any strip puts every icon back.
#include <cstdint>
#include <string>

#include "platform/array.h"

namespace video {

struct PaneToolsState {
    // Per icon 0 to 15: it shows its hover picture.
    platform::Array<bool, 0, 15> imCmdHover;

    void reset() { *this = PaneToolsState{}; }
};

extern PaneToolsState paneTools;

// The tooltip box's text for the music plug-in icon: the name the game hall
// gives its music plug-in.
inline constexpr const char* musicPluginName = "音乐点播";

// A click on icon index (0 to 15); any other index does nothing.
void ImCmd_Click(int16_t index);
// A click on the re-open icon of pane index (1 to 3).
void ImgShow_Click(int16_t index);

// The zoom icon of seat 0 to 3: opens the seat's pop-out window beside the
// main window's centre, towards the seat, or closes it when it is shown.
void ZoomPopOut(int16_t seat);
// The close icon of pane 1 to 3.
void ClosePane(int16_t seat);

// The mouse over icon index: the hover picture, once, and for the own
// pane's icons the tooltip box.
void ImCmd_MouseMove(int16_t index);
// The mouse over the background of any strip: the box hidden and every lit
// icon back at rest.
void PicLocal_MouseMove();

// The picture resource ids of icon index (0 to 15) at rest and lit.
std::string RestPicture(int16_t index);
std::string HoverPicture(int16_t index);

}  // namespace video
