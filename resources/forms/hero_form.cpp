#include "resources/forms/hero_form.h"

#include "resources/design_pictures.h"
#include "resources/forms/boards_common.h"

namespace forms {

HeroForm::HeroForm()
    : platform::Form("Hero"),
      Label1(*this, "Label1"),
      Tou(*this, "Tou"),
      ID(*this, "ID"),
      Num(*this, "Num"),
      Grade(*this, "Grade"),
      Label2(*this, "Label2"),
      sumScore(*this, "sumScore"),
      Image1(*this, "Image1") {
    using namespace boards;
    setCaption("英雄榜");
    setBorderless(true);
    move(0, 0, 9825, 6810);
    setPicture(picture(resources::kDesignHistoryBoard));

    Label1.move(240, 480, 1350, 210);
    Label1.setBackStyle(0);
    Label1.setForeColor(kLightYellow);
    styleText(Label1, 10.5f);
    Label1.setCaption("点击查看明细");

    const float touLefts[] = {2040, 3960, 5880, 7920};
    const float idLefts[] = {2640, 4560, 6480, 8520};
    const float gradeLefts[] = {2010, 3900, 5910, 7890};
    const float gradeWidths[] = {1845, 1875, 1905, 1845};
    const float gradeHeights[] = {4710, 4725, 4710, 4710};
    const float sumLefts[] = {2160, 4080, 6000, 8040};
    for (int i = 0; i <= 3; ++i) {
        platform::Image& tou = i == 0 ? Tou(0) : Tou.load(i);
        tou.setStretch(true);
        tou.move(touLefts[i], 360, 615, 615);
        tou.setVisible(true);

        platform::Label& id = i == 0 ? ID(0) : ID.load(i);
        // Room for a name of 16 characters on two lines, up to the next avatar.
        id.move(idLefts[i], 480, 1290, 540);
        id.setBackStyle(0);
        id.setForeColor(kLightYellow);
        styleText(id, 10.5f);
        id.setCaption("玩家" + std::to_string(i));
        id.setVisible(true);

        platform::ListBox& grade = i == 0 ? Grade(0) : Grade.load(i);
        grade.move(gradeLefts[i], 1110, gradeWidths[i], gradeHeights[i]);
        grade.setBackColor(kListBackground);
        styleText(grade, 10.5f);
        grade.setVisible(true);

        platform::Label& sum = i == 0 ? sumScore(0) : sumScore.load(i);
        sum.move(sumLefts[i], 6120, 1695, 375);
        sum.setBackStyle(0);
        sum.setForeColor(kRedText);
        styleText(sum, 12);
        sum.setVisible(true);
    }
    Num.move(120, 1110, 1815, 4740);
    Num.setBackColor(kListBackground);
    styleText(Num, 10.5f);

    Label2.move(480, 6120, 1455, 375);
    Label2.setBackStyle(0);
    Label2.setForeColor(kRedText);
    styleText(Label2, 12);
    Label2.setCaption("输赢总分：");

    Image1(0).move(9120, 120, 255, 255);
    Image1(0).setStretch(true);
    Image1(0).setPicture(picture(resources::kDesignHistoryClose0));
    Image1.load(1).setPicture(picture(resources::kDesignHistoryClose1));
    Image1(1).move(9420, 120, 315, 255);
    // One close button is enough, as on the score board: the second stays
    // hidden (it would stand beside the first as a second cross).
    Image1(1).setVisible(false);
}

}  // namespace forms
