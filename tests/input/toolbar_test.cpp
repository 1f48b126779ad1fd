// The toolbar's nine buttons clicked on the real controls: hover pictures
// and tooltips, sending the chat box, the ready button's whole cycle and its
// leave path, minimise, the two result boards, the rules page and the exit
// dialog.
#include <QDesktopServices>
#include <QMouseEvent>
#include <QObject>
#include <QUrl>

#include "display/score.h"
#include "input/toolbar.h"
#include "input/wiring.h"
#include "layout/layout.h"
#include "resources/forms/frm_exit.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/score_form.h"
#include "resources/forms/vos_set.h"
#include "session/scheduler.h"
#include "tests/chat/chat_fixture.h"
#include "tests/support/recording_hall.h"

namespace {

using testsupport::Bytes;
using testsupport::Hex;

// Takes the addresses the client hands to the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }
};

class Toolbar : public testsupport::ChatFixture {
protected:
    void SetUp() override {
        ChatFixture::SetUp();
        ResetBoards();
        session::state.btnDone(2) = true;
    }
    void TearDown() override {
        ResetBoards();
        ChatFixture::TearDown();
    }
    static void ResetBoards() {
        forms::scoreForm.wire = nullptr;
        forms::heroForm.wire = nullptr;
        forms::scoreForm.reset();
        forms::heroForm.reset();
        forms::vosSet.wire = nullptr;
        forms::vosSet.reset();
    }

