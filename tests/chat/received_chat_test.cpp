// Received chat frames of each kind through the frame decoder: the history
// wrapped at 46 columns, the two message lines, the own name, the word
// filter, the blink of the chat button and the voices of quick phrases.
#include <QListView>
#include <QStyledItemDelegate>
#include <filesystem>
#include <fstream>

#include "chat/chat_windows.h"
#include "model/sound.h"
#include "platform/application.h"
#include "platform/sound_device.h"
#include "session/frame_codec.h"
#include "tests/chat/chat_fixture.h"

namespace {

using testsupport::Bytes;
using testsupport::ChatFixture;
using testsupport::FrameBuilder;

class ReceivedChat : public ChatFixture {
protected:
    void Receive(const Bytes& frame) {
        session::Rings& r = session::state.rings;
        testsupport::PutInReceiveRing(frame);
        session::ReadServerFrame(r);
    }
    static Bytes Chat(uint8_t senderMask, const std::string& text, int v0 = 0, int v2 = 0, int v3 = 0) {
        return FrameBuilder(19).seat(senderMask).values(v0, 0, v2, v3).text(16, text);
    }
    static std::vector<std::string> History() { return Lines(forms::talk->Text1); }
};

TEST_F(ReceivedChat, AnotherSeatsLineIsFilteredShownAndBlinksTheChatButton) {
    Receive(Chat(8, "B说道: 你他妈的好"));
    EXPECT_EQ(History(), (std::vector<std::string>{"B说道: 你好"}));
    EXPECT_EQ(SysLine(0), "B说道: 你好");
    EXPECT_EQ(SysLine(1), "");
    EXPECT_EQ(session::state.rinfo.seat, 2);  // the sender's relative seat
    EXPECT_EQ(session::state.chatBlink, 8);
}

TEST_F(ReceivedChat, OwnEchoAndWhisperNameThePlayerYou) {
    Receive(Chat(2, "A说道: hello"));
    EXPECT_EQ(session::state.chatBlink, 0);  // the own line does not blink
    Receive(Chat(8, "B对A说: psst"));
    EXPECT_EQ(History(), (std::vector<std::string>{"你说道: hello", "B对你说: psst"}));
    EXPECT_EQ(SysLine(0), "你说道: hello");
    EXPECT_EQ(SysLine(1), "B对你说: psst");
    // A third line moves the second up.
    Receive(Chat(4, "D说道: third"));
    EXPECT_EQ(SysLine(0), "B对你说: psst");
    EXPECT_EQ(SysLine(1), "D说道: third");
}

TEST_F(ReceivedChat, SystemPromptKeepsTheBareNicknameButNotTheTaggedOne) {
    session::state.player(0).nick = "Amy";
    session::state.player(0).tag = "VIP";
    Receive(Chat(1, "系统提示：Amy 与 [VIP]Amy 入座"));
    EXPECT_EQ(History(), (std::vector<std::string>{"系统提示：Amy 与 你 入座"}));
}

TEST_F(ReceivedChat, LongLineWrapsAt46ColumnsAndTheMessageLineTakes45Characters) {
    // "B说道: " takes 7 columns; the first line runs until 46 columns are
    // reached and takes the character there, the rest follows after a space.
    const std::string text = "B说道: " + std::string(60, 'x') + "中文";
    Receive(Chat(8, text));
    EXPECT_EQ(History(), (std::vector<std::string>{"B说道: " + std::string(40, 'x'), " " + std::string(20, 'x') + "中文"}));
    EXPECT_EQ(SysLine(0), platform::leftCharacters(text, 45));
}

TEST_F(ReceivedChat, HistoryScrollsToItsLastLine) {
    for (int i = 0; i < 40; ++i) Receive(Chat(8, "B说道: line " + std::to_string(i)));
    const auto& history = forms::talk->Text1;
    ASSERT_EQ(history.listCount(), 40);
    EXPECT_GT(history.topIndex(), 0);
}

// The history keeps a bounded number of lines: once more arrive, the oldest
// go and the newest stay, in the order they came.
TEST_F(ReceivedChat, HistoryKeepsItsNewestLinesInOrder) {
    const int extra = 30;
    const int received = chat::historyLimit + extra;
    for (int i = 1; i <= received; ++i) Receive(Chat(8, "B说道: " + std::to_string(i)));
    std::vector<std::string> newest;
    for (int i = extra + 1; i <= received; ++i) newest.push_back("B说道: " + std::to_string(i));
    EXPECT_EQ(History(), newest);
    // The list still scrolls to its newest line.
    auto* view = qobject_cast<QListView*>(forms::talk->Text1.widget());
    const QRect newestLine = view->visualRect(view->model()->index(chat::historyLimit - 1, 0));
    EXPECT_TRUE(view->viewport()->rect().contains(newestLine)) << newestLine.y();
}

// Counts the sizes the list asks its delegate for: the work of laying out lines.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++asked;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int asked = 0;
};

// A received line costs the same whatever the history holds: adding one
// does not measure every line already there again.
TEST_F(ReceivedChat, ANewLineMeasuresNoMoreInALongHistoryThanInAShortOne) {
    auto* view = qobject_cast<QListView*>(forms::talk->Text1.widget());
    ASSERT_NE(view, nullptr);
    auto* delegate = new CountingDelegate(view);
    view->setItemDelegate(delegate);
    int sent = 0;
    const auto measuredFor = [&](int lines) {
        delegate->asked = 0;
        for (int i = 0; i < lines; ++i) Receive(Chat(8, "B说道: " + std::to_string(++sent)));
        return delegate->asked;
    };
    measuredFor(10);
    const int inAShortHistory = measuredFor(10);
    while (sent < 1000) measuredFor(1);
    const int inALongHistory = measuredFor(10);
    EXPECT_EQ(forms::talk->Text1.listCount(), 1010);
    EXPECT_EQ(inALongHistory, inAShortHistory) << inAShortHistory;
}

TEST_F(ReceivedChat, QuickPhraseOfAnotherSeatPlaysItsVoiceAndTheOwnDoesNot) {
    const std::string root = dir.path().toStdString();
    auto rec = platform::installSoundRecorder();
    model::InitSound();
    model::state.sound.voiceDir = root + "/mj/";
    session::PlayerInfo& b = session::state.player(2);
    b.voiceA = "00";
    b.voiceB = "xy";
    b.sex = 1;
    b.voiceDigit = 3;

    Receive(Chat(2, "A说道: 快点吧", 1, 97, 2));
    for (const auto& call : rec->calls) EXPECT_NE(call.substr(0, 6), "create") << call;
    Receive(Chat(8, "B说道: 快点吧", 1, 97, 2));
    const std::string voice = root + "/mj/v00xy13a2.wav";
    EXPECT_NE(std::find(rec->calls.begin(), rec->calls.end(), "create " + voice), rec->calls.end());
    platform::setSoundDeviceFactory({});
}

}  // namespace
