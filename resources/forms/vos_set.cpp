#include "resources/forms/vos_set.h"

#include "resources/design_pictures.h"
#include "resources/pictures.h"

namespace forms {

namespace {
platform::Bytes pictureData(int id) {
    const resources::PictureResource* picture = resources::findPicture(id);
    if (!picture) return {};
    return platform::Bytes(picture->data, picture->data + picture->size);
}
}  // namespace

VosSet::VosSet()
    : platform::Form("VosSet"), Image1(*this, "Image1"), Command2(*this, "Command2"), Command1(*this, "Command1") {
    setCaption("音效设置");
    setBorderless(true);
    setScaleMode(platform::vbPixels);
    move(0, 0, 3300, 4950);
    setPicture(pictureData(resources::kDesignSoundDialog));

    const int rowPictures[] = {resources::kDesignSoundRowMusic, resources::kDesignSoundRowSystem,
                               resources::kDesignSoundRowFunction, resources::kDesignSoundRowDialect};
    for (int row = 0; row <= 3; ++row) {
        platform::Image& label = row == 0 ? Image1(0) : Image1.load(row);
        label.setStretch(true);
        label.move(16, 40 + 56 * static_cast<float>(row), 91, 35);
        label.setPicture(pictureData(rowPictures[row]));
        label.setVisible(true);
    }

    const platform::Bytes hand = pictureData(resources::kDesignHandCursor);
    auto pointer = [&hand](platform::Image& button) {
        if (!hand.empty()) button.setMouseIcon(hand);
        button.setMousePointer(platform::vbCustom);
    };
    Command2(0).move(127, 43, 65, 30);
    pointer(Command2(0));
    Command1(0).move(28, 264, 65, 30);
    pointer(Command1(0));
    Command1.load(1).move(119, 264, 65, 30);
    Command1(1).setVisible(true);
}

}  // namespace forms
