// Keys typed into the real chat box, down to the frame bytes queued: plain
// messages, whispers, long and mixed texts, the flood guard, a watcher's
// Enter and the Backspace that removes a whisper prefix.
#include "tests/chat/chat_fixture.h"

namespace {

using testsupport::Bytes;
using testsupport::ChatFixture;
using testsupport::Hex;

class ChatInput : public ChatFixture {};

struct Typed {
    const char* name;
    std::string typed;
    int whisperSeat;       // relative seat clicked first, 0 none
    std::string expected;  // the text of the frame
    int value1;
};

class ChatMessages : public ChatFixture, public ::testing::WithParamInterface<Typed> {};

TEST_P(ChatMessages, EnterQueuesTheComposedText) {
    const Typed& c = GetParam();
    if (c.whisperSeat != 0) chat::Tou_Click(c.whisperSeat);
    Type(c.typed);
    Enter();

    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& f = frames[0];
    EXPECT_EQ(Hex(f, 0, 16), "00 00 00 13 00 00 02 00 00 00 " + Hex({uint8_t(c.value1 >> 8), uint8_t(c.value1)}, 0, 2) +
                                 " 00 00 00 00");
    EXPECT_EQ(TextOf(f), c.expected);
    // The text is GBK from byte 16 on; nothing is written after it.
    const std::string gbk = platform::toGbk(c.expected);
    EXPECT_EQ(Bytes(f.begin() + 16, f.begin() + 16 + static_cast<long>(gbk.size())), Bytes(gbk.begin(), gbk.end()));
    EXPECT_EQ(Bytes(f.begin() + 16 + static_cast<long>(gbk.size()), f.begin() + 260),
              Bytes(244 - gbk.size(), 0));
    EXPECT_EQ(BoxText(), "");
    EXPECT_TRUE(session::state.chatText.empty());
}

std::string Repeat(const std::string& piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatMessages,
    ::testing::Values(
        Typed{"Plain", "hello", 0, "A说道: hello", 0},
        Typed{"Whisper", "hi", 2, "A对B说: hi", 8},
        Typed{"MixedChineseAndLatin", "你好ab中文12", 0, "A说道: 你好ab中文12", 0},
        // 101 characters typed; the composed message is cut to its first 100
        // characters, every one of them whole.
        Typed{"LongLatinIsCutByCharacters", Repeat("x", 101), 0, "A说道: " + Repeat("x", 95), 0},
        Typed{"LongChineseIsCutByCharacters", Repeat("中", 101), 0, "A说道: " + Repeat("中", 95), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatInput, TheMessageAfterAWhisperIsPublicAgain) {
    chat::Tou_Click(3);
    EXPECT_EQ(BoxText(), "你对D说: ");
    Type("one");
    Enter();
    chat::TimerChat_Timer();
    Type("two");
    Enter();

    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(TextOf(frames[0]), "A对D说: one");
    EXPECT_EQ(ValueOf(frames[0], 1), 4);
    EXPECT_EQ(TextOf(frames[1]), "A说道: two");
    EXPECT_EQ(ValueOf(frames[1], 1), 0);
}

TEST_F(ChatInput, GuardRefusesASecondMessageWithin800msAndOpensByItsTimer) {
    platform::setTimeScale(20);
    Type("first");
    Enter();
    Type("second");
    Enter();

    EXPECT_EQ(Queued().size(), 1u);
    EXPECT_EQ(BoxText(), "second");  // the refused text stays for another try
    const auto& history = forms::talk->Text1;
    ASSERT_EQ(history.listCount(), 1);
    EXPECT_EQ(history.list(0), "（发送消息太快！）");
    EXPECT_EQ(history.topIndex(), 0);

    ASSERT_TRUE(testsupport::WaitFor([] { return chat::state.chatArmed == -1; }, 30000));
    EXPECT_FALSE(forms::mainForm->TimerChat.enabled());
    Enter();
    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(TextOf(frames[1]), "A说道: second");
}

TEST_F(ChatInput, BlankOrPrefixOnlyBoxSendsNothingButStartsTheGuard) {
    for (const char* typed : {"", "   "}) {
        chat::state.chatArmed = -1;
        Type(typed);
        Enter();
        EXPECT_EQ(chat::state.chatArmed, 0) << '"' << typed << '"';
        EXPECT_EQ(BoxText(), "");
    }
    chat::state.chatArmed = -1;
    chat::Tou_Click(2);
    Enter();
    EXPECT_TRUE(Queued().empty());
    // A guard closed on an empty box adds no notice.
    Enter();
    EXPECT_EQ(forms::talk->Text1.listCount(), 0);
}

TEST_F(ChatInput, WatcherCannotChatWithEnter) {
    session::state.watchMode = -1;
    Type("hello");
    Enter();
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(BoxText(), "hello");
    EXPECT_EQ(chat::state.chatArmed, -1);
}

TEST_F(ChatInput, BackspaceInsideThePrefixRemovesItWholeAndCancelsTheWhisper) {
    chat::Tou_Click(2);
    Type("abc");
    ASSERT_EQ(BoxText(), "你对B说: abc");
    forms::mainForm->Chat.setSelStart(6);  // right after the prefix
    Key(Qt::Key_Backspace);

    EXPECT_EQ(BoxText(), "abc");
    EXPECT_EQ(forms::mainForm->Chat.selStart(), 3);
    EXPECT_EQ(chat::state.whisperPrefix, "");
    EXPECT_EQ(chat::state.whisperSeat, 0);
    Enter();
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(TextOf(Queued()[0]), "A说道: abc");
}

TEST_F(ChatInput, BackspaceAfterThePrefixDeletesOneCharacter) {
    chat::Tou_Click(2);
    Type("abc");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(BoxText(), "你对B说: ab");
    EXPECT_EQ(chat::state.whisperSeat, 8);
}

TEST_F(ChatInput, AnotherAvatarReplacesTheTargetAndKeepsTheText) {
    chat::Tou_Click(2);
    Type("hey");
    chat::Tou_Click(1);
    EXPECT_EQ(BoxText(), "你对C说: hey");
    EXPECT_EQ(forms::mainForm->Chat.selStart(), 9);
    Enter();
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(TextOf(Queued()[0]), "A对C说: hey");
    EXPECT_EQ(ValueOf(Queued()[0], 1), 1);
}

TEST_F(ChatInput, AvatarClickNeedsALiveSessionAnotherSeatAndANickname) {
    session::state.turnRunning = 0;
    chat::Tou_Click(2);
    session::state.turnRunning = -1;
    chat::Tou_Click(0);
    chat::Tou_Click(4);
    session::state.player(3).nick.clear();
    chat::Tou_Click(3);
    EXPECT_EQ(BoxText(), "");
    EXPECT_EQ(chat::state.whisperPrefix, "");
}

TEST_F(ChatInput, AvatarClickOnTheTableWhispers) {
    QTest::mouseClick(forms::mainForm->Tou(2).widget(), Qt::LeftButton);
    EXPECT_EQ(BoxText(), "你对B说: ");
    EXPECT_EQ(chat::state.whisperSeat, 8);
}

TEST_F(ChatInput, HistoryOfMoreThanHundredLinesIsEmptiedAtTheNextKey) {
    auto& history = forms::talk->Text1;
    for (int i = 0; i < 100; ++i) history.addItem("line");
    Type("a");
    EXPECT_EQ(history.listCount(), 100);
    history.addItem("line");
    Type("b");
    EXPECT_EQ(history.listCount(), 0);
    EXPECT_EQ(BoxText(), "ab");
}

}  // namespace
