// The chat history window and the quick-phrase window: the phrases of a GBK
// "chat.ini", the messages and the voice a double click sends, the icons
// that switch and close the lists, and where the windows go in both layouts.
#include <filesystem>
#include <fstream>

#include "chat/chat_windows.h"
#include "input/shortcuts.h"
#include "input/state.h"
#include "model/sound.h"
#include "platform/application.h"
#include "platform/sound_device.h"
#include "tests/chat/chat_fixture.h"

namespace {

using testsupport::ChatFixture;

class ChatWindows : public ChatFixture {
protected:
    void InstallPhrases() {
        std::filesystem::copy_file(std::string(DORVANA_TEST_DATA) + "/chat.ini",
                                   dir.path().toStdString() + "/chat.ini");
    }
    static void DoubleClickRow(platform::ListBox& list, int row) {
        auto* widget = static_cast<QListWidget*>(list.widget());
        const QRect place = widget->visualItemRect(widget->item(row));
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    }
};

TEST_F(ChatWindows, PhrasesComeFromTheGbkFileInTheProgramFolder) {
    InstallPhrases();
    forms::Huifu& w = *forms::huifu;
    EXPECT_EQ(Lines(w.List1), (std::vector<std::string>{"大家好，很高兴认识大家", "快点吧，我等得花儿都谢了"}));
    EXPECT_EQ(Lines(w.List2), (std::vector<std::string>{"你好", "快点啊", "再见了"}));
    EXPECT_EQ(w.List1.toolTipText(), "双击后发送你想说的话");
    EXPECT_EQ(w.List2.fontName(), "华文新魏");
}

TEST_F(ChatWindows, CountsThatAreNoNumberOrDoNotFitGiveEmptyLists) {
    std::ofstream(dir.path().toStdString() + "/chat.ini")
        << "[Phrase1]\nnum=lots\n1=a\n[Phrase2]\nnum=99999\n1=b\n";
    EXPECT_EQ(forms::huifu->List1.listCount(), 0);
    EXPECT_EQ(forms::huifu->List2.listCount(), 0);
}

// A count larger than the phrases the section holds lists only those: a
// 52 MB file or a count of 30,000 cannot flood the window.
TEST_F(ChatWindows, ACountBeyondThePhrasesInTheSectionListsOnlyThoseThere) {
    std::ofstream(dir.path().toStdString() + "/chat.ini")
        << "[Phrase1]\nnum=30000\n1=a\n2=b\n[Phrase2]\nnum=2\n1=c\n; a note\n\n2=d\n[Other]\n3=e\n";
    EXPECT_EQ(Lines(forms::huifu->List1), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Lines(forms::huifu->List2), (std::vector<std::string>{"c", "d"}));
}

TEST_F(ChatWindows, MissingFileLeavesBothListsEmptyAndTheVoiceListSendsNothing) {
    forms::Huifu& w = *forms::huifu;
    EXPECT_EQ(w.List1.listCount(), 0);
    EXPECT_EQ(w.List2.listCount(), 0);
    chat::huifu_List2_DblClick();
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ChatWindows, PlainPhraseIsSentAndWhateverWasTypedIsDropped) {
    InstallPhrases();
    chat::imgword1_Click();
    Type("typed");
    DoubleClickRow(forms::huifu->List1, 0);

    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(TextOf(frames[0]), "A说道: 大家好，很高兴认识大家");
    EXPECT_EQ(testsupport::Hex(frames[0], 8, 8), "00 00 00 00 00 00 00 00");
    EXPECT_EQ(BoxText(), "");
    EXPECT_FALSE(forms::huifu->visible());
}

TEST_F(ChatWindows, WatcherSendsNoPhrase) {
    InstallPhrases();
    auto rec = platform::installSoundRecorder();
    model::InitSound();
    session::state.watchMode = -1;
    forms::huifu->List1.setListIndex(0);
    forms::huifu->List2.setListIndex(0);
    chat::huifu_List1_DblClick();
    chat::huifu_List2_DblClick();
    EXPECT_TRUE(Queued().empty());
    for (const auto& call : rec->calls) EXPECT_NE(call.substr(0, 6), "create") << call;
    platform::setSoundDeviceFactory({});
}

TEST_F(ChatWindows, PhraseWithTheWhisperPrefixInTheBoxIsWhispered) {
    InstallPhrases();
    chat::Tou_Click(2);
    Type("ignored");
    forms::huifu->List1.setListIndex(1);
    chat::huifu_List1_DblClick();

    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(TextOf(frames[0]), "A对B说: 快点吧，我等得花儿都谢了");
    EXPECT_EQ(ValueOf(frames[0], 1), 8);
    EXPECT_EQ(chat::state.whisperPrefix, "");
}

TEST_F(ChatWindows, VoicePhraseCarriesItsNumberAndPlaysItsVoiceAfterTheSend) {
    InstallPhrases();
    auto rec = platform::installSoundRecorder();
    model::InitSound();
    const std::string root = dir.path().toStdString();
    model::state.sound.voiceDir = root + "/mj/";
    session::PlayerInfo& me = session::state.player(0);
    me.voiceA = "27";
    me.voiceB = "q";
    me.sex = 0;
    me.voiceDigit = 2;

    chat::imgword2_Click();
    DoubleClickRow(forms::huifu->List2, 1);

    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(TextOf(frames[0]), "A说道: 快点啊");
    EXPECT_EQ(ValueOf(frames[0], 0), 1);
    EXPECT_EQ(ValueOf(frames[0], 1), 0);
    EXPECT_EQ(ValueOf(frames[0], 2), 97);
    EXPECT_EQ(ValueOf(frames[0], 3), 2);
    const std::string voice = root + "/mj/v27q02a2.wav";
    EXPECT_NE(std::find(rec->calls.begin(), rec->calls.end(), "create " + voice), rec->calls.end());
    EXPECT_FALSE(forms::huifu->visible());
    platform::setSoundDeviceFactory({});
}

TEST_F(ChatWindows, VoiceTextsThatLeadOutOfTheVoiceFolderPlayNothing) {
    InstallPhrases();
    auto rec = platform::installSoundRecorder();
    model::InitSound();
    model::state.sound.voiceDir = dir.path().toStdString() + "/mj/";
    session::state.player(0).voiceA = "00";
    session::state.player(0).voiceB = "/../../x";
    forms::huifu->List2.setListIndex(0);
    chat::huifu_List2_DblClick();
    ASSERT_EQ(Queued().size(), 1u);  // the phrase still goes out
    for (const auto& call : rec->calls) EXPECT_EQ(call.find("x"), std::string::npos) << call;
    platform::setSoundDeviceFactory({});
}

TEST_F(ChatWindows, PhraseIconsOpenSwitchAndClose) {
    forms::talk->show();
    chat::imgword1_Click();
    forms::Huifu& w = *forms::huifu;
    EXPECT_FALSE(forms::talk->visible());
    EXPECT_TRUE(w.visible());
    EXPECT_TRUE(w.topmost());
    EXPECT_TRUE(w.List1.visible());
    EXPECT_FALSE(w.List2.visible());

    chat::imgword2_Click();  // switches to the voice phrases, stays open
    EXPECT_TRUE(w.visible());
    EXPECT_FALSE(w.List1.visible());
    EXPECT_TRUE(w.List2.visible());

    chat::imgword2_Click();  // the same list again closes
    EXPECT_FALSE(w.visible());

    QTest::mouseClick(forms::mainForm->imgword1.widget(), Qt::LeftButton);
    EXPECT_TRUE(w.visible());
    QTest::mouseClick(w.Label1.widget(), Qt::LeftButton);
    EXPECT_FALSE(w.visible());
}

TEST_F(ChatWindows, ChatLabelTogglesTheHistoryAndAltThenCClosesItFromItsList) {
    QTest::mouseClick(forms::mainForm->Lbchat.widget(), Qt::LeftButton);
    forms::Talk& talk = *forms::talk;
    EXPECT_TRUE(talk.visible());
    EXPECT_TRUE(talk.topmost());
    EXPECT_EQ(talk.alpha(), 200);
    chat::Lbchat_Click();
    EXPECT_FALSE(talk.visible());

    chat::Lbchat_Click();
    QWidget* list = talk.Text1.widget();
    QTest::keyClick(list, Qt::Key_Alt);
    QTest::keyClick(list, Qt::Key_X);  // any other key clears the pair
    QTest::keyClick(list, Qt::Key_C);
    EXPECT_TRUE(talk.visible());
    QTest::keyClick(list, Qt::Key_Alt);
    EXPECT_FALSE(talk.visible());
    EXPECT_EQ(input::state.altKey(0), 0);
    EXPECT_EQ(input::state.altKey(1), 0);
}

TEST_F(ChatWindows, TheTableAndTheHistoryListShareOneAltThenCPair) {
    forms::Talk& talk = *forms::talk;
    // Alt on the table, C on the list: the pair is complete and closes the list.
    chat::Lbchat_Click();
    int16_t alt = 18;
    input::Pic1_KeyDown(alt, 0);
    QTest::keyClick(talk.Text1.widget(), Qt::Key_C);
    EXPECT_FALSE(talk.visible());
    // Alt on the list, C on the table: the table opens it again.
    QTest::keyClick(talk.Text1.widget(), Qt::Key_Alt);
    int16_t c = 67;
    input::Pic1_KeyDown(c, 0);
    EXPECT_TRUE(talk.visible());
    EXPECT_EQ(input::state.altKey(0), 0);
    EXPECT_EQ(input::state.altKey(1), 0);
}

struct Placement {
    const char* name;
    float scale;
};

class ChatWindowPlace : public ChatWindows, public ::testing::WithParamInterface<Placement> {};

TEST_P(ChatWindowPlace, BothWindowsGoToTheSamePlace) {
    model::state.table.scaleX = model::state.table.scaleY = GetParam().scale;
    forms::MainForm& f = *forms::mainForm;
    f.move(1500, 750);
    const float left = GetParam().scale < 1 ? f.Pic1.left() + 1500 + 0.22f * f.width()
                                            : f.Pic1.left() + 1500 + 0.3f * f.Pic1.width();
    const float top = GetParam().scale < 1 ? f.Pic1.top() + 750 + 0.6f * f.height()
                                           : f.Pic1.top() + 750 + 0.66f * f.Pic1.height();
    chat::Lbchat_Click();
    EXPECT_FLOAT_EQ(forms::talk->left(), left);
    EXPECT_FLOAT_EQ(forms::talk->top(), top);
    chat::imgword1_Click();
    EXPECT_FLOAT_EQ(forms::huifu->left(), left);
    EXPECT_FLOAT_EQ(forms::huifu->top(), top);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ChatWindowPlace,
                         ::testing::Values(Placement{"Full", 1.0f}, Placement{"Small", 0.78125f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
