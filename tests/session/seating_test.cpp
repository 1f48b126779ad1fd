// The player-information frame decoded into a player record, and a
// watcher's table seated from the four stored frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dispatch/state.h"
#include "model/state.h"
#include "platform/gbk.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/seating.h"
#include "session/state.h"
#include "tests/support/frame_builder.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace session;
using testsupport::FrameBuilder;

FrameBytes ToFrame(const testsupport::Bytes& bytes) {
    FrameBytes f{};
    std::memcpy(f.data(), bytes.data(), f.size());
    return f;
}

uint8_t Byte(uint64_t v, int i) { return static_cast<uint8_t>(v >> (8 * i)); }

testsupport::Bytes Le64(uint64_t v) {
    testsupport::Bytes b;
    for (int i = 0; i < 8; ++i) b.push_back(Byte(v, i));
    return b;
}
testsupport::Bytes Le32(uint32_t v) {
    testsupport::Bytes b;
    for (int i = 0; i < 4; ++i) b.push_back(Byte(v, i));
    return b;
}

// A whole record as the server fills it.
FrameBuilder FullRecord() {
    FrameBuilder b(MSG_PLAYER_INFO);
    b.seat(0x0F)
        .text(16, "雀友小王")
        .text(48, "w3")
        .at(64, {1})
        .text(72, "杭州")
        .at(80, Le64(1234))
        .at(88, Le64(99))
        .at(96, Le64(12800))
        .at(104, Le64(7))
        .text(112, "雀圣")
        .at(128, Le64(111))
        .at(136, Le64(222))
        .at(144, Le64(333))
        .at(152, Le32(10))
        .at(156, Le32(2))
        .at(160, Le32(6))
        .at(164, Le32(4))
        .text(168, "wang01")
        .text(184, "会员")
        .at(208, {1})
        .text(210, "hz")
        .text(218, "b")
        .at(226, Le64(40001));
    return b;
}

TEST(DecodePlayerInfo, FillsEveryFieldOfAWholeRecord) {
    PlayerInfo p;
    p.voiceDigit = 3;
    p.viewFlag = -1;
    DecodePlayerInfo(p, ToFrame(FullRecord()));
    EXPECT_EQ(p.nick, "雀友小王");
    EXPECT_EQ(p.avatar, "w3");
    EXPECT_EQ(p.sex, 1);
    EXPECT_EQ(p.location, "杭州");
    EXPECT_EQ(p.points, 1234);
    EXPECT_EQ(p.credit, 99);
    EXPECT_EQ(p.coins, 12800);
    EXPECT_EQ(p.bars, 7);
    EXPECT_EQ(p.title, "雀圣");
    EXPECT_EQ(p.amountA, 222);
    EXPECT_EQ(p.amountB, 222);
    EXPECT_EQ(p.amountC, 333);
    EXPECT_EQ(p.logins, 10);
    EXPECT_EQ(p.drops, 2);
    EXPECT_EQ(p.wins, 6);
    EXPECT_EQ(p.losses, 4);
    EXPECT_EQ(p.account, "wang01");
    EXPECT_EQ(p.tag, "会员");
    EXPECT_EQ(p.voiceA, "hz");
    EXPECT_EQ(p.voiceB, "b");
    EXPECT_EQ(p.userId, 40001);
    // Set by others, never by the decoding.
    EXPECT_EQ(p.voiceDigit, 3);
    EXPECT_EQ(p.viewFlag, -1);
}

TEST(DecodePlayerInfo, ReadsTheRawFrameOfTheReceivePumpAsWell) {
    platform::Array<uint8_t, 0, 271> raw;
    const auto bytes = FullRecord().bytes();
    for (int i = 0; i < 272; ++i) raw(i) = bytes[static_cast<std::size_t>(i)];
    PlayerInfo p;
    DecodePlayerInfo(p, raw);
    EXPECT_EQ(p.nick, "雀友小王");
    EXPECT_EQ(p.userId, 40001);
}

