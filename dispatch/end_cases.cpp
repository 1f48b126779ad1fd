// The end of a hand: the revealed hands and score items, the settlement of
// each seat's money, and what the server says after the hand (next dealer,
// players gone, seats short of gold).
#include <cstdint>
#include <limits>
#include <string>

#include "dispatch/dispatcher.h"
#include "dispatch/encodings.h"
#include "dispatch/seats.h"
#include "dispatch/state.h"
#include "display/operate.h"
#include "display/score.h"
#include "display/side.h"
#include "display/state.h"
#include "model/hall_window.h"
#include "model/state.h"
#include "model/waits.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/message_box.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/leave_table.h"
#include "session/seating.h"
#include "session/state.h"

namespace dispatch {

namespace {

constexpr const char* rule = "------------------------";
constexpr const char* coinUnit = "金币";
constexpr int64_t int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t int64Min = std::numeric_limits<int64_t>::min();

int64_t Negated(int64_t a) { return a == int64Min ? int64Max : -a; }

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? int64Max : int64Min;
    return sum;
}

// The amount at frame bytes 16 to 23: a signed 64-bit little-endian number.
int64_t SettledAmount(const platform::Array<uint8_t, 0, 271>& frame) {
    uint64_t bits = 0;
    for (int i = 23; i >= 16; --i) bits = bits << 8 | frame(i);
    return static_cast<int64_t>(bits);
}

// The receiver's amount after the house's 3%: a x 0.97 to the nearest coin,
// a half going to the even coin. Worked in whole hundredths, so no amount is
// too large and no binary fraction tips a half either way.
int64_t AfterTax(int64_t a) {
    const __int128 scaled = static_cast<__int128>(a) * 97;
    __int128 whole = scaled / 100;
    const __int128 rest = scaled % 100;  // same sign as scaled
    if (rest > 50 || (rest == 50 && whole % 2 != 0)) ++whole;
    if (rest < -50 || (rest == -50 && whole % 2 != 0)) --whole;
    return static_cast<int64_t>(whole);
}

// Adds the hand's amount to a seat's balance, which never falls below 0.
void MoveCoins(int16_t s, int64_t amount) {
    session::PlayerInfo& p = session::state.player(s);
    p.coins += static_cast<double>(amount);
    if (p.coins < 0) p.coins = 0;
    forms::mainForm->Cash(s).setCaption(session::CoinsText(p.coins) + coinUnit);
}

void AddHandNumberRow() {
    forms::heroForm->Num.addItem(display::HistoryHandRow(session::state.juNum));
}

// The money lines of one seat on the score board and its history row.
void WriteMoneyLines(int16_t s, int64_t a, bool pays, bool bet) {
    forms::ScoreForm& board = *forms::scoreForm;
    forms::HeroForm& history = *forms::heroForm;
    board.ID(s).setForeColor(0x0000FF);
    board.State(s).setForeColor(0);
    board.State(s).addItem("      顶  庄    10个");
    board.State(s).addItem("");
    board.State(s).addItem(rule);
    const int64_t total = display::state.totalValue(s);
    // A payer's sum stands as it is; a winner's is taxed.
    const int64_t n = pays ? a : AfterTax(a);
    if (pays) {
        state.inGame = 0;
        AddHandNumberRow();
    }
    board.State(s).addItem(rule);
    board.State(s).addItem(!bet ? " " : pays ? "      蹲  庄    10个" : "      拉  庄    10个");
    board.State(s).addItem(rule);
    board.State(s).addItem("总  分：" + std::to_string(a) + coinUnit);
    board.State(s).addItem(pays ? "    " : "扣税3%");
    board.State(s).addItem("最终分：" + std::to_string(n) + coinUnit);
    board.State(s + 4).addItem("最终分：" + std::to_string(n) + coinUnit);
    history.Grade(s).addItem(display::HistoryAmountRow(n, coinUnit));
    history.sumScore(s).setCaption(std::to_string(SaturatingAdd(total, n)) + coinUnit);
    MoveCoins(s, n);
    ++(pays ? session::state.player(s).losses : session::state.player(s).wins);
}

void DrawnHandLines() {
    forms::ScoreForm& board = *forms::scoreForm;
    state.inGame = 0;
    AddHandNumberRow();
    for (int16_t i = 0; i <= 3; ++i) {
        board.ID(i).setForeColor(0x0000FF);
        board.State(i).setForeColor(0);
        board.State(i).addItem("      黄  庄");
        board.State(i + 4).addItem("最终分：0金币");
        forms::heroForm->Grade(i).addItem(display::HistoryAmountRow(0, coinUnit));
    }
}

// The settled board: shown over the table, stored, and the next hand prompted
// with the ready countdown (a watcher only watches, so no countdown).
void BoardSequence() {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    if (s.bossKey == 0) {
        PlaceOverTable(*forms::scoreForm);
        forms::scoreForm->show();
    }
    display::SaveRoundResult(s.juNum);
    f.Sysmsg(0).clear();
    // A watcher has no ready button to press.
    if (s.watchMode == 0) f.Sysmsg(0).addItem("请点击【继续】按钮继续游戏！");
    s.btnDone(2) = false;
    s.readySent = 0;
    f.Sysmsg(1).clear();
    if (s.watchMode != 0) return;  // no countdown runs, so no line names one
    f.Sysmsg(1).addItem("游戏将在15秒内开始");
    s.readyCountOn = true;
    s.readyCountTick = 0;
    // The countdown's first step comes a full second from now.
    s.readyMark = platform::clockSeconds();
    s.timeLeft = 15;
    f.Number.setCaption("15");
    f.Number.setForeColor(0x00FF00);
    f.Number.setVisible(true);
    f.Time_Img.setVisible(true);
    f.Time_Img.zOrder(0);
    f.Number.zOrder(0);
}

// A watcher's table ends with its players.
[[noreturn]] void EndWatching() {
    platform::messageBox("有用户退出，旁观结束！");
    platform::endProgram();
}

void PlayersLeft(uint8_t goOn) {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    if (goOn == 15) return;
    const uint8_t leavers = static_cast<uint8_t>(15 - goOn);
    const uint8_t own = model::state.table.custom(0).seatMask;
    s.readyCountOn = false;
    state.inGame = 0;
    s.lossHandled = -1;
    // The own seat gone with the others ends the client, whichever seat of
    // the mask is the highest; the hall, minimised since the seating, comes
    // back first (the client ends at once when it is gone).
    if ((leavers & own) != 0) {
        model::RestoreHallWindow();
        f.Winsock1.close();
        forms::mainForm.unload();
        platform::endProgram();
    }
    s.readySent = 0;
    std::string list;
    for (uint8_t bit = 1; bit <= 8; bit = static_cast<uint8_t>(bit * 2)) {
        if ((leavers & bit) == 0) continue;
        list += s.player(RelativeSeat(own, bit)).nick + ",";
        --s.otherPlayers;
    }
    for (int16_t r = 1; r <= 3; ++r) ClearSeat(r);
    f.Sysmsg(0).clear();
    f.Sysmsg(1).clear();
    f.Sysmsg(0).addItem(list + "退出了游戏！ " + ClockText());
    f.Sysmsg(1).addItem(list + "请退出重新开始游戏.");
    PlaceOverTable(*forms::heroForm);
    forms::heroForm->show();
    model::SleepSeconds(2);
    s.juNum = 0;
    ShowOtherExit("玩家" + list + "退出了游戏！游戏结束！");
    session::LeaveTable();
    if (s.watchMode != 0) EndWatching();
}

void NextDealer(session::MessageInfo& info) {
    info.seat &= 0x0F;
    forms::mainForm->Zhuang.setCaption(WindCharacter(model::BitToIndex(info.seat)));
    for (int i = 0; i <= 3; ++i) {
        model::SeatHand& seat = model::state.table.custom(i);
        if (seat.seatMask == info.seat) seat.dealer = -1;
    }
}

void ShortOfGold(uint8_t goOn) {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    const uint8_t leavers = static_cast<uint8_t>(15 - goOn);
    const uint8_t own = model::state.table.custom(0).seatMask;
    s.juNum = 0;
    state.inGame = 0;
    s.lossHandled = -1;
    std::string others;
    for (uint8_t bit = 1; bit <= 8; bit = static_cast<uint8_t>(bit * 2))
        if ((leavers & bit) != 0 && bit != own) others += s.player(RelativeSeat(own, bit)).nick + "，";
    if (!others.empty()) others = "玩家" + others.substr(0, others.size() - std::string("，").size());
    const bool ownShort = (leavers & own) != 0;
    const std::string ownPart = ownShort ? "，" + model::state.table.custom(0).name : "";
    f.Sysmsg(0).clear();
    f.Sysmsg(0).addItem("玩家" + others + ownPart + "金币不够，退出游戏！");
    s.readyCountOn = false;
    for (int16_t r = 1; r <= 3; ++r) {
        if ((leavers & model::state.table.custom(r).seatMask) == 0) continue;
        s.readySent = 0;
        --s.otherPlayers;
        ClearSeat(r);
    }
    if (f.windowState() != platform::vbMinimized) forms::scoreForm->show();
    s.linkWatchOn = false;
    f.Winsock1.close();
    model::SleepSeconds(2);
    std::string text;
    if (ownShort && !others.empty())
        text = others + "以及您的金币不够，退出游戏！游戏结束！";
    else if (ownShort)
        text = "您的金币不够，退出游戏！游戏结束！";
    else
        text = others + "的金币不够，退出游戏！游戏结束！";
    ShowOtherExit(text);
    session::LeaveTable();
    if (s.watchMode != 0) EndWatching();
}

}  // namespace

