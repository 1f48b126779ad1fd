#include "resources/forms/main_form.h"

#include "resources/design_pictures.h"
#include "resources/pictures.h"

namespace forms {

namespace {
constexpr uint32_t kTableGreen = 0x2E6B1F;  // BGR: a deep baize green
constexpr uint32_t kGold = 0x00D7FF;

// The bytes of one of the program's pictures; none when it has no such id.
platform::Bytes pictureData(int id) {
    const resources::PictureResource* picture = resources::findPicture(id);
    if (!picture) return {};
    return platform::Bytes(picture->data, picture->data + picture->size);
}

// Gives the control the picture its definition names.
void definitionPicture(platform::Image& control, int id) {
    platform::Bytes data = pictureData(id);
    if (!data.empty()) control.setPicture(data);
}
}  // namespace

MainForm::MainForm()
    : platform::Form("MainForm"),
      Pic1(*this, "Pic1"),
      Pic2(*this, "Pic2"),
      Skin(*this, "Skin"),
      ImgIcon(*this, "ImgIcon"),
      lcaption(*this, "lcaption"),
      LbMove(*this, "LbMove"),
      ImgClose(*this, "ImgClose"),
      ImgMin(*this, "ImgMin"),
      SZ_Image(*this, "SZ_Image"),
      Vantor(Pic1, "Vantor"),
      VQ_Image(Pic1, "VQ_Image"),
      imgCircle(Pic1, "imgCircle"),
      Label3(Pic1, "Label3"),
      ZhiNan(Pic1, "ZhiNan"),
      Time_Img(Pic1, "Time_Img"),
      Number(Pic1, "Number"),
      Host(Pic1, "Host"),
      Zhuang(Pic1, "Zhuang"),
      Sai_Image(Pic1, "Sai_Image"),
      MJ_Image(Pic1, "MJ_Image"),
      imgHua(Pic1, "imgHua"),
      Operation(Pic1, "Operation"),
      Chi(Pic1, "Chi"),
      Gang(Pic1, "Gang"),
      Image1(Pic1, "Image1"),
      Image2(Pic1, "Image2"),
      Image3(Pic1, "Image3"),
      Tou(Pic1, "Tou"),
      Nid(Pic1, "Nid"),
      Cash(Pic1, "Cash"),
      Level(Pic1, "Level"),
      OK(Pic1, "OK"),
      Speak(Pic1, "Speak"),
      tsSpeak(Pic1, "tsSpeak"),
      Words(Pic1, "Words"),
      Location(Pic1, "Location"),
      imgLocation(Pic1, "imgLocation"),
      imgword1(Pic1, "imgword1"),
      imgword2(Pic1, "imgword2"),
      imgKoupai(Pic1, "imgKoupai"),
      AnNiu(Pic1, "AnNiu"),
      Sysmsg(Pic1, "Sysmsg"),
      Lbchat(Pic1, "Lbchat"),
      Chat(Pic1, "Chat"),
      Bird(Pic1, "Bird"),
      WebBrowser1(Pic1, "WebBrowser1"),
      vcap1(Pic1, "vcap1"),
      ImgKuang(Pic1, "ImgKuang", 1),
      vshow1(Pic1, "vshow1", 1),
      PicLocal(Pic1, "PicLocal"),
      ImCmd(PicLocal(0), "ImCmd"),
      ImgShow(Pic1, "ImgShow", 1),
      Tiplbl(Pic1, "Tiplbl"),
      P2PSocket1(*this, "P2PSocket1"),
      Winsock1(*this, "Winsock1"),
      TimerBong(*this, "TimerBong", 50),
      TimerKeepAlive(*this, "TimerKeepAlive", 5000),
      TimerHallWatch(*this, "TimerHallWatch", 2000),
      TimerChat(*this, "TimerChat", 800),
      Timer1(*this, "Timer1", 8000),
      Timer_Zoom(*this, "Timer_Zoom", 100),
      Timer_Vshow1(*this, "Timer_Vshow1", 30),
      Timer_Vshow2(*this, "Timer_Vshow2", 30),
      Timer_Vshow3(*this, "Timer_Vshow3", 30),
      Timer_Relay(*this, "Timer_Relay", 3000),
      Timer_Refused(*this, "Timer_Refused", 1000) {
    setCaption("korvet");
    setBorderless(true);
    move(0, 0, 15600, 11940);
    setBackColor(0x3A2A1A);

    // The frame, in twips.
    Pic1.move(120, 300, 15360, 11520);
    Pic1.setBackColor(kTableGreen);
    Pic2.move(15600, 0, 12000, 9000);  // off the window; only its picture is used
    Pic2.setBackColor(kTableGreen);
    Skin.move(0, 0, 690, 3300);
    Skin.setVisible(false);
    ImgIcon.setStretch(true);
    ImgIcon.move(50, 50, 240, 240);
    lcaption.move(300, 25, 3000, 270);
    lcaption.setBackStyle(0);
    lcaption.setFontName("SimSun");
    lcaption.setFontSize(10.5f);
    lcaption.setFontBold(true);
    lcaption.setForeColor(platform::vbWhite);
    lcaption.setCaption("Dorvana麻将");
    LbMove.move(290, 0, 14730, 290);
    LbMove.setBackStyle(0);
    ImgClose(0).move(15290, 25, 240, 240);
    ImgClose(0).setToolTipText("关闭");
    ImgMin(0).move(15020, 25, 240, 240);
    ImgMin(0).setToolTipText("最小化");
    for (int i = 1; i <= 3; ++i) {
        ImgClose.load(i);
        ImgMin.load(i);
    }
    SZ_Image(0).setVisible(false);

    // The wild-tile panel and its neighbours (pixels on Pic1).
    Vantor.move(912, 110, 76, 105);
    VQ_Image.setStretch(true);
    VQ_Image.move(932, 169, 36, 56);
    VQ_Image.setVisible(false);
    imgCircle.setStretch(true);
    imgCircle.move(936, 144, 33, 41);
    imgCircle.setVisible(false);
    Label3.move(914, 160, 80, 16);
    Label3.setBackStyle(0);
    Label3.setForeColor(platform::vbWhite);
    ZhiNan.setStretch(true);  // every seat's compass fills the same place
    ZhiNan.move(6, 110, 81, 79);
    Time_Img.setStretch(true);
    Time_Img.move(912, 215, 81, 38);
    Number.move(960, 220, 24, 24);
    Number.setBackStyle(0);
    Number.setFontSize(14);
    Number.setFontBold(true);
    Number.setForeColor(0x00FF00);
    Host.move(6, 192, 36, 36);
    Zhuang.move(45, 192, 30, 24);
    Zhuang.setBackStyle(0);
    Zhuang.setFontSize(14);
    Zhuang.setFontBold(true);
    Zhuang.setForeColor(kGold);
    Sai_Image(0).move(400, 284, 50, 56);
    Sai_Image.load(1).move(560, 284, 50, 56);
    Sai_Image(1).setVisible(true);

    // Tiles: element 0 of the 144; the layout creates the rest.
    MJ_Image(0).setStretch(true);
    MJ_Image(0).move(699, 476, 36, 50);
    MJ_Image(0).setMousePointer(platform::vbDefault);
    imgHua(0).setStretch(true);
    imgHua(0).move(47, 497, 45, 60);
    Operation(0).setStretch(true);
    Operation(0).move(358, 461, 50, 71);
    Operation(0).setMousePointer(platform::vbCustom);
    Operation(0).setVisible(false);
    Chi(0).setStretch(true);
    Chi(0).move(408, 461, 38.4f, 62.4f);
    Chi(0).setVisible(false);
    for (int i = 1; i <= 5; ++i) Chi.load(i);
    Gang(0).setStretch(true);
    Gang(0).move(508, 461, 38.4f, 62.4f);
    Gang(0).setVisible(false);
    for (int i = 1; i <= 4; ++i) Gang.load(i);
    for (Image* bet : {&Image1, &Image2, &Image3}) {
        bet->setStretch(true);
        bet->setVisible(false);
    }
    Image1.move(458, 400, 75, 45);
    Image2.move(458, 400, 75, 45);
    Image3.move(558, 400, 75, 45);

    // Seats.
    Tou(0).setStretch(true);
    Tou(0).move(10, 666, 85, 90);
    auto seatLabel = [](Label& l, float left, float top, uint32_t color) {
        l.move(left, top, 150, 20);
        l.setBackStyle(0);
        l.setForeColor(color);
        l.setFontSize(10);
    };
    seatLabel(Nid(0), 181, 700, platform::vbWhite);
    seatLabel(Cash(0), 181, 724, kGold);
    seatLabel(Level(0), 181, 744, 0xC0FFC0);
    OK(0).move(460, 610, 45, 61);
    OK(0).setVisible(false);
    Speak(0).move(8, 280, 90, 60);
    Speak(0).setVisible(false);
    tsSpeak(0).move(8, 280, 90, 60);
    tsSpeak(0).setVisible(false);
    for (int i = 1; i <= 2; ++i) {
        Speak.load(i);
        tsSpeak.load(i);
    }
    Speak(1).move(406, 112);
    Speak(2).move(866, 280);
    tsSpeak(1).move(406, 112);
    tsSpeak(2).move(936, 280);
    Words.setVisible(false);
    Location.move(760, 668, 250, 24);
    Location.setBackStyle(0);
    Location.setForeColor(kGold);
    Location.setFontSize(12);
    Location.setFontBold(true);
    imgLocation.setStretch(true);
    imgLocation.move(632, 654, 394, 39);
    imgLocation.zOrder(1);  // the plate lies behind the table title
    imgword1.setStretch(true);
    imgword1.move(640, 659, 57, 13);
    imgword2.setStretch(true);
    imgword2.move(640, 675, 57, 13);
    imgKoupai(0).setVisible(false);
    imgKoupai.load(1);

    // Toolbar, chat, messages, web panel.
    AnNiu(0).setStretch(true);
    AnNiu(0).move(573, 730, 50, 30);
    AnNiu(0).setMousePointer(platform::vbCustom);
    for (int i = 0; i <= 1; ++i) {
        if (i > 0) Sysmsg.load(i).setVisible(true);
        Sysmsg(i).move(312, i == 0 ? 696 : 709, 281, 13);
        Sysmsg(i).setBackColor(0x203018);
        Sysmsg(i).setForeColor(platform::vbYellow);
    }
    Lbchat.move(594, 694, 25, 33);
    Lbchat.setBackStyle(0);
    Chat.move(318, 729, 244, 18);
    Chat.setMaxLength(0);
    Bird.setStretch(true);
    Bird.move(936, 680, 82, 80);
    WebBrowser1.move(938, 682, 82, 80);
    WebBrowser1.setVisible(false);

    // Video panes: the own camera over the own avatar, three remote panes on top.
    vcap1.move(10, 666, 85, 83);
    const float paneLefts[] = {0, 342, 685};
    // Frames, re-open icons, the countdown and the phrase icons fill their
    // places, which the small layout shrinks.
    ImgKuang(1).setStretch(true);
    ImgShow(1).setStretch(true);
    ImgKuang(1).move(paneLefts[0], 3, 126, 105);
    vshow1(1).move(paneLefts[0] + 5, 8, 116, 95);
    ImgShow(1).move(32, 80, 16, 14);
    ImgShow(1).setToolTipText("打开视频");
    for (int i = 2; i <= 3; ++i) {
        ImgKuang.load(i).setVisible(true);
        ImgKuang(i).move(paneLefts[i - 1], 3, 126, 105);
        vshow1.load(i).setVisible(true);
        vshow1(i).move(paneLefts[i - 1] + 5, 8, 116, 95);
        ImgShow.load(i).setVisible(true);
    }
    ImgShow(2).move(375, 80, 16, 14);
    ImgShow(3).move(720, 80, 16, 14);
    PicLocal(0).move(9, 742, 87, 17);
    for (int i = 1; i <= 3; ++i) {
        PicLocal.load(i).setVisible(true);
        PicLocal(i).move(ImgKuang(i).left() + ImgKuang(i).width(), 88, 145, 17);
    }
    // The icons are placed in twips inside their strips, as the strips' own
    // definitions keep them.
    for (int i = 0; i <= 3; ++i) PicLocal(i).setScaleMode(platform::vbTwips);
    const float ownLefts[] = {50, 360, 680, 960};
    const float paneIconLefts[] = {120, 600, 1080, 1560};
    const char* tips[] = {"屏蔽", "放大", "照相", "加为好友"};
    for (int i = 0; i <= 15; ++i) {
        int strip = i / 4;
        Image& icon = i == 0 ? ImCmd(0) : ImCmd.load(i, &PicLocal(strip));
        icon.move(strip == 0 ? ownLefts[i % 4] : paneIconLefts[i % 4], 0, 240, 210);
        if (strip > 0) icon.setToolTipText(tips[i % 4]);
        icon.setVisible(true);
    }
    // The pictures the definition carries. Pic1 has the full table
    // background; the small layout paints Pic2's into it at start-up.
    definitionPicture(Pic1, resources::kDesignTableBackground);
    definitionPicture(Pic2, resources::kDesignSmallTableBackground);
    definitionPicture(Skin, resources::kDesignSkin);
    definitionPicture(ImgIcon, resources::kDesignWindowIcon);
    definitionPicture(ImgClose(1), resources::kDesignCloseNormal);
    definitionPicture(ImgClose(2), resources::kDesignCloseHover);
    definitionPicture(ImgClose(3), resources::kDesignClosePressed);
    definitionPicture(ImgClose(0), resources::kDesignCloseNormal);
    definitionPicture(ImgMin(1), resources::kDesignMinNormal);
    definitionPicture(ImgMin(2), resources::kDesignMinHover);
    definitionPicture(ImgMin(3), resources::kDesignMinPressed);
    definitionPicture(ImgMin(0), resources::kDesignMinNormal);
    definitionPicture(Vantor, resources::kDesignVantor);
    definitionPicture(imgCircle, resources::kDesignCircle);
    definitionPicture(ZhiNan, resources::kDesignCompass);
    definitionPicture(Time_Img, resources::kDesignCountdown);
    definitionPicture(Host, resources::kDesignDealerMark);
    definitionPicture(OK(0), resources::kDesignReadyMark);
    definitionPicture(imgLocation, resources::kDesignLocation);
    definitionPicture(imgword1, resources::kDesignPhrases1);
    definitionPicture(imgword2, resources::kDesignPhrases2);
    definitionPicture(Bird, resources::kDesignWebPlaceholder);
    definitionPicture(ImgKuang(1), resources::kDesignPaneFrame);
    definitionPicture(ImgKuang(2), resources::kDesignPaneFrame);
    definitionPicture(ImgKuang(3), resources::kDesignPaneFrame);
    definitionPicture(PicLocal(0), resources::kDesignOwnStrip);
    for (int i = 1; i <= 3; ++i) {
        definitionPicture(PicLocal(i), resources::kDesignPaneStrip);
        definitionPicture(ImgShow(i), resources::kDesignReopenVideo);
    }
    // The strips' icons: the own strip album, zoom, snapshot, music plug-in;
    // each remote strip block, zoom, snapshot, add friend.
    const int ownIcons[] = {863, 851, 852, 853};
    const int paneIcons[] = {850, 851, 852, 858};
    for (int i = 0; i <= 15; ++i) definitionPicture(ImCmd(i), i < 4 ? ownIcons[i] : paneIcons[i % 4]);
    // The hand pointer of the toolbar, the claim buttons and the pane icons;
    // the layout gives the other pane icons the pointer of ImCmd(0).
    const platform::Bytes hand = pictureData(resources::kDesignHandCursor);
    for (platform::Control* c : {static_cast<platform::Control*>(&AnNiu(0)), static_cast<platform::Control*>(&Operation(0)),
                                 static_cast<platform::Control*>(&ImCmd(0))}) {
        if (!hand.empty()) c->setMouseIcon(hand);
        c->setMousePointer(platform::vbCustom);
    }

    Tiplbl.move(100, 752, 28, 16);
    Tiplbl.setLocked(true);
    // A tooltip's look: no frame, pale yellow, a small font that keeps two
    // characters inside the narrow box of the small layout.
    Tiplbl.setBorder(false);
    Tiplbl.setBackColor(0xE1FFFF);
    Tiplbl.setForeColor(platform::vbBlack);
    Tiplbl.setFontSize(7.5f);
    Tiplbl.setVisible(false);
}

}  // namespace forms
