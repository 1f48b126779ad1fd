// The score sheet of a hand's items.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dispatch/state.h"
#include "display/score.h"
#include "display/state.h"
#include "input/state.h"
#include "platform/clock.h"
#include "model/state.h"
#include "model/waits.h"
#include "platform/forms.h"
#include "platform/gbk.h"
#include "platform/vb_math.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/state.h"

namespace display {

namespace {

int item(int seat, int number) { return state.roundItems(seat)(number); }

bool isWinner(int seat) { return item(seat, 3) > 0 || item(seat, 4) > 0; }

platform::ListBox& seatList(int i) { return forms::scoreForm->State(i); }

// The five win patterns, in the order they are listed.
struct Pattern {
    const char* label;
    const char* winnerCount;
    const char* chargeCount;
};
constexpr Pattern kPatterns[5] = {
    {"豪华七对", "20个", "-20个"}, {"七对    ", "15个", "-15个"}, {"十三幺  ", "50个", "-13个"},
    {"清一色  ", "15个", "-15个"}, {"一条龙  ", "15个", "-15个"},
};

// Which patterns a winner's items 3 and 4 show.
std::vector<int> patternsOf(int seat) {
    std::vector<int> found;
    int pairs = item(seat, 3) & 15;
    if (pairs >= 2) {
        found.push_back(0);
        pairs -= 2;
    }
    if (pairs >= 1) found.push_back(1);
    const int special = item(seat, 4);
    if (special >= 128) found.push_back(2);
    int suits = special & 15;
    if (suits >= 8) {
        found.push_back(3);
        suits -= 8;
    }
    if (suits >= 1) found.push_back(4);
    return found;
}

// The item lines of a winner, items 8 to 22 in order.
std::vector<std::string> itemLinesOf(int seat) {
    std::vector<std::string> lines;
    auto add = [&](int number, const char* label, const std::string& count) {
        if (item(seat, number) > 0) lines.push_back(std::string(label) + count);
    };
    add(8, "明杠    ", std::to_string(2 * item(seat, 8)) + "个");
    add(9, "暗杠    ", std::to_string(4 * item(seat, 9)) + "个");
    add(10, "抢杠胡  ", "1个");
    add(12, "门清    ", "1个");
    add(15, "边      ", "1个");
    add(16, "坎      ", "1个");
    add(17, "吊      ", "1个");
    add(18, "八张    ", "1个");
    add(19, "缺门    ", "1个");
    add(22, "补花    ", std::to_string(item(seat, 22)) + "个");
    return lines;
}

std::string unitOf(int seat) { return (item(seat, 1) & 0xFF) == 1 ? "金币" : "金条"; }

// The hand's money result of a seat: an unsigned 64-bit magnitude, lowest
// byte first, and a sign. A magnitude beyond the signed range is held at its
// largest value rather than wrapping to the other sign.
int64_t moneyResult(int seat) {
    uint64_t magnitude = 0;
    for (int j = 30; j >= 23; --j) magnitude = magnitude * 256 + static_cast<uint64_t>(item(seat, j) & 0xFF);
    const int64_t amount = magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                               ? std::numeric_limits<int64_t>::max()
                               : static_cast<int64_t>(magnitude);
    return item(seat, 31) == 2 ? -amount : amount;
}

// Sums that stay at the ends of the range instead of wrapping.
int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

// A balance as a whole amount: rounded half to even, held at the ends of the
// 64-bit range (a double may lie just beyond them).
int64_t wholeAmount(double amount) {
    if (amount >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (amount <= -9223372036854775807.0) return std::numeric_limits<int64_t>::min();
    return platform::cll(amount);
}

std::string titleOf(int seat) {
    std::string gbk;
    for (int j = 0; j < 16; j += 2) {
        const int lead = item(seat, 32 + j) & 0xFF;
        if (lead == 0) break;
        gbk += static_cast<char>(lead);
        gbk += static_cast<char>(item(seat, 33 + j) & 0xFF);
    }
    return platform::fromGbk(gbk);
}

}  // namespace

void ListScoreItems() {
    bool selfDrawn = false;
    for (int s = 0; s <= 3; ++s)
        if (isWinner(s) && item(s, 7) > 0) selfDrawn = true;

    for (int s = 0; s <= 3; ++s) {
        std::string line = "      ";
        if ((item(s, 14) & 15) == 1) {
            if (isWinner(s))
                line = "庄家    6个";
            else if (item(s, 6) > 0 || selfDrawn)
                line = "庄家    -5个";
            else
                line = "庄家";
        }
        seatList(s).addItem(line);
    }
    for (int s = 0; s <= 3; ++s) seatList(s).addItem(item(s, 6) > 0 ? "点炮" : "      ");
    for (int s = 0; s <= 3; ++s) seatList(s).addItem(isWinner(s) && item(s, 7) > 0 ? "自摸    1个" : "      ");
    for (int s = 0; s <= 3; ++s) seatList(s).addItem("------------------------");
    for (int s = 0; s <= 3; ++s) seatList(s).addItem(isWinner(s) ? "倒胡    1个" : "");

    std::vector<int> winners;
    for (int s = 0; s <= 3; ++s)
        if (isWinner(s)) winners.push_back(s);

    if (winners.size() == 1) {
        const int w = winners[0];
        const std::vector<int> patterns = patternsOf(w);
        for (int k : patterns) seatList(w).addItem(std::string(kPatterns[k].label) + kPatterns[k].winnerCount);
        for (int s = 0; s <= 3; ++s) {
            if (s == w) continue;
            for (int k : patterns) {
                std::string line;
                if (selfDrawn)
                    line = "";
                else if (item(s, 6) == 0)
                    line = std::string("赞助:   ") + kPatterns[k].label + kPatterns[k].chargeCount;
                else if (k == 2)
                    line = "十三幺  -50个";
                seatList(s).addItem(line);
            }
        }
        const std::vector<std::string> lines = itemLinesOf(w);
        for (const std::string& line : lines) seatList(w).addItem(line);
        for (int s = 0; s <= 3; ++s)
            if (s != w)
                for (std::size_t i = 0; i < lines.size(); ++i) seatList(s).addItem("");
    } else if (winners.size() == 3) {
        int counts[4] = {0, 0, 0, 0};
        for (int w : winners) {
            for (int k : patternsOf(w)) {
                seatList(w).addItem(std::string(kPatterns[k].label) + kPatterns[k].winnerCount);
                ++counts[w];
            }
            for (const std::string& line : itemLinesOf(w)) {
                seatList(w).addItem(line);
                ++counts[w];
            }
        }
        int most = 0;
        for (int c : counts) most = std::max(most, c);
        for (int s = 0; s <= 3; ++s)
            for (int i = counts[s]; i < most; ++i) seatList(s).addItem(" ");
    }

    for (int s = 0; s <= 3; ++s) seatList(s).addItem("------------------------------------- ");
    for (int s = 0; s <= 3; ++s) {
        std::string line = "    ";
        if (item(s, 20) != 0) line = item(s, 14) != 0 ? "蹲庄    10个" : "拉庄    10个";
        seatList(s).addItem(line);
    }
}

void ShowScoreSheet() {
    State& st = state;
    session::State& session = session::state;
    forms::ScoreForm& board = *forms::scoreForm;
    forms::HeroForm& history = *forms::heroForm;
    forms::MainForm& main = *forms::mainForm;

    for (int i = 0; i <= 7; ++i) board.State(i).clear();
    for (int s = 0; s <= 3; ++s) {
        st.roundValue(s) = moneyResult(s);
        st.totalValue(s) = saturatingAdd(st.totalValue(s), st.roundValue(s));
        session.player(s).title = titleOf(s);
        main.Level(s).setCaption(session.player(s).title);
    }
    history.Num.addItem(HistoryHandRow(session::state.juNum));
    for (int s = 0; s <= 3; ++s) {
        board.State(s).addItem("   房间条数:  " + std::to_string(item(s, 0)));
        board.State(s).addItem(" ");
    }
    ListScoreItems();
    for (int s = 0; s <= 3; ++s) board.State(s).addItem("------------------------------");
    for (int s = 0; s <= 3; ++s) board.State(s).addItem(" ");
    for (int s = 0; s <= 3; ++s) {
        session::PlayerInfo& p = session.player(s);
        const int64_t result = st.roundValue(s);
        const std::string unit = unitOf(s);
        // The balances are kept as whole amounts: rounded half to even into
        // 64 bits before the hand's result is added.
        int64_t coins = saturatingAdd(wholeAmount(p.coins), result);
        if (coins < 0) coins = 0;
        p.coins = static_cast<double>(coins);
        if (result > 0 || (result == 0 && model::state.table.custom(s).huScore > 0))
            ++p.wins;
        else
            ++p.losses;
        int64_t points = saturatingAdd(wholeAmount(p.points), result);
        if (points < 0) points = 1;
        p.points = static_cast<double>(points);
        main.Cash(s).setCaption(std::to_string(coins) + unit);
        board.State(s).addItem("胡牌总分：" + std::to_string(model::state.table.custom(s).huScore) + unit);
        board.State(s).addItem("");
        board.State(s + 4).addItem("最终分：" + std::to_string(result) + unit);
        history.Grade(s).addItem(HistoryAmountRow(result, unit));
        history.sumScore(s).setCaption(std::to_string(st.totalValue(s)) + unit);
    }
    for (int s = 0; s <= 3; ++s) board.State(s).addItem("最终分：" + std::to_string(st.roundValue(s)) + unitOf(s));

    // Over the table surface, in twips.
    board.move(main.left() + (main.Pic1.width() - board.width()) / 2,
               main.top() + (main.Pic1.height() - board.height()) / 2);
    if (main.windowState() != platform::vbMinimized) board.show();

    main.Sysmsg(0).clear();
    // A watcher has no ready button to press.
    if (session.watchMode == 0) main.Sysmsg(0).addItem("请点击【继续】按钮继续游戏！");
    session.btnDone(2) = false;
    dispatch::state.inGame = 0;
    input::state.readyClicked = 0;
    session.readySent = 0;
    session.turnCountOn = false;
    main.Sysmsg(1).clear();
    // The line names the countdown that runs: 5 s for a robot, 15 s for a
    // player; a watcher has none, so it reads nothing.
    const int16_t countdown = session.robotMode != 0 ? 5 : 15;
    if (session.watchMode == 0) main.Sysmsg(1).addItem("游戏将在" + std::to_string(countdown) + "秒内开始");
    if (session.watchMode == 0) {
        session.readyCountOn = true;
        session.readyCountTick = 0;
        // The countdown steps a second after this mark, not at its first run.
        session.readyMark = platform::clockSeconds();
        session.timeLeft = countdown;
        main.Number.setCaption(std::to_string(session.timeLeft));
        main.Number.setForeColor(0x00FF00);
        main.Number.setVisible(true);
        main.Time_Img.setVisible(true);
        main.Time_Img.zOrder(0);
        main.Number.zOrder(0);
    }
    SaveRoundResult(session::state.juNum);
}

}  // namespace display
