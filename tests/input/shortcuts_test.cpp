// The table's keys on the real controls: F1 the boss key (with the stand-in
// hall seeing the minimise), Esc the exit dialog, Alt then C the chat
// window; the click on the table; the main window's restore.
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>
#include <csignal>

#include "input/shortcuts.h"
#include "platform/hall_link.h"
#include "platform/keys.h"
#include "tests/input/chrome_fixture.h"
#include "tests/support/recording_hall.h"

namespace {

using chrome_test::ChromeFixture;
using chrome_test::Screen;

// tools/hall with an idle program for a client: it answers the client's
// minimise and restore commands and prints one line for each.
class StandInHall {
public:
    explicit StandInHall(const std::string& title) {
        QObject::connect(&hall, &QProcess::readyReadStandardOutput,
                         [this] { output += QString::fromUtf8(hall.readAllStandardOutput()); });
        hall.start(QStringLiteral(DORVANA_BINARY_DIR "/tools/hall/hall"),
                   {"--title", QString::fromStdString(title), "--", "/bin/sleep", "30"});
    }
    ~StandInHall() {
        hall.write("quit\n");
        if (!hall.waitForFinished(3000)) hall.kill();
    }
    bool started() { return hall.waitForStarted(5000); }
    // The commands the hall has printed so far ("minimise", "restore").
    QStringList commands() const {
        QStringList out;
        const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d (minimise|restore)$"));
        for (const QString& line : output.split(QLatin1Char('\n')))
            if (auto m = stamped.match(line); m.hasMatch()) out << m.captured(1);
        return out;
    }
    bool waitForCommands(int n) {
        return QTest::qWaitFor([&] { return commands().size() >= n; }, 30000);
    }
    QProcess hall;
    QString output;
};

// Which control receives the boss key.
enum class BossKeyFrom { Pic1, Pic2, Chat };

class BossKey : public ChromeFixture, public ::testing::WithParamInterface<BossKeyFrom> {
protected:
    platform::Control& target() {
        switch (GetParam()) {
        case BossKeyFrom::Pic1: return form().Pic1;
        case BossKeyFrom::Pic2: return form().Pic2;
        case BossKeyFrom::Chat: return form().Chat;
        }
        return form().Pic1;
    }
};

TEST_P(BossKey, HidesTheSmallWindowsMinimisesClientAndHallAndTheRestoreGivesBackTheTurnLength) {
    start({1280, 1024});
    const std::string title = testsupport::TestHallTitle() + "-boss";
    StandInHall hall(title);
    ASSERT_TRUE(hall.started());
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform::hall::findWindow(title) != 0; }, 30000));
    model::state.hall.hallTitle = title;

    session::state.turnTime = 5;  // the length the login reply gave
    session::state.timeouts = 2;
    forms::information->show();
    forms::talk->show();
    forms::vosSet->show();
    forms::frmExit->show();
    forms::scoreForm->show();
    forms::heroForm->show();
    forms::huifu->show();

    press(target(), Qt::Key_F1);

    EXPECT_EQ(session::state.bossKey, -1);
    EXPECT_EQ(session::state.turnTime, 0);
    EXPECT_EQ(form().windowState(), platform::vbMinimized);
    EXPECT_FALSE(forms::information->visible());
    EXPECT_FALSE(forms::talk->visible());
    EXPECT_FALSE(forms::vosSet->visible());
    EXPECT_FALSE(forms::frmExit->visible());
    EXPECT_FALSE(forms::scoreForm->visible());
    EXPECT_FALSE(forms::heroForm->visible());
    EXPECT_TRUE(forms::huifu->visible()) << "the boss key leaves the quick phrases alone";
    ASSERT_TRUE(hall.waitForCommands(1));
    EXPECT_EQ(hall.commands(), QStringList{"minimise"});

    // The player brings the window back.
    form().setWindowState(platform::vbNormal);
    EXPECT_EQ(session::state.bossKey, 0);
    EXPECT_EQ(session::state.turnTime, 5);
    EXPECT_EQ(session::state.timeouts, 0);
    ASSERT_TRUE(hall.waitForCommands(2));
    EXPECT_EQ(hall.commands(), (QStringList{"minimise", "minimise"}));
}