    static void Click(int button) { QTest::mouseClick(forms::mainForm->AnNiu(button).widget(), Qt::LeftButton); }
    // A mouse move with no button down over a control.
    static void MoveOver(QWidget* widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    static void Hover(int button) { MoveOver(forms::mainForm->AnNiu(button).widget(), QPoint(5, 5)); }
    // The resource id a button shows.
    static int Picture(int button) { return std::stoi(forms::mainForm->AnNiu(button).pictureId()); }
    static int Element(int button) { return Picture(button) - 101; }  // picButton element in the full layout
};

// --- Hover pictures and tooltips.

TEST_F(Toolbar, HoverShowsTheNextPictureAndItsTooltipUntilTheTableIsCrossed) {
    const std::pair<int, const char*> buttons[] = {
        {0, "发送信息，快捷键为回车键"},         {1, "点击打开聊天窗口"},
        {3, "游戏的基本设置"},                   {4, "最小化窗口，快捷键为F1"},
        {5, "可以查看当前牌局详细结果"},         {6, "可以查看本次游戏的所有牌局详细结果"},
        {7, "点击这里了解游戏规则"},             {8, "退出游戏"},
    };
    for (const auto& [b, tip] : buttons) {
        const int rest = b <= 1 ? 2 * b : 2 * b + 2;
        ASSERT_EQ(Element(b), rest);
        input::AnNiu_MouseMove(static_cast<int16_t>(b));
        EXPECT_EQ(Element(b), rest + 1) << b;
        EXPECT_EQ(forms::mainForm->AnNiu(b).toolTipText(), tip);
    }
    // Every hover picture stays up while the mouse goes from button to button.
    for (const auto& [b, tip] : buttons) EXPECT_EQ(layout::state.btnHover(b), -1) << b;

    input::RestoreToolbarButtons();
    for (const auto& [b, tip] : buttons) {
        EXPECT_EQ(Element(b), b <= 1 ? 2 * b : 2 * b + 2) << b;
        EXPECT_EQ(layout::state.btnHover(b), 0);
    }
}

TEST_F(Toolbar, MouseOverAButtonAndThenTheTable) {
    input::WireTableInput(*forms::mainForm);  // the table's mouse move is the table input's
    Hover(1);
    EXPECT_EQ(Element(1), 3);
    EXPECT_EQ(forms::mainForm->AnNiu(1).toolTipText(), "点击打开聊天窗口");
    MoveOver(forms::mainForm->Pic1.widget(), QPoint(400, 300));
    EXPECT_EQ(Element(1), 2);
}

TEST_F(Toolbar, ReadyButtonShowsTheStartFaceOnlyBeforeTheFirstReady) {
    struct Case {
        int juNum, beforeFirst, rest, hover;
    };
    for (const Case c : {Case{0, -1, 4, 5}, Case{1, -1, 6, 7}, Case{0, 0, 6, 7}}) {
        session::state.juNum = static_cast<int16_t>(c.juNum);
        session::state.beforeFirst = static_cast<int16_t>(c.beforeFirst);
        input::AnNiu_MouseMove(2);
        EXPECT_EQ(Element(2), c.hover) << c.juNum << " " << c.beforeFirst;
        EXPECT_EQ(forms::mainForm->AnNiu(2).toolTipText(), "点击开始新一局游戏");
        input::RestoreToolbarButtons();
        EXPECT_EQ(Element(2), c.rest);
    }
}

// --- Button 0: send.

TEST_F(Toolbar, SendButtonSendsWithoutTheGuardAndKeepsABlankBox) {
    Type("   ");
    Click(0);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(BoxText(), "   ");

    forms::mainForm->Chat.setText("");
    Type("one");
    Click(0);
    Type("two");
    Click(0);
    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Hex(frames[0], 0, 16), "00 00 00 13 00 00 02 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(TextOf(frames[0]), "A说道: one");
    EXPECT_EQ(TextOf(frames[1]), "A说道: two");
    EXPECT_EQ(BoxText(), "");
    EXPECT_EQ(chat::state.chatArmed, -1);  // the button does not close the guard
}

TEST_F(Toolbar, SendButtonWithOnlyTheWhisperPrefixSendsNothing) {
    QTest::mouseClick(forms::mainForm->Tou(2).widget(), Qt::LeftButton);  // whisper to B
    ASSERT_EQ(BoxText(), "你对B说: ");
    Click(0);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(BoxText(), "你对B说: ") << "the box keeps the prefix";
    Type("   ");
    Click(0);
    EXPECT_TRUE(Queued().empty()) << "blanks after the prefix say nothing either";
}

TEST_F(Toolbar, SendButtonSendsNothingForAWatcher) {
    session::state.watchMode = -1;
    Type("hello");
    Click(0);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(BoxText(), "hello");
}

TEST_F(Toolbar, SendButtonWhispersOnceThenSendsPublicly) {
    chat::Tou_Click(2);
    Type("hi");
    Click(0);
    Type("all");
    Click(0);
    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(TextOf(frames[0]), "A对B说: hi");
    EXPECT_EQ(ValueOf(frames[0], 1), 8);
    EXPECT_EQ(TextOf(frames[1]), "A说道: all");
    EXPECT_EQ(ValueOf(frames[1], 1), 0);
}

// --- Button 1: chat window.

TEST_F(Toolbar, ChatButtonShowsAndHidesTheHistory) {
    Click(1);
    EXPECT_TRUE(forms::talk->visible());
    EXPECT_TRUE(forms::talk->topmost());
    Click(1);
    EXPECT_FALSE(forms::talk->visible());
}

// --- Button 2: ready.

class ReadyButton : public Toolbar {
protected:
    void SetUp() override {
        Toolbar::SetUp();
        // A hand has just been settled: the button is armed, the countdown
        // runs, a tile lies on the table and frames wait in both rings.
        forms::MainForm& f = *forms::mainForm;
        session::state.btnDone(2) = false;
        session::state.readySent = 0;
        session::state.beforeFirst = -1;
        session::state.readyCountOn = true;
        f.Time_Img.setVisible(true);
        f.Number.setVisible(true);
        f.Label3.setVisible(true);
        layout::ResetTableView();
        f.MJ_Image(5).setVisible(true);
        model::state.table.custom(1).mj(6).value = 0x15;
        QueueLeftover();
        ArriveLeftover();
    }
    static void QueueLeftover() {
        session::MessageInfo info;
        info.itype = session::MSG_KEEPALIVE;
        session::QueueFrame(info);
    }
    static void ArriveLeftover() {
        testsupport::PutInReceiveRing(Bytes(testsupport::FrameBuilder(session::MSG_DISCARD).seat(4).value(3, 0x15).bytes()));
    }
    static const std::string readyHeader;
};
const std::string ReadyButton::readyHeader = "00 00 00 10 00 00 02 00 00 00 00 00 00 00 00 01";

TEST_F(ReadyButton, ClearsTheTableAndRingsOnceAndQueuesTheReadyMessage) {
    forms::MainForm& f = *forms::mainForm;
    Click(2);

    EXPECT_FALSE(f.MJ_Image(5).visible());
    EXPECT_EQ(model::state.table.custom(1).mj(6).value, 0);
    EXPECT_EQ(session::RecvWaiting(session::state.rings), 0);
    const auto frames = Queued();  // the leftover keep-alive is gone
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Hex(frames[0], 0, 16), readyHeader);

