// Pictures for a reviewer, into the build folder's artifacts/: the main
// window with its painted frame on a 1280 x 1024 screen (chrome-1280x1024.png)
// and without it on 800 x 600 (chrome-800x600.png), each with a player card
// and the sound settings dialog open. On a real display (an X server such
// as Xvfb of that size) the picture is the screen itself; offscreen the
// windows are laid over each other at their places.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <filesystem>

#include "tests/input/chrome_fixture.h"

namespace {

using chrome_test::ChromeFixture;
using chrome_test::Screen;

class ChromeScreenshots : public ChromeFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(ChromeScreenshots, FrameCardAndSoundDialog) {
    const Screen screen = GetParam();
    const bool realDisplay = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (realDisplay) {
        const QSize real = QGuiApplication::primaryScreen()->size();
        if (real != QSize(screen.width, screen.height)) GTEST_SKIP() << "the display is not " << screen.width << " x " << screen.height;
    }
    start(screen);
    forms::MainForm& f = form();
    const char* names[4] = {"东方不败", "西门吹雪", "南宫问天", "北冥有鱼"};
    for (int seat = 0; seat <= 3; ++seat) {
        session::PlayerInfo& p = session::state.player(seat);
        p.nick = names[seat];
        p.sex = static_cast<uint8_t>(seat % 2);
        p.location = "杭州";
        p.points = 1500 + 10 * seat;
        p.credit = 100;
        p.logins = 218;
        p.drops = 2;
        p.wins = 97;
        p.losses = 85;
        f.Nid(seat).setCaption(names[seat]);
    }
    session::state.musicOn = session::state.effectToggle = -1;
    model::state.sound.soundOn = -1;

    // The card of the seat opposite, the way a hover brings it up.
    QWidget* avatar = f.Tou(2).widget();
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), QPointF(avatar->mapToGlobal(QPoint(5, 5))), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(avatar, &hover);
    forms::Information& card = *forms::information;
    ASSERT_TRUE(card.visible());

    // The settings dialog in the middle of the table, its music switched off.
    forms::VosSet& dialog = *forms::vosSet;
    dialog.move(f.left() + f.Pic1.left() + (f.Pic1.width() - dialog.width()) / 2,
                f.top() + f.Pic1.top() + (f.Pic1.height() - dialog.height()) / 2);
    dialog.show();
    QTest::mouseClick(dialog.Command2(0).widget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.area()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.area()));
    QTest::qWait(200);  // the window system draws what was exposed

    QPixmap picture;
    if (realDisplay) {
        picture = QGuiApplication::primaryScreen()->grabWindow(0);
    } else {
        picture = QPixmap(screen.width, screen.height);
        picture.fill(Qt::black);
        QPainter p(&picture);
        for (platform::Form* w : {static_cast<platform::Form*>(&f), static_cast<platform::Form*>(&card),
                                  static_cast<platform::Form*>(&dialog)}) {
            p.setOpacity(w->alpha() / 255.0);
            p.drawPixmap(QPointF(w->left() / 15, w->top() / 15), w->area()->grab());
        }
    }
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(screen.width, screen.height));
    const std::string folder = std::string(DORVANA_BINARY_DIR) + "/artifacts";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/chrome-" + std::to_string(screen.width) + "x" + std::to_string(screen.height) + ".png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG")) << path;
    std::printf("snapshot: %s\n", path.c_str());
}

std::string ScreenName(const ::testing::TestParamInfo<Screen>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, ChromeScreenshots, ::testing::Values(Screen{1280, 1024}, Screen{800, 600}), ScreenName);

}  // namespace
