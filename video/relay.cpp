#include "video/relay.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "model/debug_log.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/video.h"
#include "resources/forms/main_form.h"
#include "session/state.h"
#include "video/popout.h"
#include "video/redraw.h"

namespace video {

State state;

namespace {

constexpr int16_t linkUp = 10;    // from here on frames flow
constexpr int16_t fullRate = 15;  // every frame goes
// At the reduced rate a peer gets the first frames after its counter was
// last zeroed, then one in every period.
constexpr int16_t firstFrames = 3;
constexpr int16_t period = 21;

platform::P2PSocket& Link() { return forms::mainForm->P2PSocket1; }

const std::string& SeatName(int16_t seat) { return model::state.table.custom(seat).name; }

// The seat 1 to 3 whose login name is the peer's, 0 for none. An empty name
// (a slot freed while its frames were on the way) names no seat.
int16_t SeatOf(const std::string& peer) {
    if (peer.empty()) return 0;
    for (int16_t k = 1; k <= 3; ++k)
        if (SeatName(k) == peer) return k;
    return 0;
}

// Whether the peer is a player seated at this table now: the only peers the
// own camera's frames go to.
bool SeatedPeer(const std::string& peer) { return SeatOf(peer) != 0; }

// Frames from a seat that are no camera frame are counted, and the count
// goes to the debug log at most once a second per seat.
void DropFrame(int16_t n, const std::string& peer) {
    ++state.framesDropped(n);
    const double now = platform::clockSeconds();
    const double last = state.dropLogged(n);
    if (last != 0 && now >= last && now - last < 1) return;
    const std::string text = "video: " + std::to_string(state.framesDropped(n)) + " frame(s) from " + peer +
                             " at seat " + std::to_string(n) + " dropped: not a JPEG of at most " +
                             std::to_string(platform::maxFrameWidth) + " x " + std::to_string(platform::maxFrameHeight);
    state.dropLogged(n) = now;
    state.framesDropped(n) = 0;
    platform::skipFailure([&] { model::WriteLog(text, 0); });
}

// A stream request from a peer who sits at no seat of this table is not
// answered; the first from each name is logged (a few names at most).
void RefuseRequest(const std::string& peer) {
    constexpr std::size_t namesKept = 16;
    auto& refused = state.refusedNames;
    if (peer.empty() || std::find(refused.begin(), refused.end(), peer) != refused.end() || refused.size() >= namesKept) return;
    refused.push_back(peer);
    platform::skipFailure(
        [&] { model::WriteLog("video: stream request from \"" + peer + "\" refused: not seated at this table", 0); });
}

// Whether every seat around the own one has its player: a peer who sits at
// none of them then is no player of this table whose seating is yet to come.
bool SeatsFull() {
    for (int16_t k = 1; k <= 3; ++k)
        if (SeatName(k).empty()) return false;
    return true;
}

// A refused stream request's link is kept while its peer may be a player
// whose seating frame is late; it is given back (closed, so both sides' slots
// are free for the players) once the peer is seated (then it is his link),
// once every seat has its player, or once the grace is over. Without that a
// watcher, or any other name, that asked first held the slots the table's
// players needed for good.
void GiveBackRefused() {
    platform::P2PSocket& p = Link();
    const double now = platform::clockSeconds();
    const int16_t count = std::min<int16_t>(p.userCount(), 3);
    bool kept = false;
    for (int16_t i = 1; i <= count; ++i) {
        std::string& name = state.refusedIn(i);
        if (name.empty()) continue;
        if (p.userName(i) != name || SeatedPeer(name)) {
            name.clear();
            continue;
        }
        const double since = state.refusedAt(i);
        if (SeatsFull() || now - since >= refusedGrace || now < since) {
            name.clear();
            p.releaseLink(i);
            continue;
        }
        kept = true;
    }
    forms::mainForm->Timer_Refused.setEnabled(kept);
}

// A seated player's request always finds a slot: when none is free and none
// holds the player, the link of a peer who sits at no seat gives way, the
// one in the seat's own slot first.
void MakeRoomFor(int16_t r) {
    platform::P2PSocket& p = Link();
    const std::string& name = SeatName(r);
    const int16_t count = std::min<int16_t>(p.userCount(), 3);
    for (int16_t k = 1; k <= count; ++k)
        if (p.userName(k) == name || p.userState(k) <= 0) return;
    int16_t giving = 0;
    for (int16_t k = 1; k <= count; ++k)
        if (!SeatedPeer(p.userName(k)) && (giving == 0 || k == r)) giving = k;
    if (giving == 0) return;
    state.refusedIn(giving).clear();
    p.releaseLink(giving);
}

// Up to this share of a pause is added at random, seeded from the clock at
// the first use.
int32_t ReloginJitter(int32_t pause) {
    static std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<int32_t>(0, pause / reloginJitterShare)(random);
}

// The relay was lost (or refused the name): the next attempt comes after a
// pause that grows with each one that fails. A relay that restarts loses
// every client at once: the jitter spreads their logins, and with them
// their request passes, which would otherwise reach the relay together.
void ArmRelogin() {
    if (state.relayName.empty()) return;
    state.reloginPause =
        state.reloginPause == 0 ? firstReloginPause : std::min(state.reloginPause * 2, longestReloginPause);
    platform::Timer& t = forms::mainForm->Timer_Relay;
    t.setEnabled(false);
    t.setInterval(state.reloginPause + ReloginJitter(state.reloginPause));
    t.setEnabled(true);
}

// The request pass: for each named seat, the last slot that holds its
// player or is free.
void RequestPass() {
    platform::P2PSocket& p = Link();
    for (int16_t k = 1; k <= 3; ++k) {
        const std::string& name = SeatName(k);
        if (name.empty()) continue;
        // The last slot that qualifies wins: one that holds the player, or
        // a free one.
        int16_t slot = 1;
        const int16_t count = p.userCount();
        for (int16_t i = 1; i <= count; ++i) {
            if (p.userName(i) == name) slot = i;
            else if (p.userState(i) < 1) slot = i;
        }
        if (p.userState(slot) < linkUp && slot <= p.userCount()) p.requestVideo(slot, name);
    }
}

}  // namespace

void RelayLogin(const std::string& host, int32_t port, int16_t userCount, const std::string& name) {
    platform::P2PSocket& p = Link();
    p.setVisible(false);
    p.serverHost = host;
    p.serverPort = port;
    p.setUserCount(userCount);
    state.relayName = name;
    state.reloginPause = 0;
    p.login(name);
}

void RelayLogout() {
    state.relayName.clear();
    forms::mainForm->Timer_Relay.setEnabled(false);
    Link().logout();
}

void Timer_Relay_Timer() {
    forms::MainForm& f = *forms::mainForm;
    f.Timer_Relay.setEnabled(false);
    if (state.relayName.empty()) return;
    // Away from the table nobody's video is wanted: wait on at the same pace.
    if (!session::state.recvOn) {
        f.Timer_Relay.setEnabled(true);
        return;
    }
    state.passAgain = true;
    f.P2PSocket1.login(state.relayName);
}

void CloseLink(int16_t slot) { Link().closeLink(slot); }

// Given back, not closed: by the time the relay reads it the slot may hold
// another link (a newcomer's, or one of a peer that waited for a free slot
// of this client's), which a close would cut. A release names the leaver,
// and also ends a wait for him.
void CloseLinksOf(const std::string& name) {
    if (name.empty()) return;
    platform::P2PSocket& p = Link();
    for (int16_t k = 1; k <= p.userCount(); ++k)
        if (p.userName(k) == name) p.releaseLink(k);
}

void RequestSeatVideo(int16_t r) {
    if (r == 0 || !state.videoAsked) return;
    GiveBackRefused();
    MakeRoomFor(r);
    platform::P2PSocket& p = Link();
    const std::string& name = SeatName(r);
    // The slot that holds the player already; failing that the last free
    // one; failing that the seat's own number.
    int16_t slot = r;
    for (int16_t k = 1; k <= p.userCount(); ++k) {
        if (p.userName(k) == name) {
            slot = k;
            break;
        }
        if (p.userName(slot) != name && p.userState(k) <= 0) slot = k;
    }
    // No slot holds the player and none is free (a peer who sits at no
    // seat gave way above): every slot holds another seated player. At a
    // table of four one of the two others is then in two slots, for the
    // slot table lags the relay's, and the relay keeps one link per pair:
    // one of the two is about to come free. That is the one whose link the
    // relay reported, not the one just asked for, whose request the relay
    // takes first and which moves the link there. Asking nobody here left
    // the pair without video.
    if (p.userName(slot) != name && p.userState(slot) > 0) {
        int16_t twin = 0;
        for (int16_t k = 1; k <= p.userCount(); ++k) {
            const std::string held = p.userName(k);
            bool twice = false;
            for (int16_t j = 1; j <= p.userCount() && !held.empty(); ++j)
                if (j != k && p.userName(j) == held) twice = true;
            if (twice && (twin == 0 || p.userState(k) > p.userState(twin))) twin = k;
        }
        if (twin != 0) {
            p.requestVideo(twin, name);
            return;
        }
    }
    if (p.userState(slot) < linkUp && slot <= p.userCount()) p.requestVideo(slot, name);
}

void Timer_Refused_Timer() { GiveBackRefused(); }

void P2PSocket1_StateChanged(int16_t relayState) {
    if (relayState == platform::p2pDisconnected || relayState == platform::p2pRefused) {
        // The slots went with the relay: nothing refused is kept any more.
        for (int16_t i = 1; i <= 3; ++i) state.refusedIn(i).clear();
        forms::mainForm->Timer_Refused.setEnabled(false);
        // The client itself stood still (a suspend, a stall) until the relay
        // gave it up: the relay has dropped the name, the path is not to
        // blame, and the login goes again at once.
        if (relayState == platform::p2pDisconnected && Link().lostStandingStill() && !state.relayName.empty() &&
            session::state.recvOn) {
            forms::mainForm->Timer_Relay.setEnabled(false);
            state.passAgain = true;
            Link().login(state.relayName);
            return;
        }
        ArmRelogin();
        return;
    }
    if (relayState != platform::p2pLoggedIn) return;
    state.reloginPause = 0;
    forms::mainForm->Timer_Relay.setEnabled(false);
    // The pass runs after the first login, and again after each login that
    // followed a lost relay (whose slots were all lost with it); a second
    // report on the same login asks nobody.
    if (state.videoAsked && !state.passAgain) return;
    state.videoAsked = true;
    state.passAgain = false;
    RequestPass();
}

void P2PSocket1_VideoRequest(int16_t slot, int16_t code) {
    if (code != 14 && code != 15) return;
    forms::MainForm& f = *forms::mainForm;
    platform::P2PSocket& p = f.P2PSocket1;
    const std::string peer = p.userName(slot);
    if (!SeatedPeer(peer)) {
        // Not answered, and no frame goes there while the name sits at no
        // seat. The link itself stays for a while: at the table's start a
        // player's request often comes before the frame that seats him, and
        // closing it then freed both sides' slots in the middle of the other
        // clients' request passes, which could leave a pair of seats
        // without video for the whole game. Once seated, he gets frames.
        // It is given back once it cannot be a late player's.
        RefuseRequest(peer);
        if (slot >= 1 && slot <= 3 && !peer.empty() && state.refusedIn(slot) != peer) {
            state.refusedIn(slot) = peer;
            state.refusedAt(slot) = platform::clockSeconds();
        }
        GiveBackRefused();
        return;
    }
    p.sendFormat(slot, f.vcap1.streamFormat());
    p.sendParam(slot, f.vcap1.streamParam());
    p.sendFrame(slot, state.seatFrame(0));
}

void P2PSocket1_DataArrival(int16_t slot, const platform::Bytes& frame) {
    forms::MainForm& f = *forms::mainForm;
    platform::P2PSocket& p = f.P2PSocket1;
    if (slot > p.userCount()) return;
    const int16_t n = SeatOf(p.userName(slot));
    if (n == 0) return;
    // Only a camera frame is kept and drawn; an empty one (a peer whose
    // camera has not delivered yet) draws nothing.
    if (!frame.empty() && !platform::decodableFrame(frame)) {
        DropFrame(n, p.userName(slot));
        return;
    }
    if (n == 2 || n == 3) state.seatFrame(n) = frame;
    if (p.userState(slot) < linkUp || state.paneClosed(n)) return;
    if (n == 1) state.seatFrame(1) = frame;
    platform::VideoViewer& viewer = f.vshow1(n);
    if (!viewer.visible() && !state.paneShown(n)) {
        f.ImgKuang(n).setVisible(true);
        f.PicLocal(n).setVisible(true);
        PaneTimer(n).setEnabled(true);
        viewer.setVisible(true);
        viewer.zOrder(0);
        viewer.showFrame(state.seatFrame(n));
        state.paneShown(n) = true;
    } else {
        viewer.showFrame(frame);
    }
    DrawInPopOut(n, frame);
}

void vcap1_FrameCaptured(const platform::Bytes& frame) {
    platform::P2PSocket& p = Link();
    state.seatFrame(0) = frame;
    // sendCount has an entry for the three slots the link is set up with.
    const int16_t count = std::min<int16_t>(p.userCount(), 3);
    for (int16_t i = 1; i <= count; ++i) {
        const int16_t linkState = p.userState(i);
        if (linkState < linkUp || !SeatedPeer(p.userName(i))) continue;
        if (linkState == fullRate) {
            p.sendFrame(i, frame);
            continue;
        }
        int16_t& sent = state.sendCount(i);
        if (sent < firstFrames) {
            p.sendFrame(i, frame);
            ++sent;
        } else if (sent >= firstFrames + period - 1) {
            sent = firstFrames;
            p.sendFrame(i, frame);
        } else {
            ++sent;
        }
    }
    DrawInPopOut(0, frame);
}

}  // namespace video