    EXPECT_EQ(session::state.readySent, -1);
    EXPECT_TRUE(session::state.btnDone(2));
    EXPECT_EQ(session::state.beforeFirst, 0);
    EXPECT_FALSE(session::state.readyCountOn);
    EXPECT_FALSE(f.Time_Img.visible());
    EXPECT_FALSE(f.Number.visible());
    EXPECT_FALSE(f.Label3.visible());
    EXPECT_TRUE(f.OK(0).visible());
    EXPECT_EQ(Element(2), 6);  // the continue face

    Click(2);  // pressed already for this hand
    EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(ReadyButton, ArmedAgainAfterItsReadyItSendsAgainWithoutAReset) {
    Click(2);
    session::state.btnDone(2) = false;  // a new player's information arms it
    forms::mainForm->MJ_Image(7).setVisible(true);
    ArriveLeftover();
    Click(2);

    EXPECT_TRUE(forms::mainForm->MJ_Image(7).visible());
    EXPECT_EQ(session::RecvWaiting(session::state.rings), session::frameSize);
    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Hex(frames[1], 0, 16), readyHeader);
}

// The ready countdown runs out and queues the ready; then, during the next
// hand, the player clicks the button.
void CountdownThenClick(int16_t readySent) {
    session::state.readySent = readySent;
    session::state.turnRunning = -1;
    session::state.timeLeft = 0;
    session::state.readyMark = -10;
    session::TimerBong_Timer();
    ASSERT_FALSE(session::state.readyCountOn);
    EXPECT_TRUE(session::state.btnDone(2));
    QTest::mouseClick(forms::mainForm->AnNiu(2).widget(), Qt::LeftButton);
}

TEST_F(ReadyButton, OnceTheCountdownHasQueuedTheReadyAClickSendsNoSecond) {
    CountdownThenClick(0);  // the countdown resets the table itself
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Hex(Queued()[0], 0, 16), readyHeader);
    EXPECT_EQ(Element(2), 6);
    EXPECT_FALSE(forms::mainForm->OK(0).visible());
}

TEST_F(ReadyButton, OnceTheCountdownHasQueuedTheReadyAfterTheOthersReadyMarksAClickSendsNoSecond) {
    // The others' ready marks reset the table during the countdown already.
    CountdownThenClick(-1);
    const auto frames = Queued();  // the leftover keep-alive, then the ready
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Hex(frames[1], 0, 16), readyHeader);
    EXPECT_EQ(Element(2), 6) << "the pressed face";
    EXPECT_FALSE(forms::mainForm->OK(0).visible()) << "no ready mark over the own tiles";
}

TEST_F(ReadyButton, HidesBothResultBoards) {
    forms::scoreForm->show();
    forms::heroForm->show();
    Click(2);
    EXPECT_FALSE(forms::scoreForm->visible());
    EXPECT_FALSE(forms::heroForm->visible());
}

TEST_F(ReadyButton, LeaveAfterThisGameGoesBackToTheHallInsteadOfReady) {
    const std::string title = "toolbar hall " + std::to_string(QCoreApplication::applicationPid());
    testsupport::RecordingHall hall(title);
    model::state.hall.hallTitle = title;
    session::state.leaveAfter = -1;
    Click(2);

    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(session::state.readySent, 0);
    EXPECT_FALSE(session::state.readyCountOn);
    EXPECT_FALSE(forms::mainForm->Label3.visible());
    EXPECT_EQ(forms::mainForm->windowState(), platform::vbMinimized);
    EXPECT_EQ(hall.log, (std::vector<std::string>{"restore"}));
}

TEST_F(ReadyButton, LeaveAfterThisGameWithTheHallGoneEndsTheProgram) {
    model::state.hall.hallTitle = "no such hall " + std::to_string(QCoreApplication::applicationPid());
    session::state.leaveAfter = -1;
    EXPECT_TRUE(EndsProgram([] { input::AnNiu_Click(2); }));
    EXPECT_TRUE(Queued().empty());
}

// --- Button 3: sound settings.

TEST_F(Toolbar, SettingsButtonShowsTheSoundDialogNearTheTablesLowerRightCornerAndHidesIt) {
    forms::MainForm& f = *forms::mainForm;
    f.move(600, 450);
    forms::VosSet& dialog = *forms::vosSet;
    Click(3);
    ASSERT_TRUE(dialog.visible());
    EXPECT_FALSE(dialog.topmost());
    EXPECT_FLOAT_EQ(dialog.left(), 600 + f.Pic1.left() + f.Pic1.width() - dialog.width() * 1.1f);
    EXPECT_FLOAT_EQ(dialog.top(), 450 + f.Pic1.top() + f.Pic1.height() - dialog.height() * 1.35f);
    Click(3);
    EXPECT_FALSE(dialog.visible());
}

