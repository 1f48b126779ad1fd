// The main window's layout: the fixed controls at start-up, the seat labels,
// and the panels around the table with the camera preview.
#include <string>

#include "layout/layout.h"
#include "layout/scale.h"
#include "layout/state.h"
#include "video/relay.h"
#include "session/state.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "resources/forms/main_form.h"

namespace layout {

namespace {

using forms::MainForm;

// A picture resource into the control by the loading protocol; a picture
// that cannot be written is skipped and the control keeps what it had.
void loadPicture(platform::Image& control, const std::string& id) { model::LoadResPicture(control, id); }
void loadPicture(platform::Image& control, long id) { model::LoadResPicture(control, id); }

}  // namespace

void LayoutTable() {
    MainForm& f = *forms::mainForm;
    const model::PictureTables& pics = model::state.pictures;

    // 1. The wild-tile panel keeps its definition size in both layouts; the
    // wild-tile face sits inside it at unscaled offsets.
    f.Vantor.setLeft(sx(912));
    f.Vantor.setTop(sy(110));
    f.imgCircle.setLeft(sx(smallLayout() ? 942 : 936));
    f.imgCircle.setTop(sy(smallLayout() ? 154 : 144));
    f.Label3.setLeft(sx(914));
    f.Label3.setTop(sy(160));
    f.VQ_Image.setWidth(36);
    f.VQ_Image.setHeight(56);
    f.VQ_Image.setLeft(f.Vantor.left() + 20);
    f.VQ_Image.setTop(f.Vantor.top() + 59);
    f.VQ_Image.zOrder(0);
    f.VQ_Image.setVisible(false);

    // 2. Avatars: the own one bottom left, the others in the remote panes.
    f.Tou(0).setTop(sy(666));
    f.Tou(0).setLeft(sx(10));
    f.Tou(0).setWidth(sx(85));
    f.Tou(0).setHeight(sy(90));
    for (int i = 1; i <= 3; ++i) {
        platform::Image& avatar = f.Tou.load(i);
        avatar.setWidth(sx(70));
        avatar.setHeight(sy(62));
        avatar.setVisible(true);
    }
    const float avatarLefts[] = {7, 350, 693};
    for (int i = 1; i <= 3; ++i) {
        f.Tou(i).setTop(sy(15));
        f.Tou(i).setLeft(sx(avatarLefts[i - 1]));
    }

    // 3. and 4. The toolbar: elements, flags, sizes and pictures.
    for (int i = 1; i <= 8; ++i) {
        platform::Image& button = f.AnNiu.load(i);
        button.setVisible(true);
        button.zOrder(0);
    }
    for (int i = 0; i <= 8; ++i) {
        session::state.btnDone(i) = false;
        state.btnHover(i) = 0;
        f.AnNiu(i).setWidth(sx(i == 0 ? 50 : 60));
        f.AnNiu(i).setHeight(sy(30));
        loadPicture(f.AnNiu(i), pics.picButton(i <= 2 ? 2 * i : 2 * i + 2));
    }
    // 5. The ready button counts as pressed until a hand ends.
    session::state.btnDone(2) = true;

    // 6. Two rows of four beside the send button.
    f.AnNiu(0).setTop(sy(730));
    f.AnNiu(0).setLeft(sx(573));
    f.AnNiu(1).setTop(sy(699));
    f.AnNiu(1).setLeft(sx(648));
    for (int i = 2; i <= 8; ++i) {
        platform::Image& button = f.AnNiu(i);
        if (i == 5) {
            button.setTop(f.AnNiu(1).top() + sy(32));
            button.setLeft(f.AnNiu(1).left());
        } else {
            button.setTop(f.AnNiu(i - 1).top());
            button.setLeft(f.AnNiu(i - 1).left() + sx(70));
        }
    }

    // 7. Seat labels; the small layout's coin and title lines are smaller.
    for (int i = 1; i <= 3; ++i) {
        f.Nid.load(i).setVisible(true);
        f.Cash.load(i).setVisible(true);
        f.Level.load(i).setVisible(true);
        if (smallLayout()) {
            f.Cash(i).setFontSize(8);
            f.Level(i).setFontSize(8);
            f.Level(0).setFontSize(8);
        }
    }

    // 8.
    state.gameStartSeen = 0;
    session::state.handOpen = 0;

    // 9.
    LayoutPlayerInfo();

    // 10. Ready marks on the four sides.
    for (int i = 1; i <= 3; ++i) f.OK.load(i).setVisible(false);
    const float okPlaces[4][2] = {{460, 610}, {110, 280}, {460, 110}, {900, 280}};
    for (int i = 0; i <= 3; ++i) {
        f.OK(i).setLeft(sx(okPlaces[i][0]));
        f.OK(i).setTop(sy(okPlaces[i][1]));
    }

    // 11. Remote video frames along the top; their top is not scaled.
    const float frameLefts[] = {0, 342, 685};
    for (int i = 1; i <= 3; ++i) {
        platform::Image& frame = f.ImgKuang(i);
        frame.setWidth(sx(126));
        frame.setHeight(sy(105));
        frame.setTop(3);
        frame.setLeft(sx(frameLefts[i - 1]));
        frame.setVisible(false);
    }

    // 12. Icon strips: the own one under the own avatar, the others to the
    // right of their frames.
    f.PicLocal(0).setWidth(sx(87));
    f.PicLocal(0).setHeight(sy(17));
    for (int i = 1; i <= 3; ++i) {
        f.PicLocal(i).setWidth(sx(145));
        f.PicLocal(i).setHeight(sy(17));
    }
    f.PicLocal(0).setTop(sy(742));
    f.PicLocal(0).setLeft(sx(9));
    for (int i = 1; i <= 3; ++i) {
        f.PicLocal(i).setTop(sy(88));
        f.PicLocal(i).setLeft(f.ImgKuang(i).left() + f.ImgKuang(i).width());
    }
    for (int i = 0; i <= 3; ++i) f.PicLocal(i).setVisible(false);
    for (int i = 1; i <= 3; ++i) f.ImgShow(i).setVisible(false);

    // 13. Each viewer lies inside its frame.
    for (int i = 1; i <= 3; ++i) {
        platform::VideoViewer& viewer = f.vshow1(i);
        const platform::Image& frame = f.ImgKuang(i);
        viewer.setViewSettingB(true);
        viewer.setTop(frame.top() + sy(5));
        viewer.setLeft(frame.left() + sx(5));
        viewer.setWidth(frame.width() - sx(10));
        viewer.setHeight(frame.height() - sy(10));
    }
    for (int i = 1; i <= 3; ++i) f.vshow1(i).setVisible(false);

    // 14. Re-open icons of closed panes.
    const float reopenLefts[] = {32, 375, 720};
    for (int i = 1; i <= 3; ++i) {
        f.ImgShow(i).setWidth(sx(16));
        f.ImgShow(i).setHeight(sy(14));
        f.ImgShow(i).setLeft(sx(reopenLefts[i - 1]));
        f.ImgShow(i).setTop(sy(80));
    }

    // 15. Every pane icon shows the hand pointer of the first.
    for (int i = 1; i <= 15; ++i) {
        f.ImCmd(i).setMouseIcon(f.ImCmd(0).mouseIcon());
        f.ImCmd(i).setMousePointer(f.ImCmd(0).mousePointer());
    }

    // 16. The small layout shrinks the icons inside their strips.
    if (smallLayout()) {
        const float x = model::state.table.scaleX, y = model::state.table.scaleY;
        for (int i = 0; i <= 15; ++i) {
            platform::Image& icon = f.ImCmd(i);
            icon.setStretch(true);
            icon.setWidth(icon.width() * x);
            icon.setHeight(icon.height() * y);
            icon.setLeft(icon.left() * x);
            icon.setTop(icon.top() * y);
        }
    }
}

void LayoutPlayerInfo() {
    MainForm& f = *forms::mainForm;
    // Seat 0 at the bottom, one label above the other; seats 1 to 3 share
    // one row of tops along the upper edge.
    const float lefts[4] = {181, 165, 509, 852};
    const float tops[4][3] = {{700, 724, 744}, {15, 40, 64}, {15, 40, 64}, {15, 40, 64}};
    for (int s = 0; s <= 3; ++s) {
        f.Nid(s).setTop(sy(tops[s][0]));
        f.Nid(s).setLeft(sx(lefts[s]));
        f.Cash(s).setTop(sy(tops[s][1]));
        f.Cash(s).setLeft(sx(lefts[s]));
        f.Level(s).setTop(sy(tops[s][2]));
        f.Level(s).setLeft(sx(lefts[s]));
    }
    f.Location.setTop(sy(668));
    f.Location.setLeft(sx(760));
    for (platform::Image* icon : {&f.imgword1, &f.imgword2}) {
        icon->setLeft(sx(640));
        icon->setTop(sy(icon == &f.imgword1 ? 659 : 675));
        icon->setWidth(sx(57));
        icon->setHeight(sy(13));
    }
    f.imgLocation.setStretch(true);
    f.imgLocation.setLeft(sx(632));
    f.imgLocation.setTop(sy(654));
    f.imgLocation.setWidth(sx(394));
    f.imgLocation.setHeight(sy(39));
}

void PostSysmsg(const std::string& text) {
    MainForm& f = *forms::mainForm;
    platform::ListBox& line0 = f.Sysmsg(0);
    platform::ListBox& line1 = f.Sysmsg(1);
    if (line1.listCount() > 0) {
        const std::string older = line1.list(0);
        line0.clear();
        line0.addItem(older);
        line1.clear();
        line1.addItem(text);
    } else if (line0.listCount() > 0) {
        line1.clear();
        line1.addItem(text);
    } else {
        line0.clear();
        line0.addItem(text);
    }
}

void LayoutTablePanels() {
    MainForm& f = *forms::mainForm;
    const model::PictureTables& pics = model::state.pictures;

    // 1. The compass, shown by the hand-start animations.
    f.ZhiNan.setVisible(false);
    f.ZhiNan.setTop(sy(110));
    f.ZhiNan.setLeft(sx(6));

    // 2. The turn countdown right below the wild-tile panel.
    f.Time_Img.setWidth(sx(81));
    f.Time_Img.setHeight(sy(38));
    f.Time_Img.setLeft(f.Vantor.left());
    f.Time_Img.setTop(f.Vantor.top() + f.Vantor.height());
    f.Number.setWidth(sx(24));
    f.Number.setHeight(sy(24));
    f.Number.setLeft(f.Time_Img.left() + sx(48));
    f.Number.setTop(f.Time_Img.top() + sy(5));
    if (smallLayout()) {
        f.Number.setFontSize(12);
        f.Number.setLeft(f.Time_Img.left() + sx(48) + 2);
    }

    // 3. The claim buttons in one row: chow, pung, kong, win, pass.
    f.Operation(0).setTop(sy(461));
    f.Operation(0).setLeft(sx(358));
    for (int i = 1; i <= 4; ++i) f.Operation.load(i);
    for (int i = 0; i <= 4; ++i) {
        platform::Image& button = f.Operation(i);
        button.setWidth(sx(50));
        button.setHeight(sy(71));
        loadPicture(button, 141L + 3L * (i <= 2 ? i : i + 1));
        if (i > 0) {
            button.setTop(f.Operation(0).top());
            button.setLeft(f.Operation(i - 1).left() + f.Operation(0).width());
        }
        button.setEnabled(false);
        button.setVisible(false);
    }

    // 4. The tile images: a higher index lies above a lower one.
    for (int i = 1; i <= 143; ++i) f.MJ_Image.load(i).zOrder(0);

    // 5. The flower images above every tile, a lower index above a higher.
    f.imgHua(0).setVisible(false);
    for (int i = 1; i <= 31; ++i) f.imgHua.load(i).setVisible(false);
    for (int i = 31; i >= 0; --i) f.imgHua(i).zOrder(0);

    // 6. The hidden store of dice pictures: faces 1 to 6, then the tumbling ones.
    for (int i = 1; i <= 15; ++i) loadPicture(f.SZ_Image.load(i), pics.picDice(i));
    loadPicture(f.SZ_Image(0), pics.picDice(0));

    // 7. The two message lines, one under the other, and the chat-history opener.
    if (smallLayout()) {
        const float height = (sy(26) + 4) / 2;
        f.Sysmsg(0).setHeight(height);
        f.Sysmsg(1).setHeight(height);
        f.Sysmsg(0).setTop(sy(696) - 2);
    } else {
        f.Sysmsg(0).setHeight(13);
        f.Sysmsg(1).setHeight(13);
        f.Sysmsg(0).setTop(696);
    }
    f.Sysmsg(1).setTop(f.Sysmsg(0).top() + f.Sysmsg(0).height());
    f.Lbchat.setHeight(sy(33));
    f.Lbchat.setWidth(sx(25));
    f.Lbchat.setTop(sy(694));
    f.Lbchat.setLeft(sx(594));
    f.Sysmsg(0).setWidth(sx(281));
    f.Sysmsg(0).setLeft(sx(312));
    f.Sysmsg(1).setWidth(f.Sysmsg(0).width());
    f.Sysmsg(1).setLeft(f.Sysmsg(0).left());
    f.Sysmsg(0).setVisible(true);
    f.Sysmsg(1).setVisible(true);

    // 8.
    f.FontSize = 10;

    // 9. The chat input box.
    f.Chat.setVisible(true);
    f.Chat.setHeight(sy(18));
    f.Chat.setWidth(sx(244));
    f.Chat.setLeft(sx(318));
    f.Chat.setTop(sy(729));

    // 10. The web panel over its placeholder, 2 pixels in at any scale;
    // it stays hidden until its page has loaded.
    f.Bird.setWidth(sx(82));
    f.Bird.setHeight(sy(80));
    f.Bird.setLeft(sx(936));
    f.Bird.setTop(sy(680));
    f.Bird.zOrder(0);
    f.Bird.setVisible(true);
    f.WebBrowser1.setVisible(false);
    f.WebBrowser1.setTop(f.Bird.top() + 2);
    f.WebBrowser1.setLeft(f.Bird.left() + 2);
    f.WebBrowser1.setWidth(sx(82));
    f.WebBrowser1.setHeight(sy(80));

    // 11. The own camera's preview in the own avatar's place, a little
    // shorter so the icon strip below it stays free.
    platform::VideoCapture& camera = f.vcap1;
    camera.open();
    camera.setTop(f.Tou(0).top());
    camera.setLeft(f.Tou(0).left());
    camera.setHeight(f.Tou(0).height() - sy(7));
    camera.setWidth(f.Tou(0).width());
    camera.setCaptureSettingC(true);
    camera.setCaptureSettingB(true);
    camera.setStreamParam(2);
    camera.setCaptureSettingA(false);
    camera.setVisible(false);
    if (camera.startCapture() == 0) {
        video::state.cameraOn = -1;
        f.PicLocal(0).setVisible(true);
        camera.setVisible(true);
        camera.zOrder(0);
        f.PicLocal(0).zOrder(0);
    } else {
        video::state.cameraOn = 0;
        camera.setVisible(false);
    }

    // 12.
    if (video::state.cameraOn == 0) PostSysmsg("您没有视频设备或您的视频源正在使用。");
}

}  // namespace layout
