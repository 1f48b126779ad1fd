#include "video/popout.h"

#include <cmath>
#include <string>

#include "model/image_resource.h"
#include "model/state.h"
#include "platform/keys.h"
#include "resources/forms/frm_video.h"
#include "resources/forms/main_form.h"
#include "video/relay.h"

namespace video {

namespace {

// Twips at layout scale 1; horizontal values go with scaleX, vertical ones
// with scaleY.
struct SizeDef {
    float width, height;                 // the window
    float videoWidth, videoHeight;       // the video area
    float videoLeft, videoTop;
};
constexpr SizeDef sizes[3] = {
    {2625, 2070, 2400, 1800, 110, 230},  // small: 175 x 138 pixels
    {4140, 3225, 3840, 2880, 150, 240},  // normal: 276 x 215
    {6510, 5115, 6000, 4500, 240, 480},  // large: 434 x 341
};

float scaleX() { return model::state.table.scaleX; }
float scaleY() { return model::state.table.scaleY; }

long wholePixels(float twips) { return std::lround(twips / 15.0f); }

// Calls fn with the seat's window slot; the result of fn, or fallback for a
// seat without a window.
template <class R, class F>
R withSlot(int16_t seat, R fallback, F&& fn) {
    switch (seat) {
    case 0: return fn(forms::frm_Local);
    case 1: return fn(forms::frm_Remote1);
    case 2: return fn(forms::frm_Remote2);
    case 3: return fn(forms::frm_Remote3);
    default: return fallback;
    }
}

void showBackground(forms::FrmVideo& w, int16_t size) {
    // A failed write keeps the background the window has.
    model::LoadResPicture(w, model::state.pictures.VideoPicId(size + w.videoPicOffset));
}

void sizeVideoArea(forms::FrmVideo& w, int16_t size) {
    const SizeDef& d = sizes[size];
    w.vshow1.setWidth(d.videoWidth * scaleX());
    w.vshow1.setHeight(d.videoHeight * scaleY());
    w.vshow1.setTop(d.videoTop * scaleY());
    w.vshow1.setLeft(d.videoLeft * scaleX());
}

// After a change of size, from the main window's place and the window's new
// size: small and normal windows lie off the main window's centre towards
// their seat, large ones in the main window's corners.
void placeAfterResize(forms::FrmVideo& w, int16_t size) {
    forms::MainForm& m = *forms::mainForm;
    const float ML = m.left(), MT = m.top(), MW = m.width(), MH = m.height();
    const float W = w.width(), H = w.height();
    const float centredLeft = ML + (MW - W) / 2;
    const float centredTop = MT + (MH - H) / 2;
    float left = 0, top = 0;
    if (size != popLarge) {
        left = w.seat == 2 ? centredLeft + 0.2f * MW : centredLeft - 0.2f * MW;
        top = w.seat == 0 ? centredTop + 0.2f * MH : centredTop - 0.2f * MH;
    } else {
        left = w.seat == 2 ? ML + MW - W - 0.05f * MW : ML + 0.05f * MW;
        top = w.seat == 0 ? MT + MH - H - 0.07f * MH : MT + 0.07f * MH;
    }
    w.move(left, top);
}

void changeSize(forms::FrmVideo& w, int16_t from, int16_t to) {
    const float sx = scaleX(), sy = scaleY();
    showBackground(w, to);
    w.move(w.left(), w.top(), sizes[to].width * sx, sizes[to].height * sy);
    placeAfterResize(w, to);
    sizeVideoArea(w, to);
    state.zoomSeat = w.seat;
    forms::mainForm->Timer_Zoom.setEnabled(true);

    platform::ControlArray<platform::Image>& b = w.ImgCmd;
    if (to == popNormal) {
        const float lefts[3] = {3750, 3380, 3000};
        for (int i = 0; i <= 2; ++i) {
            b(i).setLeft(lefts[i] * sx);
            if (from == popLarge) {
                b(i).setWidth(b(i).width() * 2 / 3);
                b(i).setHeight(b(i).height() * 2 / 3);
            } else {
                b(i).setWidth(b(i).width() * 3 / 2);
                b(i).setHeight(b(i).height() * 3 / 2);
            }
            b(i).setTop(0);
        }
        return;
    }
    // Small and large: button 0 a margin in from the right edge, the others
    // each a gap to the left of the one before.
    const bool small = to == popSmall;
    for (int i = 0; i <= 2; ++i) {
        if (small) {
            b(i).setWidth(b(i).width() * 2 / 3);
            b(i).setHeight(b(i).height() * 2 / 3);
        } else {
            b(i).setWidth(b(i).width() * 3 / 2);
            b(i).setHeight(b(i).height() * 3 / 2);
        }
        if (i == 0) b(i).setLeft(w.width() - b(i).width() - (small ? 80 : 150) * sx);
        else b(i).setLeft(b(i - 1).left() - b(i).width() - 60 * sx);
        b(i).setTop((small ? 30 : 80) * sy);
    }
}

}  // namespace

forms::FrmVideo* LoadedPopOut(int16_t seat) {
    return withSlot(seat, static_cast<forms::FrmVideo*>(nullptr), [](auto& slot) -> forms::FrmVideo* {
        return slot.loaded() ? &slot.get() : nullptr;
    });
}

forms::FrmVideo& PopOut(int16_t seat) {
    forms::FrmVideo* w = withSlot(seat, static_cast<forms::FrmVideo*>(nullptr),
                                  [](auto& slot) -> forms::FrmVideo* { return &slot.get(); });
    if (!w) platform::fail(platform::FailureKind::Subscript, "pop-out window of seat " + std::to_string(seat));
    return *w;
}

bool PopOutShown(int16_t seat) {
    const forms::FrmVideo* w = LoadedPopOut(seat);
    return w && w->visible();
}

void ClosePopOut(int16_t seat) {
    withSlot(seat, false, [](auto& slot) { return slot.loaded() && slot.unload(); });
}

void CloseShownPopOuts() {
    for (int16_t seat = 0; seat <= 3; ++seat)
        if (PopOutShown(seat)) ClosePopOut(seat);
}

void DrawInPopOut(int16_t seat, const platform::Bytes& frame) {
    if (!PopOutShown(seat)) return;
    forms::FrmVideo& w = *LoadedPopOut(seat);
    w.vshow1.showFrame(frame);
    w.vshow1.setVisible(true);
    w.vshow1.zOrder(0);
}

void HidePopOut(int16_t seat) {
    if (forms::FrmVideo* w = LoadedPopOut(seat)) w->hide();
}

void UnloadPopOut(int16_t seat) {
    HidePopOut(seat);
    ClosePopOut(seat);
}

void PopOut_Form_Load(forms::FrmVideo& w) {
    const float sx = scaleX(), sy = scaleY();
    // Topmost; placing it so also moves it to the screen's top left corner.
    w.setTopmost(true);
    w.move(0, 0);
    w.videoPicOffset = sx < 1.0f ? 3 : 0;
    showBackground(w, popNormal);
    w.vshow1.setViewSettingA(true);
    w.vshow1.setViewSettingB(true);
    w.move(w.left(), w.top(), sizes[popNormal].width * sx, sizes[popNormal].height * sy);
    sizeVideoArea(w, popNormal);
    // Right-aligned with the video area's right edge, half a button apart.
    for (int i = 0; i <= 2; ++i) {
        platform::Image& b = w.ImgCmd(i);
        b.setWidth(225 * sx);
        b.setHeight(240 * sy);
        b.setTop(0);
    }
    for (int i = 0; i <= 2; ++i) {
        platform::Image& b = w.ImgCmd(i);
        b.setLeft(w.width() - w.vshow1.left() - (i + 1) * b.width() - i * b.width() / 2);
    }
}

void PopOut_Form_MouseDown(forms::FrmVideo& w, int button) {
    if (button == platform::vbLeftButton) w.startDrag();
}

int16_t PopOutSize(const forms::FrmVideo& w) {
    const long width = wholePixels(w.width());
    for (int16_t size = popSmall; size <= popLarge; ++size)
        if (width == wholePixels(sizes[size].width * scaleX())) return size;
    return -1;
}

void PopOut_ImgCmd_Click(forms::FrmVideo& w, int16_t index) {
    const int16_t size = PopOutSize(w);
    switch (index) {
    case 0: ClosePopOut(w.seat); break;
    case 1:
        if (size == popSmall) changeSize(w, popSmall, popNormal);
        else if (size == popNormal) changeSize(w, popNormal, popLarge);
        break;
    case 2:
        if (size == popNormal) changeSize(w, popNormal, popSmall);
        else if (size == popLarge) changeSize(w, popLarge, popNormal);
        break;
    default: break;
    }
}

void Timer_Zoom_Timer() {
    forms::mainForm->Timer_Zoom.setEnabled(false);
    const int16_t seat = state.zoomSeat;
    if (seat < 0 || seat > 3) return;
    // A window closed before the timer fired gets nothing, and is not made again.
    if (forms::FrmVideo* w = LoadedPopOut(seat)) w->vshow1.showFrame(state.seatFrame(seat));
}

}  // namespace video