// --- Button 4: minimise.

TEST_F(Toolbar, MinimiseHidesTheChatResultAndSoundWindows) {
    forms::talk->show();
    forms::scoreForm->show();
    forms::heroForm->show();
    forms::vosSet->show();
    Click(4);
    EXPECT_EQ(forms::mainForm->windowState(), platform::vbMinimized);
    EXPECT_FALSE(forms::talk->visible());
    EXPECT_FALSE(forms::scoreForm->visible());
    EXPECT_FALSE(forms::heroForm->visible());
    EXPECT_FALSE(forms::vosSet->visible());
}

// --- Buttons 5 and 6: the result boards.

TEST_F(Toolbar, ResultButtonShowsTheLastSettledHandCentredAndTopmost) {
    forms::ScoreForm& board = *forms::scoreForm;
    board.State(0).addItem("hand one");
    display::SaveRoundResult(1);
    board.State(0).clear();
    board.State(0).addItem("as it was");

    // Before the first hand nothing is loaded; the board shows what it held.
    Click(5);
    EXPECT_TRUE(board.visible());
    EXPECT_TRUE(board.topmost());
    EXPECT_EQ(Lines(board.State(0)), (std::vector<std::string>{"as it was"}));
    const forms::MainForm& f = *forms::mainForm;
    EXPECT_FLOAT_EQ(board.left(), 15.0f * std::lround(f.left() / 15 + (f.Pic1.width() / 15 - board.width() / 15) / 2));
    EXPECT_FLOAT_EQ(board.top(), 15.0f * std::lround(f.top() / 15 + (f.Pic1.height() / 15 - board.height() / 15) / 2));
    Click(5);
    EXPECT_FALSE(board.visible());

    // During hand 2 the board shows hand 1.
    session::state.juNum = 2;
    session::state.handOpen = -1;
    Click(5);
    EXPECT_EQ(Lines(board.State(0)), (std::vector<std::string>{"hand one"}));
}

TEST_F(Toolbar, HistoryButtonTogglesTheHistoryAndAlwaysHidesTheDetailBoard) {
    forms::scoreForm->show();
    Click(6);
    EXPECT_TRUE(forms::heroForm->visible());
    EXPECT_TRUE(forms::heroForm->topmost());
    EXPECT_FALSE(forms::scoreForm->visible());
    Click(6);
    EXPECT_FALSE(forms::heroForm->visible());
    EXPECT_FALSE(forms::scoreForm->visible());
}

// --- Button 7: rules page.

TEST_F(Toolbar, RulesButtonOpensTheRulesPageInTheBrowser) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    Click(7);
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(catcher.urls, (std::vector<std::string>{"http://www.dorvana.com/gameinfo/korvet/index.php"}));
}

// --- Button 8: exit dialog.

TEST_F(Toolbar, ExitButtonWarnsOnlyAPlayerDuringAHand) {
    struct Case {
        int inGame, watchMode;
        bool warning;
    };
    for (const Case c : {Case{-1, 0, true}, Case{0, 0, false}, Case{-1, -1, false}}) {
        dispatch::state.inGame = static_cast<int16_t>(c.inGame);
        session::state.watchMode = static_cast<int16_t>(c.watchMode);
        Click(8);
        forms::FrmExit& dialog = *forms::frmExit;
        EXPECT_TRUE(dialog.visible());
        EXPECT_TRUE(dialog.topmost());
        EXPECT_EQ(dialog.Label2.visible(), c.warning) << c.inGame << " " << c.watchMode;
        EXPECT_FLOAT_EQ(dialog.left(), 15.0f * std::lround((15360.0f / 15 - dialog.width() / 15) / 2));
        EXPECT_FLOAT_EQ(dialog.top(), 15.0f * std::lround((11520.0f / 15 - dialog.height() / 15) / 2));
        Click(8);
        EXPECT_FALSE(dialog.visible());
    }
}

TEST_F(Toolbar, IndexOutsideTheToolbarDoesNothing) {
    forms::mainForm->Chat.setText("x");
    for (int16_t i : {int16_t(-1), int16_t(9), int16_t(100)}) {
        input::AnNiu_Click(i);
        input::AnNiu_MouseMove(i);
    }
    EXPECT_TRUE(Queued().empty());
    EXPECT_FALSE(forms::talk.loaded() && forms::talk->visible());
}

}  // namespace

#include "toolbar_test.moc"
