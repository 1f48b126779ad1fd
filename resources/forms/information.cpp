#include "resources/forms/information.h"

#include "resources/design_pictures.h"
#include "resources/pictures.h"

namespace forms {

namespace {
constexpr uint32_t kInk = 0x1A3A5A;  // BGR: a dark brown on the card
constexpr float kFirstRow = 600;     // twips
constexpr float kRowStep = 480;
}  // namespace

Information::Information()
    : platform::Form("Information"),
      Label1(*this, "Label1"),
      Label2(*this, "Label2"),
      Label3(*this, "Label3"),
      Label4(*this, "Label4"),
      Label5(*this, "Label5"),
      Label6(*this, "Label6"),
      Label7(*this, "Label7"),
      Label8(*this, "Label8"),
      Label9(*this, "Label9"),
      Inf(*this, "Inf") {
    setBorderless(true);
    move(0, 0, 3300, 4950);
    if (const resources::PictureResource* card = resources::findPicture(resources::kDesignInformationCard))
        setPicture(platform::Bytes(card->data, card->data + card->size));

    platform::Label* headers[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label9};
    const char* texts[] = {"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度",
                           "登录次数", "掉线次数", "胜场次数", "败场次数"};
    for (int row = 0; row <= 8; ++row) {
        const float top = kFirstRow + kRowStep * static_cast<float>(row);
        platform::Label& header = *headers[row];
        header.move(300, top - 60, 1560, 360);
        header.setBackStyle(0);
        header.setFontName("LiSu");
        header.setFontSize(14.25f);
        header.setFontBold(true);
        header.setForeColor(kInk);
        header.setCaption(texts[row]);

        platform::Label& value = row == 0 ? Inf(0) : Inf.load(row);
        value.move(1920, top, 1020, 225);
        value.setForeColor(kInk);
        value.setVisible(true);
    }
}

}  // namespace forms
