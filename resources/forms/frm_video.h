#pragma once
// The pop-out video window: one design, four windows, one per relative seat
// (frm_Local the own camera, frm_Remote1 to frm_Remote3 the other seats). A
// frameless window whose outer size is its background picture; on it the
// video area and three small picture buttons: 0 close, 1 enlarge, 2 shrink.
// Places and sizes in twips. The definition is the normal size at layout
// scale 1; the window's load handler fits it to the layout.
#include <cstdint>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/video.h"

namespace forms {

class FrmVideo : public platform::Form {
public:
    explicit FrmVideo(int16_t seat);

    // The relative seat whose video the window shows.
    const int16_t seat;

    platform::VideoViewer vshow1;
    platform::ControlArray<platform::Image> ImgCmd;  // 0 close, 1 enlarge, 2 shrink

    // 0 at layout scale 1, 3 in the small layout: added to the index of the
    // background table so the small layout takes its own backgrounds.
    int16_t videoPicOffset = 0;
};

template <int16_t Seat>
class FrmVideoOf : public FrmVideo {
public:
    FrmVideoOf() : FrmVideo(Seat) {}
};

inline platform::FormSlot<FrmVideoOf<0>> frm_Local;
inline platform::FormSlot<FrmVideoOf<1>> frm_Remote1;
inline platform::FormSlot<FrmVideoOf<2>> frm_Remote2;
inline platform::FormSlot<FrmVideoOf<3>> frm_Remote3;

}  // namespace forms