std::string KeyTarget(const ::testing::TestParamInfo<BossKeyFrom>& info) {
    switch (info.param) {
    case BossKeyFrom::Pic1: return "Pic1";
    case BossKeyFrom::Pic2: return "Pic2";
    case BossKeyFrom::Chat: return "Chat";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Keys, BossKey, ::testing::Values(BossKeyFrom::Pic1, BossKeyFrom::Pic2, BossKeyFrom::Chat),
                         KeyTarget);

class Shortcuts : public ChromeFixture {};

TEST_F(Shortcuts, TheScheduledBossKeyInRobotModeComesBackToOneSecond) {
    start({1280, 1024});
    session::state.robotMode = -1;
    session::state.turnTime = 1;
    int16_t key = platform::vbKeyF1;
    input::Pic1_KeyDown(key, 0);  // as the turn countdown presses it
    EXPECT_EQ(session::state.turnTime, 0);
    // F1 again from the chat box while hidden keeps the length saved first.
    press(form().Chat, Qt::Key_F1);
    form().setWindowState(platform::vbNormal);
    EXPECT_EQ(session::state.turnTime, 1);
}

TEST_F(Shortcuts, ARestoreWithoutTheBossKeyKeepsTheTurnLengthButMinimisesTheHallAndClearsTimeouts) {
    start({1280, 1024});
    testsupport::RecordingHall hall;
    model::state.hall.hallTitle = testsupport::TestHallTitle();
    session::state.turnTime = 6;
    session::state.timeouts = 3;
    form().setWindowState(platform::vbMinimized);
    EXPECT_TRUE(hall.log.empty()) << "minimising the client alone leaves the hall";
    form().setWindowState(platform::vbNormal);
    EXPECT_EQ(session::state.turnTime, 6);
    EXPECT_EQ(session::state.timeouts, 0);
    EXPECT_EQ(hall.log, std::vector<std::string>{"minimise"});
    EXPECT_FALSE(form().topmost());
}

TEST_F(Shortcuts, ARestoreEndsTheProgramWhenTheHallIsGone) {
    start({1280, 1024});
    form().setWindowState(platform::vbMinimized);
    model::state.hall.hallTitle = testsupport::TestHallTitle() + "-gone";
    EXPECT_THROW(form().setWindowState(platform::vbNormal), platform::ProgramEnd);
}

TEST_F(Shortcuts, EscShowsTheExitDialogCentredAndHidesItAgain) {
    start({1280, 1024});
    form().move(600, 450);
    press(form().Pic1, Qt::Key_Escape);
    forms::FrmExit& dialog = *forms::frmExit;
    ASSERT_TRUE(dialog.visible());
    EXPECT_FLOAT_EQ(dialog.left(), 600 + (form().width() - dialog.width()) / 2);
    EXPECT_FLOAT_EQ(dialog.top(), 450 + (form().height() - dialog.height()) / 2);
    EXPECT_FALSE(dialog.topmost());
    press(form().Pic1, Qt::Key_Escape);
    EXPECT_FALSE(dialog.visible());
    press(form().Pic2, Qt::Key_Escape);
    EXPECT_TRUE(dialog.visible());
}

TEST_F(Shortcuts, TheExitDialogWarnsOnlyAPlayerDuringAHand) {
    struct Case {
        int16_t inGame, watchMode;
        bool warning;
    } cases[] = {{-1, 0, true}, {0, 0, false}, {-1, -1, false}, {0, -1, false}};
    start({1280, 1024});
    for (const Case& c : cases) {
        dispatch::state.inGame = c.inGame;
        session::state.watchMode = c.watchMode;
        press(form().Pic1, Qt::Key_Escape);
        EXPECT_EQ(forms::frmExit->Label2.visible(), c.warning) << c.inGame << " " << c.watchMode;
        press(form().Pic1, Qt::Key_Escape);
    }
}

TEST_F(Shortcuts, AltThenCShowsTheChatWindowOnlyWithNoOtherKeyBetween) {
    struct Case {
        std::vector<Qt::Key> keys;
        bool shown;
    } cases[] = {
        {{Qt::Key_Alt, Qt::Key_C}, true},
        {{Qt::Key_C, Qt::Key_Alt}, true},
        {{Qt::Key_Alt, Qt::Key_Escape, Qt::Key_C}, true},  // Esc leaves a pending Alt
        {{Qt::Key_Alt, Qt::Key_X, Qt::Key_C}, false},
        {{Qt::Key_Alt}, false},
        {{Qt::Key_Alt, Qt::Key_C, Qt::Key_C}, true},  // shown again, never hidden
    };
    start({1280, 1024});
    for (const Case& c : cases) {
        forms::talk->hide();
        forms::frmExit->hide();
        input::state.altKey(0) = input::state.altKey(1) = 0;
        for (Qt::Key k : c.keys) press(form().Pic1, k);
        EXPECT_EQ(forms::talk->visible(), c.shown) << c.keys.size() << " keys";
    }
}

TEST_F(Shortcuts, TheChatWindowStandsTopmostOverTheLowerTable) {
    for (Screen screen : {Screen{1280, 1024}, Screen{800, 600}}) {
        start(screen);
        form().move(300, 150);
        press(form().Pic1, Qt::Key_Alt);
        press(form().Pic1, Qt::Key_C);
        forms::Talk& talk = *forms::talk;
        ASSERT_TRUE(talk.visible());
        EXPECT_TRUE(talk.topmost());
        const forms::MainForm& f = form();
        if (screen.width > 1024) {
            EXPECT_FLOAT_EQ(talk.left(), 300 + 120 + 15360 * 0.3f);
            EXPECT_FLOAT_EQ(talk.top(), 150 + 300 + 11520 * 0.66f);
        } else {
            EXPECT_FLOAT_EQ(talk.left(), 300 + 0 + f.width() * 0.22f);
            EXPECT_FLOAT_EQ(talk.top(), 150 + 0 + f.height() * 0.6f);
        }
        chrome_test::resetWindows();
    }
}

TEST_F(Shortcuts, TheSecondTablePictureGivesTheChatBoxTheFocusExceptOnEsc) {
    start({1280, 1024});
    form().activate();
    form().Pic1.setFocus();
    press(form().Pic1, Qt::Key_X);
    EXPECT_TRUE(form().Pic1.hasFocus());
    form().Pic2.setFocus();
    press(form().Pic2, Qt::Key_Escape);
    EXPECT_TRUE(form().Pic2.hasFocus());
    press(form().Pic2, Qt::Key_X);
    EXPECT_TRUE(form().Chat.hasFocus());
}

TEST_F(Shortcuts, TheChatBoxTakesOnlyTheBossKey) {
    start({1280, 1024});
    press(form().Chat, Qt::Key_Escape);
    press(form().Chat, Qt::Key_Alt);
    press(form().Chat, Qt::Key_C);
    EXPECT_FALSE(forms::frmExit.loaded() && forms::frmExit->visible());
    EXPECT_FALSE(forms::talk.loaded() && forms::talk->visible());
    EXPECT_EQ(input::state.altKey(0), 0);
}

TEST_F(Shortcuts, AClickOnTheTableGivesItTheKeysF1EscAndAltThenC) {
    start({1280, 1024});
    testsupport::RecordingHall hall;
    model::state.hall.hallTitle = testsupport::TestHallTitle();
    form().activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form().Pic1.widget()->window()));
    form().Chat.setFocus();
    ASSERT_TRUE(form().Chat.hasFocus());
    // Keys as the keyboard sends them: to the window, which hands them to
    // whatever holds the focus.
    QWindow* window = form().Pic1.widget()->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    auto clickTable = [&] { QTest::mouseClick(form().Pic1.widget(), Qt::LeftButton, {}, QPoint(500, 300)); };
    // Also a click on a tile image lying on the table.
    auto clickTile = [&] {
        platform::Image& tile = form().MJ_Image(20);
        tile.setVisible(true);
        QTest::mouseClick(tile.widget(), Qt::LeftButton, {}, QPoint(5, 5));
    };

    clickTable();
    EXPECT_TRUE(form().Pic1.hasFocus());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(forms::frmExit.loaded() && forms::frmExit->visible()) << "Esc";
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(forms::frmExit->visible()) << "Esc again";

    form().activate();  // the window manager's part once the dialog is gone
    ASSERT_TRUE(QTest::qWaitForWindowActive(form().Pic1.widget()->window()));
    form().Chat.setFocus();
    clickTile();
    EXPECT_TRUE(form().Pic1.hasFocus()) << "through the tile";
    QTest::keyClick(window, Qt::Key_Alt);
    QTest::keyClick(window, Qt::Key_C);
    EXPECT_TRUE(forms::talk.loaded() && forms::talk->visible()) << "Alt then C";

    clickTable();
    QTest::keyClick(window, Qt::Key_F1);
    EXPECT_EQ(session::state.bossKey, -1) << "F1";
    EXPECT_EQ(form().windowState(), platform::vbMinimized);
}

TEST_F(Shortcuts, AClickOnTheTableClosesTheSmallWindowsButNotTheCard) {
    start({1280, 1024});
    for (platform::Control* surface : {static_cast<platform::Control*>(&form().Pic1), static_cast<platform::Control*>(&form().Pic2)}) {
        const std::vector<platform::Form*> small = {&*forms::talk,      &*forms::huifu,  &*forms::scoreForm,
                                                    &*forms::heroForm, &*forms::vosSet, &*forms::frmExit};
        for (platform::Form* w : small) w->show();
        forms::information->show();
        QTest::mouseClick(surface->widget(), Qt::LeftButton, {}, QPoint(500, 300));
        for (platform::Form* w : small) EXPECT_FALSE(w->visible()) << w->name();
        // Hidden, not unloaded: the boards keep what they show.
        EXPECT_TRUE(forms::huifu.loaded() && forms::scoreForm.loaded() && forms::heroForm.loaded());
        EXPECT_TRUE(forms::information->visible());
    }
}

}  // namespace
