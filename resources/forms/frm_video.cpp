#include "resources/forms/frm_video.h"

#include <string>

#include "resources/design_pictures.h"
#include "resources/pictures.h"

namespace forms {

namespace {
constexpr int kNormalBackground = 871;  // 276 x 215 pixels

platform::Bytes pictureData(int id) {
    const resources::PictureResource* picture = resources::findPicture(id);
    if (!picture) return {};
    return platform::Bytes(picture->data, picture->data + picture->size);
}

std::string windowName(int16_t seat) { return seat == 0 ? "frm_Local" : "frm_Remote" + std::to_string(seat); }
}  // namespace

FrmVideo::FrmVideo(int16_t seatOfWindow)
    : platform::Form(windowName(seatOfWindow)), seat(seatOfWindow), vshow1(*this, "vshow1"), ImgCmd(*this, "ImgCmd") {
    setBorderless(true);
    move(0, 0, 4140, 3225);
    setBackColor(0x1C140E);
    if (platform::Bytes background = pictureData(kNormalBackground); !background.empty()) setPicture(background);
    vshow1.move(150, 240, 3840, 2880);

    const int pictures[3] = {resources::kDesignVideoClose, resources::kDesignVideoEnlarge, resources::kDesignVideoShrink};
    const float lefts[3] = {3765, 3427.5f, 3090};
    // Only the own window's buttons say what they do.
    const char* tips[3] = {"关闭", "放大", "缩小"};
    for (int i = 0; i <= 2; ++i) {
        platform::Image& button = i == 0 ? ImgCmd(0) : ImgCmd.load(i);
        button.setStretch(true);
        if (platform::Bytes data = pictureData(pictures[i]); !data.empty()) button.setPicture(data);
        button.move(lefts[i], 0, 225, 240);
        button.setMousePointer(platform::vbArrow);
        if (seat == 0) button.setToolTipText(tips[i]);
        button.setVisible(true);
        button.zOrder(0);
    }
}

}  // namespace forms
