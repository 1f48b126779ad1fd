// The people at the table over a scripted server: players arriving and
// seated by their seat fields, ready marks, voices, a player leaving, and
// the table closed with the client handed back to the hall.
#include <gtest/gtest.h>

#include <string>

#include "dispatch/state.h"
#include "layout/state.h"
#include "model/image_resource.h"
#include "platform/date_time.h"
#include "platform/gbk.h"
#include "resources/forms/frm_other_exit.h"
#include "session/leave_table.h"
#include "tests/dispatch/table_fixture.h"
#include "video/relay.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;

struct Record {
    std::string account;
    std::string nick;
    std::string avatar = "m1";
    uint8_t sex = 0;
    uint64_t coins = 1000;
    bool ready = false;
    std::string tag = "";
    std::string title = "";
};

Bytes PlayerInfoFrame(uint8_t seatField, const Record& p, uint8_t userId = 0) {
    FrameBuilder f(MSG_PLAYER_INFO);
    f.seat(seatField).text(16, p.nick).text(48, p.avatar).at(64, {p.sex}).text(112, p.title).text(168, p.account);
    Bytes coins;
    for (int i = 0; i < 8; ++i) coins.push_back(static_cast<uint8_t>(p.coins >> (8 * i)));
    f.at(96, coins).text(184, p.tag).at(208, {static_cast<uint8_t>(p.ready)}).at(226, {userId});
    return f;
}

Bytes NameFrame(int type, const std::string& name, int value3 = 0) {
    return FrameBuilder(type).value(3, value3).text(16, name);
}

int Taken(const platform::Array<int16_t, 0, 5>& taken) {
    int n = 0;
    for (int i = 0; i <= 5; ++i) n += taken(i) != 0;
    return n;
}

class Seating : public testsupport::TableFixture {
protected:
    // No one seated yet: the own login name is known from the command line.
    void EmptyTable() {
        session::state.otherPlayers = 0;
        for (int16_t r = 0; r <= 3; ++r) {
            model::state.table.custom(r).name = r == 0 ? "me" : "";
            session::state.player(r) = session::PlayerInfo{};
            forms::mainForm->Nid(r).setCaption("");
            forms::mainForm->Cash(r).setCaption("");
            forms::mainForm->Level(r).setCaption("");
        }
    }
};

TEST_F(Seating, FourPlayersArriveGetReadyMarksAndVoices) {
    testsupport::RecordingHall hall;
    EmptyTable();
    session::state.btnDone(2) = true;
    Play({PlayerInfoFrame(15, {"me", "我", "w2", 0, 1500, true, "VIP", "新手"}),
          PlayerInfoFrame(0, {"anna", "A", "m10", 0}), PlayerInfoFrame(0, {"bert", "B", "w10", 1, 800, true}),
          PlayerInfoFrame(0, {"carl", "C", "m11", 1})});
    forms::MainForm& f = *forms::mainForm;
    EXPECT_EQ(f.Nid(0).caption(), "[VIP] 我");
    EXPECT_EQ(f.Cash(0).caption(), "1500金币");
    EXPECT_EQ(f.Level(0).caption(), "新手");
    EXPECT_EQ(f.Tou(0).pictureId(), "402");
    EXPECT_FALSE(session::state.btnDone(2));
    const char* names[4] = {"me", "anna", "bert", "carl"};
    const char* avatars[4] = {"402", "200", "410", "191"};
    for (int16_t r = 0; r <= 3; ++r) {
        EXPECT_EQ(model::state.table.custom(r).name, names[r]) << r;
        EXPECT_EQ(f.Tou(r).pictureId(), avatars[r]) << r;
        EXPECT_EQ(forms::scoreForm->ID(r).caption(), session::state.player(r).nick) << r;
        EXPECT_EQ(forms::heroForm->Tou(r).pictureId(), avatars[r]) << r;
    }
    EXPECT_EQ(f.Nid(1).caption(), "[] A") << "an empty tag still shows its brackets";
    EXPECT_TRUE(f.OK(0).visible());
    EXPECT_FALSE(f.OK(1).visible());
    EXPECT_TRUE(f.OK(2).visible());
    EXPECT_EQ(session::state.otherPlayers, 3);
    // The third arrival filled the table: the client comes up, the hall goes
    // down and the table waits for the first hand.
    EXPECT_EQ(session::state.readySent, -1);
    EXPECT_EQ(SysLine(0), "游戏将在15秒内开始");
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log[0], "minimise");

    // A record of a player already seated changes nothing.
    Play(PlayerInfoFrame(0, {"bert", "Bx", "m2", 1}));
    EXPECT_EQ(session::state.player(2).nick, "B");
    EXPECT_EQ(session::state.otherPlayers, 3);

    // The game starts: four seated records by mask, the own one only counted;
    // the fourth draws the seat wind and gives every player a voice.
    layout::state.gameStartSeen = -1;
    dispatch::state.seatMsgCount = 0;
    session::state.btnDone(5) = session::state.btnDone(6) = true;
    Play({PlayerInfoFrame(MaskOf(0), {"me", "ignored", "m5", 1}), PlayerInfoFrame(MaskOf(1), {"anna", "A", "m10", 0}),
          PlayerInfoFrame(MaskOf(2), {"bert", "B", "w10", 1}), PlayerInfoFrame(MaskOf(3), {"carl", "C", "m11", 1})});
    EXPECT_EQ(session::state.player(0).nick, "我") << "the own seated record is never decoded";
    EXPECT_EQ(layout::state.gameStartSeen, 0);
    EXPECT_EQ(dispatch::state.seatMsgCount, 5);
    EXPECT_FALSE(session::state.btnDone(5));
    EXPECT_FALSE(session::state.btnDone(6));
    EXPECT_EQ(Taken(dispatch::state.femaleVoiceTaken), 2);
    EXPECT_EQ(Taken(dispatch::state.maleVoiceTaken), 2);
    for (int16_t r = 0; r <= 3; ++r) {
        const session::PlayerInfo& p = session::state.player(r);
        EXPECT_EQ(p.voiceA, "00") << r;
        EXPECT_EQ(p.voiceDigit, p.sex == 0 ? 2 : 3) << r;
        EXPECT_EQ(dispatch::state.voiceSet(r), p.voiceB) << r;
    }
    dispatch::state.voiceSet(3) = "kept";
    Play(PlayerInfoFrame(MaskOf(3), {"carl", "C", "m11", 1}));
    EXPECT_EQ(dispatch::state.voiceSet(3), "kept") << "a fifth record assigns no voice";
}