void OnShowHand(session::MessageInfo& info) {
    info.seat &= 0x0F;
    display::RevealHand(info.seat, info.value);
    State& l = state;
    if (l.showListSet != 0) return;
    const auto& raw = session::state.rawFrame;
    for (int i = 0; i <= 4; ++i) {
        l.showList(i) = raw(16 + i);
        if (raw(16 + i) > 0) ++l.showListSet;
    }
    const int16_t back = state.MJFIRST;
    l.showListOn(0) = back;
    l.showListOn(1) = static_cast<int16_t>(back % 2 == 0 ? (back + 1) % wallSize : (back - 3 + wallSize) % wallSize);
    for (int i = 2; i < l.showListSet; ++i) l.showListOn(i) = static_cast<int16_t>((state.MJPOINT + i - 2) % wallSize);
}

void OnScoreItems(session::MessageInfo& info) {
    info.seat &= 0x0F;
    const int16_t r = RelativeSeat(model::state.table.custom(0).seatMask, info.seat);
    auto& items = display::state.roundItems(r);
    items(0) = info.value(1);
    items(1) = info.value(3);
    int16_t& frames = state.scoreFrames;
    ++frames;
    for (int i = 0; i <= 48; ++i) items(i + 2) = session::state.rawFrame(16 + i);
    if (frames == 4) {
        frames = 0;
        // The hands are revealed by now: a watcher notes what it shows.
        if (session::state.watchMode != 0) display::LogWatchedHand();
        display::ShowScoreSheet();
    }
}

