// The opening cases of a game and of a hand: the game start that seats the
// players by login name, the hand start with the walls, the dice, the wall
// break and the dealer-bet prompt, the wild tile, and the other seats'
// dealer-bet bubbles.
#include <filesystem>
#include <string>
#include <system_error>

#include "dispatch/encodings.h"
#include "dispatch/hand_cases.h"
#include "dispatch/seats.h"
#include "dispatch/state.h"
#include "display/score.h"
#include "display/side.h"
#include "display/state.h"
#include "input/dealer_bet.h"
#include "input/turn_controls.h"
#include "layout/layout.h"
#include "layout/state.h"
#include "model/hall_window.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "model/table.h"
#include "platform/failure.h"
#include "platform/message_box.h"
#include "resources/forms/frm_exit.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/state.h"
#include "video/relay.h"

namespace dispatch {

namespace {

model::SeatHand& seatHand(int relative) { return model::state.table.custom(relative); }

// Login name search for the own seat: the highest seat index whose name is
// the own login name, or -1.
int OwnSeatIndex() {
    const auto& names = session::state.seatNames;
    for (int i = 3; i >= 0; --i)
        if (names(i) == seatHand(0).name) return i;
    return -1;
}

void SeatByLoginNames() {
    const int own = OwnSeatIndex();
    if (own < 0) return;  // the masks and names stay as they were
    for (int j = 0; j <= 3; ++j) {
        const int index = (own + 4 - j) % 4;
        seatHand(j).seatMask = static_cast<uint8_t>(model::IndexToBit(static_cast<int16_t>(index)));
        seatHand(j).name = session::state.seatNames(model::BitToIndex(seatHand(j).seatMask));
    }
}

// The previous game's boards go with it. A file that is there and cannot
// be deleted is a failure like any other.
void DeleteResultsFile() {
    const std::filesystem::path results = display::ResultsFilePath();
    std::error_code error;
    if (!std::filesystem::exists(results, error)) return;
    if (!std::filesystem::remove(results, error))
        platform::fail(platform::FailureKind::File, "cannot delete " + results.string());
}

}  // namespace

void OnGameStart(session::MessageInfo&) {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    // A watcher keeps its keep-alive; a player sends none until the next
    // accepted login.
    if (s.watchMode == 0) f.TimerKeepAlive.setEnabled(false);
    forms::heroForm->Num.clear();
    for (int i = 0; i <= 3; ++i) {
        f.OK(i).setVisible(false);
        forms::heroForm->Grade(i).clear();
    }
    s.juNum = 0;
    state.seatMsgCount = static_cast<int16_t>(state.seatMsgCount + 1);
    layout::state.gameStartSeen = -1;
    DeleteResultsFile();
    for (int i = 0; i <= 3; ++i) display::state.totalValue(i) = 0;
    if (state.seatMsgCount != 4) return;

    state.seatMsgCount = 0;
    model::LoadResPicture(f.AnNiu(2), model::state.pictures.picButton(6));
    s.btnDone(2) = true;
    SeatByLoginNames();
}

// The start of the hand the client is already in, said again before its
// deal (the server asks the dealer bet again after a reconnect, and a
// watcher is told what its seat is told): the same dealer and dice, and no
// deal and no end of the table since. Nothing of the hand is reset or
// counted again; a player is asked its dealer bet again, a watcher has
// nothing to answer.
bool HandStartAskedAgain(const session::MessageInfo& info) {
    if (state.betAskOpen == 0 || state.betAskHand != session::state.juNum) return false;
    if (state.betAsk(0) != info.seat) return false;
    for (int i = 0; i <= 3; ++i)
        if (state.betAsk(i + 1) != info.value(i)) return false;
    input::AskDealerBetAgain(seatHand(0).seatMask == info.seat);
    return true;
}

void OnHandStart(session::MessageInfo& info) {
    state.betAsk(0) = info.seat;
    for (int i = 0; i <= 3; ++i) state.betAsk(i + 1) = info.value(i);
    state.betAskOpen = 0;  // open once the hand number below is this hand's
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    f.Label3.setCaption("");
    if (forms::frmExit.loaded() && forms::frmExit->visible()) forms::frmExit.unload();
    // The last hand's boards make way for the new hand, as a click on the
    // table puts them away; the ready countdown may have sent the ready
    // message without one.
    if (forms::scoreForm.loaded()) forms::scoreForm->hide();
    if (forms::heroForm.loaded()) forms::heroForm->hide();
    s.leaveAfter = 0;
    if (video::state.cameraOn == -1) f.vcap1.stopCapture();
    // A player whose ready message has not gone (the button not pressed, no
    // ready queued): the server started the hand without it (its ready wait
    // ran out, or the link was away over the end of the last hand and the
    // reconnect brought that end and this start together). The ready
    // countdown ends here, whatever the others' ready marks did before (the
    // three marks put the last hand's table away but leave the countdown and
    // the button armed): its ready would be refused mid-hand, and the table
    // reset that goes with it would wipe this hand.
    if (s.watchMode == 0 && (!s.btnDone(2) || s.readyCountOn)) {
        s.readyCountOn = false;
        s.btnDone(2) = true;
        f.Number.setVisible(false);
        f.Time_Img.setVisible(false);
        model::LoadResPicture(f.AnNiu(2), model::state.pictures.picButton(6));
    }
    // A watcher sends no ready message, and this player's never went nor did
    // the others' marks put the last hand away.
    if (s.watchMode != 0 || s.readySent == 0) ClearTableForNextHand();
    s.blinkOn = true;
    s.blinkTick = 0;
    s.handStarted = 1;
    state.inGame = -1;
    for (int i = 0; i <= 3; ++i) f.OK(i).setVisible(false);
    s.handOpen = -1;
    s.juNum = static_cast<int16_t>(s.juNum + 1);
    state.betAskHand = s.juNum;
    state.betAskOpen = -1;
    layout::ResetTableView();
    layout::AnimateWallBuilding();
    if (model::LoadResPicture(f.imgCircle, s.windPicId) == -1) {
        f.imgCircle.setVisible(false);
        f.imgCircle.zOrder(0);
    }

    int dealer = -1;
    for (int i = 0; i <= 3; ++i) {
        if (seatHand(i).seatMask == info.seat) {
            dealer = i;
            break;
        }
    }
    if (dealer < 0) {
        platform::messageBox("有玩家退出，游戏结束！");
        model::RestoreHallWindow();
        platform::endProgram();
    }
    seatHand(dealer).dealer = -1;
    // The dice animation turns a 0 into 1 in the record itself. A die
    // outside 1 to 6 shows no face; the wall break still lands on one of
    // the 144 places.
    platform::Array<int16_t, 0, 3> rolls;
    for (int i = 0; i <= 3; ++i) rolls(i) = info.value(i);
    layout::AnimateDiceRoll(static_cast<int16_t>(dealer), rolls);
    for (int i = 0; i <= 3; ++i) info.value(i) = rolls(i);
    BreakWall(static_cast<int16_t>(dealer), rolls);

    f.ZhiNan.setVisible(true);
    f.Host.setVisible(true);
    f.Zhuang.setVisible(true);
    f.Zhuang.zOrder(0);

    for (int suit = 0; suit <= 3; ++suit)
        for (int rank = 1; rank <= 9; ++rank) state.seenTiles(suit)(rank) = 0;

    input::HideClaimButtons();
    input::RestClaimButtons(true);

    // The dealer-bet prompt: 蹲庄 for the dealer, 拉庄 for the others, 过 for
    // all; its time-out declines.
    platform::Image& bet = seatHand(0).seatMask == info.seat ? f.Image1 : f.Image2;
    bet.setVisible(true);
    bet.setEnabled(true);
    f.Image3.setVisible(true);
    f.Image3.setEnabled(true);
    f.Timer1.setEnabled(true);
}

void OnWildTile(session::MessageInfo& info) {
    state.flipTile = static_cast<int16_t>(info.value(3) & 0xFF);
    state.wildTile = static_cast<int16_t>(info.value(2) & 0xFF);
    // The wild tile's large face stands beside the table for the whole hand.
    // The table reset at the next hand and leaving the table hide it again.
    auto isTile = [](int16_t tile) {
        const int suit = (tile & 0xF0) / 16, rank = tile & 0x0F;
        return (suit == 1 && rank >= 1 && rank <= 7) || ((suit == 2 || suit == 4 || suit == 8) && rank >= 1 && rank <= 9);
    };
    if (!isTile(state.wildTile)) return;  // a code that names no tile has no face to show
    forms::MainForm& f = *forms::mainForm;
    f.VQ_Image.setVisible(true);
    const int suit = (state.wildTile & 0xF0) / 16, rank = state.wildTile & 0x0F;
    const int code = 144 + 9 * model::BitToIndex(static_cast<uint8_t>(suit)) + rank - 1;
    model::LoadResPicture(f.VQ_Image, model::state.pictures.picTile(code));
    // A watcher sees every hand's indicator on the wall, as the snapshot of
    // the hand it joined showed it.
    if (session::state.watchMode != 0 && isTile(state.flipTile)) display::TurnUpIndicatorWatch();
}

void OnDealerBet(session::MessageInfo& info) {
    forms::MainForm& f = *forms::mainForm;
    const float sx = model::state.table.scaleX, sy = model::state.table.scaleY;
    const int16_t rel = RelativeSeat(seatHand(0).seatMask, info.seat);
    f.Speak(0).setTop(280 * sy);
    f.Speak(0).setLeft(8 * sx);
    f.Speak(1).setTop(f.Tou(2).top() + f.Tou(2).height() + 35 * sy);
    f.Speak(1).setLeft(f.Tou(2).left() + f.Tou(2).width() * 0.8f);
    f.Speak(2).setTop(280 * sy);
    f.Speak(2).setLeft(866 * sx);
    if (rel == 0) return;
    // 蹲庄 beside the dealer, 拉庄 beside any other seat; each bubble's tail
    // points to its side.
    const long picture = (seatHand(rel).dealer == -1 ? 443 : 446) + rel;
    platform::Image& bubble = f.Speak(rel - 1);
    model::LoadResPicture(bubble, picture);
    bubble.setVisible(true);
    bubble.zOrder(0);
}

}  // namespace dispatch