TEST_F(Seating, WatcherKeepsThreeFramesAndSeatsTheTableWithTheFourth) {
    EmptyTable();
    session::state.watchMode = -1;
    session::state.player(0).userId = 3;  // the watched player, from the command line
    model::state.table.custom(0) = model::SeatHand{};
    Play({PlayerInfoFrame(1, {"anna", "A"}, 1), PlayerInfoFrame(2, {"bert", "B"}, 2),
          PlayerInfoFrame(4, {"carl", "C"}, 3)});
    for (int16_t r = 0; r <= 3; ++r) EXPECT_EQ(forms::mainForm->Nid(r).caption(), "") << "only kept";
    Play(PlayerInfoFrame(8, {"dora", "D"}, 4));
    // The watched player (mask 4) sits at the bottom; the others by mask.
    EXPECT_EQ(model::state.table.custom(0).name, "carl");
    EXPECT_EQ(model::state.table.custom(1).name, "bert");
    EXPECT_EQ(model::state.table.custom(2).name, "anna");
    EXPECT_EQ(model::state.table.custom(3).name, "dora");
    EXPECT_EQ(forms::mainForm->Nid(3).caption(), "[] D");
    EXPECT_EQ(forms::scoreForm->ID(3).caption(), "D") << "the fourth frame is then carried out";
    // A fifth frame finds no free place to be kept in.
    Play(PlayerInfoFrame(8, {"eve", "E"}, 5));
    EXPECT_EQ(model::state.table.custom(3).name, "dora");
}

TEST_F(Seating, RecordsThatNameNoPlaceAreIgnored) {
    // Every place is taken by others; a newcomer and a bad seat field leave
    // the own seat as it is.
    const session::PlayerInfo own = session::state.player(0);
    Play({PlayerInfoFrame(0, {"dora", "D"}), PlayerInfoFrame(3, {"eve", "E"}), PlayerInfoFrame(12, {"fay", "F"})});
    EXPECT_EQ(model::state.table.custom(0).name, "me");
    EXPECT_EQ(session::state.player(0).nick, own.nick);
    EXPECT_EQ(forms::mainForm->Nid(0).caption(), "[] 我");
    EXPECT_EQ(session::state.otherPlayers, 3);
    for (int16_t r = 1; r <= 3; ++r) EXPECT_NE(model::state.table.custom(r).name, "dora");
}