TEST(DecodePlayerInfo, TextsStopAtTheirFieldsEnd) {
    // 32 single-byte characters with no zero byte: all 32, nothing of the avatar.
    PlayerInfo p;
    DecodePlayerInfo(p, ToFrame(FrameBuilder(MSG_PLAYER_INFO).text(16, std::string(32, 'a')).text(48, "m2")));
    EXPECT_EQ(p.nick, std::string(32, 'a'));
    EXPECT_EQ(p.avatar, "m2");

    // A lead byte in the field's last byte stands alone; it does not take
    // the avatar's first byte with it.
    p = PlayerInfo{};
    DecodePlayerInfo(p, ToFrame(FrameBuilder(MSG_PLAYER_INFO).text(16, std::string(31, 'b')).at(47, {0xC4}).text(48, "m2")));
    ASSERT_EQ(p.nick.substr(0, 31), std::string(31, 'b'));
    EXPECT_EQ(platform::characterCount(p.nick), 32u);
    EXPECT_EQ(p.avatar, "m2");

    // Full pair fields end at their last pair; the next field is not read.
    p = PlayerInfo{};
    DecodePlayerInfo(p, ToFrame(FrameBuilder(MSG_PLAYER_INFO).text(72, "浙江杭州").at(80, Le64(5))));
    EXPECT_EQ(p.location, "浙江杭州");
    EXPECT_EQ(p.points, 5);
}

TEST(DecodePlayerInfo, AnEmptyAvatarIsM1AndOldTextsGo) {
    PlayerInfo p;
    p.nick = "old";
    p.tag = "old";
    p.avatar = "w9";
    DecodePlayerInfo(p, ToFrame(FrameBuilder(MSG_PLAYER_INFO)));
    EXPECT_EQ(p.avatar, "m1");
    EXPECT_EQ(p.nick, "");
    EXPECT_EQ(p.tag, "");
}

TEST(DecodePlayerInfo, LargeNumbersNeverStopTheDecoding) {
    // Eight FF bytes are 2^64 as a double; counts with their top bit set
    // are read within their 32 bits, and the fields after them still come.
    PlayerInfo p;
    p.tag = "old";
    auto b = FrameBuilder(MSG_PLAYER_INFO)
                 .at(96, Le64(~0ull))
                 .at(152, Le32(0x80000000u))
                 .at(156, Le32(0xFFFFFFFFu))
                 .at(160, Le32(0x7FFFFFFFu))
                 .text(184, "标签")
                 .text(210, "sh")
                 .at(226, Le64(~0ull));
    DecodePlayerInfo(p, ToFrame(b));
    EXPECT_EQ(p.coins, 18446744073709551616.0);
    EXPECT_EQ(p.logins, INT32_MIN);
    EXPECT_EQ(p.drops, -1);
    EXPECT_EQ(p.wins, INT32_MAX);
    EXPECT_EQ(p.tag, "标签");
    EXPECT_EQ(p.voiceA, "sh");
    EXPECT_EQ(p.userId, 18446744073709551616.0);
}

TEST(AvatarIndex, MenAndWomenOneToTenEveryOtherCodeZero) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"m1", 0}, {"m5", 4}, {"m7", 6},  {"m10", 9}, {"w1", 10}, {"w3", 12}, {"w10", 19},
        {"m11", 0}, {"w11", 0}, {"m0", 0}, {"w0", 0}, {"", 0},   {"m", 0},   {"x3", 0},
        {"mA", 0},  {"w1x", 0}, {"m100", 0}, {"M1", 0},
    };
    for (const auto& [code, index] : cases) EXPECT_EQ(AvatarIndex(code), index) << code;
}

TEST(CoinsText, WholeAmountsHaveNoPoint) {
    EXPECT_EQ(CoinsText(0), "0");
    EXPECT_EQ(CoinsText(12800), "12800");
    EXPECT_EQ(CoinsText(-350), "-350");
    EXPECT_EQ(CoinsText(2.5), "2.5");
    EXPECT_EQ(CoinsText(18446744073709551616.0), "1.84467440737096E+19");
}

// A watcher's table: four stored frames, masks 1, 2, 4, 8, the watched
// player (user id 3) at mask 4.
class SeatPlayersTest : public testsupport::SessionFixture {
protected:
    void TearDown() override {
        // The boards this test touched go with the test, not at exit.
        forms::scoreForm.reset();
        forms::heroForm.reset();
        SessionFixture::TearDown();
    }
    void Store(int slot, uint8_t mask, const std::string& account, const std::string& avatar, double userId) {
        state.playerFrames(slot) = ToFrame(FrameBuilder(MSG_PLAYER_INFO)
                                               .seat(static_cast<uint8_t>(mask | 0x30))
                                               .text(16, "昵称" + account)
                                               .text(48, avatar)
                                               .at(96, Le64(static_cast<uint64_t>(1000 + slot)))
                                               .text(112, "头衔")
                                               .text(168, account)
                                               .text(184, "T")
                                               .at(226, Le64(static_cast<uint64_t>(userId))));
    }
    void StoreTable() {
        Store(0, 1, "north", "m1", 1);
        Store(1, 2, "west", "w2", 2);
        Store(2, 4, "south", "m3", 3);
        Store(3, 8, "east", "w10", 4);
        state.player(0).userId = 3;
    }
    model::SeatHand& Seat(int r) { return model::state.table.custom(r); }
};