void OnSettlement(session::MessageInfo& info) {
    session::State& s = session::state;
    const auto& raw = s.rawFrame;
    info.seat &= 0x0F;
    const int16_t r = RelativeSeat(model::state.table.custom(0).seatMask, info.seat);
    info.seat = static_cast<uint8_t>(r);
    const bool pays = info.value(1) == 0;
    int64_t a = SettledAmount(raw);
    if (pays) a = Negated(a);
    model::state.table.custom(r).huScore = a;
    s.handOpen = 0;
    forms::scoreForm->State(r).clear();
    forms::scoreForm->State(r + 4).clear();
    const bool moneyLines = raw(24) != 0;
    if (moneyLines) WriteMoneyLines(r, a, pays, raw(25) != 0);
    if (++state.settleFrames < 4) return;
    state.settleFrames = 0;
    bool drawn = true;
    for (int i = 0; i <= 3; ++i) drawn = drawn && model::state.table.custom(i).huScore == 0;
    if (drawn) {
        DrawnHandLines();
        BoardSequence();
    }
    if (moneyLines) BoardSequence();
}

void OnContinue(session::MessageInfo& info) {
    const uint8_t goOn = info.seat & 0x0F;
    switch (info.value(3)) {
    case 0:
        return;
    case 1:
        PlayersLeft(goOn);
        return;
    case 2:
        NextDealer(info);
        return;
    default:
        ShortOfGold(goOn);
        return;
    }
}

}  // namespace dispatch