TEST_F(Seating, FirstNewcomerTakesTheLeftSeatWhileNoOtherIsCounted) {
    session::state.otherPlayers = 0;
    Play(PlayerInfoFrame(0, {"dora", "D"}));
    EXPECT_EQ(model::state.table.custom(1).name, "dora");
    EXPECT_EQ(forms::mainForm->Nid(1).caption(), "[] D");
    EXPECT_EQ(session::state.otherPlayers, 1);
}

TEST_F(Seating, VoicesNeverRepeatWhileVariantsAreFree) {
    const struct {
        const char* what;
        uint8_t sexes[4];
        int female, male;
    } cases[] = {
        {"four women", {0, 0, 0, 0}, 4, 0},
        {"two men", {1, 2, 1, 0}, 1, 2},
        {"four men", {1, 1, 1, 1}, 0, 4},
    };
    for (const auto& c : cases)
        for (int round = 0; round < 25; ++round) {
            for (int i = 0; i <= 3; ++i) {
                session::state.player(i).sex = c.sexes[i];
                session::state.player(i).voiceA = "xx";
                session::state.player(i).voiceB = "yy";
            }
            dispatch::AssignVoices();
            EXPECT_EQ(Taken(dispatch::state.femaleVoiceTaken), c.female) << c.what;
            EXPECT_EQ(Taken(dispatch::state.maleVoiceTaken), c.male) << c.what;
            for (int i = 0; i <= 3; ++i) {
                const session::PlayerInfo& p = session::state.player(i);
                if (p.sex > 1) {
                    EXPECT_EQ(p.voiceA, "xx") << "sex 2 keeps its voice texts";
                    EXPECT_EQ(p.voiceB, "yy");
                    EXPECT_EQ(p.voiceDigit, 3);
                }
                EXPECT_EQ(dispatch::state.voiceSet(i), p.voiceB);
            }
        }
}

TEST_F(Seating, PlayerLeavingEmptiesTheSeatAndNamesTheTime) {
    session::state.readySent = -1;
    session::state.readyCountOn = true;
    session::state.player(2).tag = "T";
    forms::mainForm->OK(2).setVisible(true);
    model::LoadResPicture(forms::mainForm->Tou(2), "191");
    forms::mainForm->Sysmsg(1).addItem("line one");
    platform::setNow(platform::DateTime{2026, 12, 12, 14, 3, 9});
    Play(NameFrame(MSG_PLAYER_LEFT, "top"));
    platform::setNow(std::nullopt);
    forms::MainForm& f = *forms::mainForm;
    EXPECT_EQ(f.Nid(2).caption(), "");
    EXPECT_EQ(f.Cash(2).caption(), "");
    EXPECT_EQ(f.Level(2).caption(), "");
    EXPECT_FALSE(f.Tou(2).hasPicture());
    EXPECT_FALSE(f.OK(2).visible());
    EXPECT_EQ(model::state.table.custom(2).name, "");
    EXPECT_EQ(session::state.player(2).nick, "");
    EXPECT_EQ(session::state.player(2).coins, 0);
    EXPECT_EQ(session::state.player(2).tag, "T") << "the tag stays";
    EXPECT_EQ(session::state.otherPlayers, 2);
    EXPECT_EQ(session::state.readySent, 0);
    EXPECT_FALSE(session::state.readyCountOn);
    EXPECT_EQ(SysLine(0), "B退出了游戏 14:3:9");
    EXPECT_EQ(SysLine(1), "line one");
    EXPECT_EQ(f.Nid(1).caption(), "[] A");

    // The next newcomer takes the free seat and fills the table again.
    testsupport::RecordingHall hall;
    Play(PlayerInfoFrame(0, {"dora", "D"}));
    EXPECT_EQ(model::state.table.custom(2).name, "dora");
    EXPECT_EQ(session::state.otherPlayers, 3);
}

TEST_F(Seating, LeaverNamesThatMatchNoSeat) {
    session::state.readyCountOn = true;
    Play(NameFrame(MSG_PLAYER_LEFT, "nobody"));
    EXPECT_FALSE(session::state.readyCountOn);
    EXPECT_EQ(session::state.otherPlayers, 3);

    // An empty name matches nobody, not even an own seat without a name.
    model::state.table.custom(0).name = "";
    model::state.table.custom(3).name = "";
    EXPECT_FALSE(EndsProgram([&] { Play(NameFrame(MSG_PLAYER_LEFT, "")); }));
    EXPECT_EQ(session::state.otherPlayers, 3);
    EXPECT_EQ(forms::mainForm->Nid(3).caption(), "[] C");
}

