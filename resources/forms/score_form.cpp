#include "resources/forms/score_form.h"

#include "resources/design_pictures.h"
#include "resources/forms/boards_common.h"
#include "resources/pictures.h"

namespace forms {

namespace boards {

platform::Bytes picture(int id) {
    const resources::PictureResource* p = resources::findPicture(id);
    if (!p) return {};
    return platform::Bytes(p->data, p->data + p->size);
}

void styleText(platform::Control& c, float points) {
    c.setFontName("SimSun");
    c.setFontSize(points);
    c.setFontBold(true);
}

}  // namespace boards

ScoreForm::ScoreForm()
    : platform::Form("Score"), ID(*this, "ID"), Tou(*this, "Tou"), State(*this, "State"), Image1(*this, "Image1") {
    using namespace boards;
    setCaption("战绩板");
    setBorderless(true);
    move(0, 0, 9600, 7200);
    setPicture(picture(resources::kDesignScoreBoard));

    const float idLefts[] = {840, 3240, 5640, 8040};
    const float touLefts[] = {120, 2520, 4920, 7320};
    const float listLefts[] = {90, 2430, 4830, 7275};
    const float listWidths[] = {2265, 2325, 2325, 2235};
    const float finalLefts[] = {120, 2460, 4890, 7290};
    const float finalWidths[] = {2205, 2265, 2235, 2205};
    for (int i = 0; i <= 3; ++i) {
        platform::Label& id = i == 0 ? ID(0) : ID.load(i);
        // Room for a name of 16 characters on two lines, up to the next avatar.
        id.move(idLefts[i], 600, 1500, 540);
        id.setBackStyle(0);
        id.setForeColor(kLightYellow);
        styleText(id, 10.5f);
        id.setCaption("玩家" + std::to_string(i));
        id.setVisible(true);

        platform::Image& tou = i == 0 ? Tou(0) : Tou.load(i);
        tou.setStretch(true);
        tou.move(touLefts[i], 480, 675, 615);
        tou.setVisible(true);
    }
    for (int i = 0; i <= 7; ++i) {
        platform::ListBox& list = i == 0 ? State(0) : State.load(i);
        if (i < 4)
            list.move(listLefts[i], 1260, listWidths[i], 4920);
        else
            list.move(finalLefts[i - 4], 6330, finalWidths[i - 4], 750);
        list.setBackColor(kListBackground);
        list.setForeColor(i < 4 ? platform::vbBlack : kRedText);
        styleText(list, 9);
        list.setVisible(true);
    }
    Image1(0).move(8970, 120, 285, 345);
    Image1(0).setStretch(true);
    Image1(0).setPicture(picture(resources::kDesignScoreClose0));
    Image1.load(1).setPicture(picture(resources::kDesignScoreClose1));
    Image1(1).move(9270, 120, 345, 315);
    // One close button is enough: the second stays hidden (it would stand
    // beside the first, half off the board's edge).
    Image1(1).setVisible(false);
}

}  // namespace forms