TEST_F(SeatPlayersTest, TheWatchedPlayerSitsAtTheBottomAndTheOthersByMask) {
    StoreTable();
    SeatPlayers();
    const std::vector<std::pair<int, std::string>> expected = {{4, "south"}, {2, "west"}, {1, "north"}, {8, "east"}};
    for (int r = 0; r <= 3; ++r) {
        EXPECT_EQ(Seat(r).seatMask, expected[r].first) << r;
        EXPECT_EQ(Seat(r).name, expected[r].second) << r;
        EXPECT_EQ(state.player(r).account, expected[r].second) << r;
    }
    // The stored frames keep only the mask bits of their seat byte.
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(state.playerFrames(k)[6] & 0xF0, 0);

    forms::MainForm& f = *forms::mainForm;
    EXPECT_EQ(f.Nid(1).caption(), "[T] 昵称west");
    EXPECT_EQ(f.Cash(0).caption(), "1002金币");
    EXPECT_EQ(f.Level(3).caption(), "头衔");
    const auto& avatars = model::state.pictures.picAvatar;
    EXPECT_EQ(f.Tou(0).pictureId(), avatars(2));   // m3
    EXPECT_EQ(f.Tou(1).pictureId(), avatars(11));  // w2
    EXPECT_EQ(f.Tou(3).pictureId(), avatars(19));  // w10
    EXPECT_EQ(forms::scoreForm->ID(2).caption(), "昵称north");
    EXPECT_EQ(forms::heroForm->ID(3).caption(), "昵称east");
    EXPECT_EQ(forms::scoreForm->Tou(1).pictureId(), avatars(11));
    EXPECT_EQ(forms::heroForm->Tou(0).pictureId(), avatars(2));
    EXPECT_FALSE(forms::scoreForm->visible());
    // The compass of the watched seat's wind.
    EXPECT_TRUE(f.ZhiNan.visible());
}

TEST_F(SeatPlayersTest, TheSnapshotsDealerIsMarkedAndTheWallCut) {
    struct Case {
        uint8_t dealer;
        int d0, d1;
        int dealerSeat, point, first;
    };
    // Dealer at relative seat 2 (mask 1), dice 3 and 4: front 14, back 12.
    // Dice a broken snapshot might carry still give a place on the wall.
    const std::vector<Case> cases = {{1, 3, 4, 2, 14, 12}, {4, 1, 1, 0, 4, 2}, {8, 20, 0, 3, 40, 38}, {2, 40, 0, 1, 12, 10}, {4, 15, 0, 0, 106, 104}};
    for (const Case& c : cases) {
        for (int r = 0; r <= 3; ++r) Seat(r) = model::SeatHand{};
        StoreTable();
        state.snapDealer = c.dealer;
        state.snapDice(0) = static_cast<int16_t>(c.d0);
        state.snapDice(1) = static_cast<int16_t>(c.d1);
        SeatPlayers();
        for (int r = 0; r <= 3; ++r) EXPECT_EQ(Seat(r).dealer, r == c.dealerSeat ? -1 : 0) << r;
        EXPECT_EQ(dispatch::state.MJPOINT, c.point) << int(c.dealer);
        EXPECT_EQ(dispatch::state.MJFIRST, c.first) << int(c.dealer);
        EXPECT_GE(dispatch::state.MJPOINT, 0);
    }
}

TEST_F(SeatPlayersTest, NoFrameWithTheWatchedIdSeatsNobody) {
    StoreTable();
    state.player(0).userId = 99;
    state.snapDealer = 2;
    SeatPlayers();
    for (int r = 0; r <= 3; ++r) {
        EXPECT_EQ(Seat(r).seatMask, 0) << r;
        EXPECT_EQ(Seat(r).dealer, 0) << r;
    }
    EXPECT_EQ(state.player(1).account, "");
    // Every seat still shows its (empty) record, with the first avatar.
    EXPECT_EQ(forms::mainForm->Tou(0).pictureId(), model::state.pictures.picAvatar(0));
    EXPECT_EQ(forms::mainForm->Nid(0).caption(), "[] ");
}

}  // namespace