TEST_F(Seating, OwnNameLeavingEndsTheClientAtOnceWithTheHallBack) {
    testsupport::RecordingHall hall;
    dispatch::state.inGame = -1;
    EXPECT_TRUE(EndsProgram([&] { Play(NameFrame(MSG_PLAYER_LEFT, "me")); }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Sent(MSG_CONTINUE).empty()) << "no leave frame";
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log, std::vector<std::string>{"restore"}) << "the seating had minimised it";
}

TEST_F(Seating, WatcherEndsWhenAnyPlayerLeaves) {
    session::state.watchMode = -1;
    EXPECT_TRUE(EndsProgram([&] { Play(NameFrame(MSG_PLAYER_LEFT, "left")); }));
    EXPECT_EQ(forms::mainForm->Nid(1).caption(), "") << "the seat is emptied first";
    EXPECT_EQ(boxes, std::vector<std::string>{": 有用户退出，旁观结束！"});
}

TEST_F(Seating, TableClosedShowsTheServerTextLeavesAndHandsBackToTheHall) {
    testsupport::RecordingHall hall;
    for (int r = 0; r <= 3; ++r) model::LoadResPicture(forms::mainForm->Tou(r), "191");
    session::state.linkWatchOn = true;
    session::state.readyCountOn = true;
    session::state.juNum = 3;
    dispatch::state.inGame = -1;
    Play(FrameBuilder(MSG_TABLE_CLOSED).at(16, {'o', 'k', 0xD6, 0xD0, 0}));
    EXPECT_EQ(forms::frmOtherExit->Label1.caption(), "ok中");
    EXPECT_TRUE(forms::frmOtherExit->visible());
    EXPECT_TRUE(forms::frmOtherExit->topmost());
    for (int r = 0; r <= 3; ++r) EXPECT_FALSE(forms::mainForm->Tou(r).hasPicture()) << r;
    EXPECT_EQ(forms::mainForm->Nid(1).caption(), "[] A") << "the labels stay";
    EXPECT_EQ(session::state.lossHandled, -1);
    EXPECT_EQ(dispatch::state.inGame, 0);
    EXPECT_FALSE(session::state.linkWatchOn);
    EXPECT_FALSE(session::state.readyCountOn);
    const std::vector<Bytes> leave = Sent(MSG_CONTINUE, 1);
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0][6], ownMask);
    EXPECT_EQ(leave[0][15], 0);

    // The dialog's return button: the table session ends and the hall comes back.
    session::frmOtherExit_imgOK_Click();
    EXPECT_TRUE(server.waitForClientGone());
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log.back(), "restore");
    EXPECT_EQ(forms::mainForm->windowState(), platform::vbMinimized);
    EXPECT_EQ(session::state.juNum, 0);
    EXPECT_FALSE(forms::frmOtherExit.loaded());
}

TEST_F(Seating, TableClosedTextStopsAfterItsField) {
    Play(FrameBuilder(MSG_TABLE_CLOSED).text(16, std::string(200, 'x')).at(216, {'Z'}));
    EXPECT_EQ(forms::frmOtherExit->Label1.caption(), std::string(200, 'x'));
}

TEST_F(Seating, ReadyMarks) {
    forms::MainForm& f = *forms::mainForm;
    Play(NameFrame(MSG_PLAYER_READY, "me", 1));
    EXPECT_TRUE(f.OK(0).visible());
    Play(NameFrame(MSG_PLAYER_READY, "left", 0));
    EXPECT_FALSE(f.OK(1).visible()) << "only value 1 marks";
    f.Nid(3).setCaption("");
    Play(NameFrame(MSG_PLAYER_READY, "right", 1));
    EXPECT_FALSE(f.OK(3).visible()) << "a seat without a name label takes no mark";
    f.Nid(3).setCaption("[] C");

    // Before the first hand the three marks only show.
    session::state.readySent = 0;
    Play({NameFrame(MSG_PLAYER_READY, "left", 1), NameFrame(MSG_PLAYER_READY, "top", 1),
          NameFrame(MSG_PLAYER_READY, "right", 1)});
    EXPECT_TRUE(f.OK(1).visible() && f.OK(2).visible() && f.OK(3).visible());
    EXPECT_EQ(session::state.readySent, 0);

    // During a later hand the mark that completes them clears the table.
    session::state.handStarted = 1;
    dispatch::state.seatMsgCount = 3;
    Play(NameFrame(MSG_PLAYER_READY, "top", 1));
    EXPECT_EQ(session::state.readySent, -1);
    EXPECT_EQ(f.AnNiu(2).pictureId(), model::state.pictures.picButton(6));
    EXPECT_EQ(dispatch::state.seatMsgCount, 0);
}

}  // namespace
