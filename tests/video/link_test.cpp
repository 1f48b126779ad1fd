// The video link's handlers over a scripted relay: the request pass after
// the login, answers to stream requests, peers' frames into the panes, own
// frames at the rate each slot's state allows, the panes' redraw timers, and
// the links closed when players leave.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImageWriter>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include "dispatch/dispatcher.h"
#include "model/debug_log.h"
#include "platform/video.h"
#include "session/leave_table.h"
#include "tests/support/frame_builder.h"
#include "tests/video/video_fixture.h"
#include "video/redraw.h"

namespace {

using relay::Bytes;
using testsupport::FrameBuilder;

using Requests = std::vector<std::pair<int, std::string>>;

class VideoLink : public testsupport::VideoFixture {
protected:
    Requests RequestsSent() const {
        Requests r;
        for (const auto& m : relay.of(relay::kRequest)) r.push_back({m.body.at(0), std::string(m.body.begin() + 1, m.body.end())});
        return r;
    }
    std::vector<int> ClosesSent() const {
        std::vector<int> c;
        for (const auto& m : relay.of(relay::kClose)) c.push_back(m.body.at(0));
        return c;
    }
    // Links given back: slot and the name the slot held.
    Requests ReleasesSent() const {
        Requests r;
        for (const auto& m : relay.of(relay::kRelease)) r.push_back({m.body.at(0), std::string(m.body.begin() + 1, m.body.end())});
        return r;
    }
    // Lets what the client wrote reach the relay.
    void Settle() { QTest::qWait(30); }
    // Logged in afresh (the fixture's login and this one reach the relay),
    // every seat asked for, and the keep-alive under way.
    void LoggedInAndPinging() {
        video::RelayLogin("127.0.0.1", relay.port(), 3, "me");
        ASSERT_TRUE(relay.waitFor([&] { return relay.of(relay::kLogin).size() == 2; }));
        relay.forget();
        relay.loginState(2);
        ASSERT_TRUE(relay.waitFor(relay::kRequest, 3));
        ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return relay.of(relay::kPing).size() >= 2; }, 30000));
    }
    static void Names(const char* left, const char* top, const char* right) {
        model::state.table.custom(1).name = left;
        model::state.table.custom(2).name = top;
        model::state.table.custom(3).name = right;
    }
};

// The request pass after the login: per seat, the last slot that holds the
// seat's name or is free; a seat without a name is skipped; only the first
// report of state 2 runs it.
struct PassCase {
    const char* what;
    std::vector<std::tuple<uint8_t, uint8_t, std::string>> setup;  // slot, state, name before the login
    const char* names[3];
    Requests expected;
};

class RequestPass : public VideoLink, public ::testing::WithParamInterface<PassCase> {};

TEST_P(RequestPass, AsksInTheLastSlotThatQualifies) {
    const PassCase& c = GetParam();
    Names(c.names[0], c.names[1], c.names[2]);
    for (const auto& [s, st, name] : c.setup) Slot(s, st, name);
    relay.loginState(1);
    relay.loginState(2);
    ASSERT_TRUE(testsupport::RelayStream::waitFor([] { return video::state.videoAsked; }));
    relay.waitFor(relay::kRequest, c.expected.size());
    Settle();
    EXPECT_EQ(RequestsSent(), c.expected);
    // A later login report asks nobody again.
    relay.loginState(2);
    Settle();
    EXPECT_EQ(RequestsSent(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestPass,
    ::testing::Values(
        PassCase{"all free: the last free slot, then the next last", {}, {"left", "top", "right"},
                 {{3, "left"}, {2, "top"}, {1, "right"}}},
        PassCase{"a slot holding the name followed by a free slot: the free one",
                 {{1, 15, "left"}}, {"left", "top", "right"}, {{3, "left"}, {2, "top"}}},
        PassCase{"held in the last slot that qualifies with the link up: no request; held earlier: the free slot after",
                 {{3, 15, "left"}, {1, 12, "top"}}, {"left", "top", "right"}, {{2, "top"}}},
        PassCase{"a seat without a name is skipped", {}, {"left", "", "right"}, {{3, "left"}, {2, "right"}}},
        PassCase{"no slot qualifies: slot 1, already up, asks nobody",
                 {{1, 15, "x"}, {2, 15, "y"}, {3, 15, "z"}}, {"left", "top", "right"}, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(VideoLink, AStreamRequestAnswersWithFormatParameterAndTheLastOwnFrame) {
    Slot(1, 5, "left");
    Slot(2, 5, "top");
    Slot(3, 5, "right");
    relay.videoRequest(2, 15);
    ASSERT_TRUE(relay.waitFor(relay::kFrame));
    EXPECT_EQ(relay.sent(relay::kFormat, 2), std::vector<Bytes>{relay::textBytes("JPEG 320x240")});
    EXPECT_EQ(relay.sent(relay::kParam, 2), std::vector<Bytes>{relay::int32Bytes(2)});
    EXPECT_EQ(relay.sent(relay::kFrame, 2), std::vector<Bytes>{Bytes{}}) << "no camera frame yet: an empty frame";

    const Bytes own = Picture(Qt::darkGreen, "me");
    f().vcap1.onFrameCaptured(own);  // no slot's link is up: nothing goes
    for (int code : {0, 13, 16}) relay.videoRequest(1, static_cast<uint8_t>(code));
    relay.videoRequest(3, 14);
    ASSERT_TRUE(relay.waitFor(relay::kFrame, 2));
    Settle();
    EXPECT_TRUE(relay.sent(relay::kFormat, 1).empty()) << "other codes are ignored";
    EXPECT_EQ(relay.sent(relay::kFrame, 3), std::vector<Bytes>{own});
    EXPECT_EQ(relay.of(relay::kFrame).size(), 2u);
}

TEST_F(VideoLink, PeersFramesFillTheirSeatsPanesByName) {
    forms::MainForm& w = f();
    Slot(1, 15, "top");
    Slot(2, 15, "left");
    Slot(3, 5, "right");
    const Bytes a = Picture(Qt::red, "a"), b = Picture(Qt::red, "b"), c = Picture(Qt::blue, "c");

    // The first frame of a seat shows its pane, draws the frame and arms
    // the redraw timer, which 30 ms later draws the kept frame twice more
    // and disarms: three drawings of that frame in all. (The timer may fire
    // before the test looks, so the test waits for the end state.)
    PeerFrame(2, a);
    ASSERT_TRUE(testsupport::RelayStream::waitFor(
        [&] { return !w.Timer_Vshow1.enabled() && w.vshow1(1).shownCount() == 3; }, 10000))
        << w.vshow1(1).shownCount() << " drawings";
    EXPECT_TRUE(w.vshow1(1).visible());
    EXPECT_TRUE(w.ImgKuang(1).visible());
    EXPECT_TRUE(w.PicLocal(1).visible());
    EXPECT_TRUE(video::state.paneShown(1));
    EXPECT_EQ(video::state.seatFrame(1), a);
    EXPECT_EQ(w.vshow1(1).lastShown(), a);

    // Later frames only draw.
    PeerFrame(2, b);
    EXPECT_EQ(w.vshow1(1).shownCount(), 4);
    EXPECT_EQ(w.vshow1(1).lastShown(), b);
    EXPECT_FALSE(w.Timer_Vshow1.enabled());

    // A link still linking (state 5): seat 3 keeps the frame, draws nothing.
    PeerFrame(3, c);
    EXPECT_EQ(video::state.seatFrame(3), c);
    EXPECT_FALSE(w.vshow1(3).visible());
    EXPECT_EQ(w.vshow1(3).shownCount(), 0);

    // Names are compared exactly: "Top" is nobody's.
    Slot(1, 15, "Top");
    PeerFrame(1, c);
    EXPECT_FALSE(w.vshow1(2).visible());
    EXPECT_TRUE(video::state.seatFrame(2).empty());
    // A slot above the count (the link never reports one; the handler drops it).
    video::P2PSocket1_DataArrival(4, c);
    EXPECT_TRUE(video::state.seatFrame(2).empty());
    // A frame above 1 MB never reaches the handler, but is acknowledged.
    Slot(1, 15, "top");
    PeerFrame(1, Bytes(relay::kMaxFrame + 1, 0xFF));
    EXPECT_TRUE(video::state.seatFrame(2).empty());
    PeerFrame(1, c);
    EXPECT_EQ(video::state.seatFrame(2), c);
    EXPECT_TRUE(w.vshow1(2).visible());
    // A slot without a name (freed while its frames were on the way) is
    // nobody's, not the seat that has no name yet.
    model::state.table.custom(3).name = "";
    Slot(3, 15, "");
    PeerFrame(3, a);
    EXPECT_EQ(video::state.seatFrame(3), c);
    EXPECT_FALSE(w.vshow1(3).visible());
}

// DORVANA_VIDEO_PORT names the relay's port in place of the one given.
TEST_F(VideoLink, TheVideoPortFromTheEnvironmentTakesThePlaceOfTheGivenOne) {
    testsupport::ScriptedRelay other;
    setenv("DORVANA_VIDEO_PORT", std::to_string(other.port()).c_str(), 1);
    video::RelayLogin("127.0.0.1", 8888, 3, "me");
    unsetenv("DORVANA_VIDEO_PORT");
    ASSERT_TRUE(other.waitFor(relay::kLogin));
    EXPECT_EQ(link().serverPort, 8888);
}

TEST_F(VideoLink, AClosedPaneKeepsSeatOnesLastDrawnFrameWhileSeatsTwoAndThreeStoreOn) {
    Slot(1, 15, "left");
    Slot(2, 15, "top");
    Slot(3, 15, "right");
    const Bytes before = Picture(Qt::red, "1"), after = Picture(Qt::green, "2");
    for (uint8_t s = 1; s <= 3; ++s) PeerFrame(s, before);
    for (int16_t n = 1; n <= 3; ++n) video::state.paneClosed(n) = true;
    for (uint8_t s = 1; s <= 3; ++s) PeerFrame(s, after);
    EXPECT_EQ(video::state.seatFrame(1), before);
    EXPECT_EQ(video::state.seatFrame(2), after);
    EXPECT_EQ(video::state.seatFrame(3), after);
    for (int16_t n = 1; n <= 3; ++n) EXPECT_EQ(f().vshow1(n).lastShown(), before) << "nothing drawn in pane " << n;
}

// Own frames by each slot's state: 15 every frame; 10 to 14 the first
// three, then one in 21; the counter stands while the state is 15.
TEST_F(VideoLink, OwnFramesGoAtTheRateTheSlotsStateAllows) {
    Slot(1, 12, "left");
    Slot(2, 15, "top");
    Slot(3, 9, "right");
    auto capture = [&](int from, int to) {
        for (int i = from; i <= to; ++i) f().vcap1.onFrameCaptured(Bytes{static_cast<uint8_t>(i)});
    };
    capture(1, 30);
    Slot(1, 15, "left");
    capture(31, 35);
    Slot(1, 12, "left");
    capture(36, 60);
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return relay.sent(relay::kFrame, 2).size() == 60; }));
    std::vector<int> toLeft;
    for (const Bytes& b : relay.sent(relay::kFrame, 1)) toLeft.push_back(b.at(0));
    EXPECT_EQ(toLeft, (std::vector<int>{1, 2, 3, 24, 31, 32, 33, 34, 35, 50}));
    EXPECT_TRUE(relay.sent(relay::kFrame, 3).empty()) << "state 9: no link yet";
    EXPECT_EQ(video::state.sendCount(1), 13);
    EXPECT_EQ(video::state.seatFrame(0), Bytes{60});
}

TEST_F(VideoLink, PaneTimersDrawOnlyWhileTheStripShowsAndDrawEmptyFramesToo) {
    forms::MainForm& w = f();
    // Fired before any frame of the seat: the empty frame, twice.
    w.PicLocal(2).setVisible(true);
    w.Timer_Vshow2.setEnabled(true);
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return !w.Timer_Vshow2.enabled(); }));
    EXPECT_EQ(w.vshow1(2).shownCount(), 2);
    EXPECT_TRUE(w.vshow1(2).lastShown().empty());

    // A pane hidden again before its timer fires is not drawn: the strip is
    // hidden in the same event as the first frame, before the timer can fire.
    Slot(3, 15, "right");
    link().onDataArrival = [&](int16_t slot, const Bytes& frame) {
        video::P2PSocket1_DataArrival(slot, frame);
        EXPECT_TRUE(w.Timer_Vshow3.enabled());
        w.PicLocal(3).setVisible(false);
    };
    PeerFrame(3, Picture(Qt::blue, "r"));
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return !w.Timer_Vshow3.enabled(); }, 10000));
    EXPECT_EQ(w.vshow1(3).shownCount(), 1);
}

// A leaver's links go back by his name, whatever slots hold him (a release,
// not a close: the relay may have put a newcomer's link in the slot by
// now, which a close would cut), and so does a slot waiting for him;
// leaving the table closes slots 1 to 3 and empties the frames.
TEST_F(VideoLink, LinksCloseByTheLeaversNameAndAllGoWhenTheTableIsLeft) {
    Slot(1, 15, "top");
    Slot(2, 1, "right");
    Slot(3, 15, "left");
    PeerFrame(3, Picture(Qt::red, "l"));
    ASSERT_TRUE(f().vshow1(1).visible());
    Play(FrameBuilder(session::MSG_PLAYER_LEFT).text(16, "left"));
    ASSERT_TRUE(relay.waitFor(relay::kRelease));
    Settle();
    EXPECT_EQ(ReleasesSent(), (Requests{{3, "left"}}));
    EXPECT_TRUE(ClosesSent().empty());
    EXPECT_EQ(link().userState(3), 0);
    Play(FrameBuilder(session::MSG_PLAYER_LEFT).text(16, "right"));
    ASSERT_TRUE(relay.waitFor(relay::kRelease, 2));
    Settle();
    EXPECT_EQ(ReleasesSent(), (Requests{{3, "left"}, {2, "right"}})) << "the wait for him ends too";
    EXPECT_TRUE(ClosesSent().empty());
    EXPECT_EQ(link().userState(1), 15) << "seat 1's number is not the leaver's slot";
    EXPECT_FALSE(f().vshow1(1).visible());
    EXPECT_FALSE(video::state.paneShown(1));

    PeerFrame(1, Picture(Qt::red, "t"));
    session::LeaveTable();
    ASSERT_TRUE(relay.waitFor(relay::kClose, 3));
    EXPECT_EQ(ClosesSent(), (std::vector<int>{1, 2, 3}));
    for (int16_t n = 1; n <= 3; ++n) EXPECT_TRUE(video::state.seatFrame(n).empty());
}

// A player seated after the login's pass is asked for by the dispatcher's
// rule: the slot that holds the name ends the search; failing that the last
// free slot; failing that the seat's number.
TEST_F(VideoLink, ANewcomerIsAskedForOnceThePassHasRun) {
    session::state.otherPlayers = 1;
    Names("left", "", "");
    f().Nid(2).setCaption("");
    f().Nid(3).setCaption("");
    Slot(1, 15, "left");
    // Before the pass nothing is asked here.
    Play(FrameBuilder(session::MSG_PLAYER_INFO).seat(0).text(16, "B").text(168, "right"));
    Settle();
    EXPECT_TRUE(RequestsSent().empty());
    ASSERT_EQ(model::state.table.custom(2).name, "right");

    struct Case {
        const char* what;
        std::vector<std::tuple<uint8_t, uint8_t, std::string>> setup;
        Requests expected;
        const char* third = "";  // the player at the third seat
    };
    const Case cases[] = {
        {"held in slot 3 while linking", {{1, 0, ""}, {2, 0, ""}, {3, 5, "right"}}, {{3, "right"}}},
        {"held twice: the first ends the search", {{1, 5, "right"}, {2, 0, ""}, {3, 5, "right"}}, {{1, "right"}}},
        {"held nowhere: the last free slot", {{1, 15, "a"}, {2, 0, ""}, {3, 0, ""}}, {{3, "right"}}},
        {"held in slot 1 with the link up", {{1, 15, "right"}, {2, 0, ""}, {3, 0, ""}}, {}},
        {"nothing free: the seat's number", {{1, 15, "a"}, {2, 5, "b"}, {3, 15, "c"}}, {{2, "right"}}},
        // A seated player's request always finds a slot: a link of a peer
        // who sits at no seat gives way, the seat's own slot first.
        {"nothing free, the seat's slot up with nobody seated", {{1, 15, "a"}, {2, 15, "b"}, {3, 15, "c"}}, {{2, "right"}}},
        {"nothing free, the seat's slot up with a seated player", {{1, 15, "x"}, {2, 15, "left"}, {3, 15, "y"}},
         {{1, "right"}}},
        {"nothing free, every other slot a seated player's", {{1, 15, "left"}, {2, 15, "q"}, {3, 5, "right"}},
         {{3, "right"}}},
        // The table lags the relay's: a player in two slots, one the own
        // request just sent, the other the link the relay reported before
        // that request moves it. The reported one is about to be free;
        // asking nobody left the pair without video.
        {"nothing free, a player twice: the slot the relay reported him in",
         {{1, 1, "third"}, {2, 15, "left"}, {3, 15, "third"}}, {{3, "right"}}, "third"},
        {"nothing free, the one other player in every slot: the first reported",
         {{1, 1, "left"}, {2, 12, "left"}, {3, 15, "left"}}, {{3, "right"}}},
    };
    video::state.videoAsked = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model::state.table.custom(3).name = c.third;
        for (const auto& [s, st, name] : c.setup) Slot(s, st, name);
        relay.forget();
        video::RequestSeatVideo(2);
        relay.waitFor(relay::kRequest, c.expected.size());
        Settle();
        EXPECT_EQ(RequestsSent(), c.expected);
    }
}

}  // namespace

namespace {

// What the relay sends is trusted no further than the slots' bounds:
// malformed messages are left aside, a broken stream ends the link.
TEST_F(VideoLink, MalformedRelayMessagesAreIgnoredAndABrokenStreamEndsTheLink) {
    std::vector<int16_t> states;
    link().onStateChanged = [&](int16_t s) {
        states.push_back(s);
        video::P2PSocket1_StateChanged(s);
    };
    Slot(2, 15, "top");
    relay.send(relay::kSlot, {9, 15, 'x'});               // slot out of range
    relay.send(relay::kSlot, {1});                        // no state
    relay.send(relay::kVideoRequest, {2, 15, 0});         // one byte too many
    relay.send(relay::kState, {2, 2});                    // one byte too many
    relay.send(relay::kFrame, {0, 0xFF, 0xD8});           // slot 0
    PeerFrame(2, Picture(Qt::gray, "t"));                 // still in step
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(relay.of(relay::kFormat).empty());
    EXPECT_EQ(link().userName(1), "");
    EXPECT_EQ(video::state.seatFrame(2), Picture(Qt::gray, "t"));

    relay.sendRaw({0, 0, 0, 0});  // a length of 0
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return !states.empty(); }));
    EXPECT_EQ(states, std::vector<int16_t>{platform::p2pDisconnected});
    EXPECT_EQ(link().userState(2), 0);
    EXPECT_EQ(link().userName(2), "");
    // The link let go of the broken stream: the relay's end sees it close.
    EXPECT_TRUE(testsupport::RelayStream::waitFor([&] { return relay.closed(); }));
}

}  // namespace

namespace {

// The own camera goes only to players seated at this table now: a stream
// request from any other name is not answered (and logged once), and own
// frames go to no slot whose peer sits at no seat.
TEST_F(VideoLink, TheCameraGoesOnlyToPlayersSeatedAtThisTable) {
    std::remove(model::LogFileName(0).c_str());
    Slot(1, 15, "stranger");
    Slot(2, 15, "top");
    Slot(3, 15, "right");
    const Bytes own = Picture(Qt::darkGreen, "me");
    f().vcap1.onFrameCaptured(own);
    for (int i = 0; i < 3; ++i) relay.videoRequest(1, 15);
    relay.videoRequest(1, 14);
    relay.videoRequest(2, 15);
    ASSERT_TRUE(relay.waitFor(relay::kFormat));
    Settle();
    EXPECT_TRUE(relay.sent(relay::kFormat, 1).empty());
    EXPECT_TRUE(relay.sent(relay::kFrame, 1).empty()) << "nothing for the stranger";
    EXPECT_EQ(relay.sent(relay::kFormat, 2).size(), 1u);
    EXPECT_EQ(relay.sent(relay::kFrame, 2), (std::vector<Bytes>{own, own}));
    EXPECT_EQ(relay.sent(relay::kFrame, 3), std::vector<Bytes>{own});
    // Every seat has its player: the stranger's link is no late player's,
    // and is given back at once (closed only if the slot still holds it).
    EXPECT_EQ(ReleasesSent(), (Requests{{1, "stranger"}}));
    EXPECT_TRUE(ClosesSent().empty());
    EXPECT_EQ(link().userState(1), 0);

    // The top seat's player leaves: from then on nothing goes to that slot.
    Play(FrameBuilder(session::MSG_PLAYER_LEFT).text(16, "top"));
    Slot(2, 15, "top");  // the relay has not closed the link yet
    f().vcap1.onFrameCaptured(Bytes{1});
    relay.videoRequest(2, 14);
    ASSERT_TRUE(relay.waitFor([&] { return relay.sent(relay::kFrame, 3).size() == 2; }));
    Settle();
    EXPECT_EQ(relay.sent(relay::kFrame, 2).size(), 2u);
    EXPECT_EQ(relay.sent(relay::kFormat, 2).size(), 1u);

    std::ifstream log(model::LogFileName(0), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    auto count = [&](const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("stream request from \"stranger\" refused"), 1) << text;
    EXPECT_EQ(count("stream request from \"top\" refused"), 1) << text;
    // The leaver's link is given back, by name; the refused one stays while
    // the top seat is free, for its peer may be a player this client has
    // not been told of yet.
    EXPECT_TRUE(ClosesSent().empty());
    EXPECT_EQ(ReleasesSent(), (Requests{{1, "stranger"}, {2, "top"}}));

    // A "stranger" asks in slot 1 and turns out to be the top seat's new
    // player: the next frame goes to him.
    Slot(1, 15, "stranger");
    relay.videoRequest(1, 15);
    Settle();
    model::state.table.custom(2).name = "stranger";
    const Bytes later = Picture(Qt::darkBlue, "later");
    f().vcap1.onFrameCaptured(later);
    ASSERT_TRUE(relay.waitFor([&] { return relay.sent(relay::kFrame, 1).size() == 1; }));
    EXPECT_EQ(relay.sent(relay::kFrame, 1), std::vector<Bytes>{later});
    EXPECT_EQ(ReleasesSent(), (Requests{{1, "stranger"}, {2, "top"}}));
}

// A refused stream request's link is kept while its peer may be a player
// whose seating comes late, and given back (closed) once it cannot be: when
// every seat has its player, or after the grace. Slot 1 holds the asker;
// slots 2 and 3 the players at the left and top seats; the right seat is
// free until the case seats someone there.
struct RefusedCase {
    const char* what;
    const char* seated;  // who takes the free seat after the request ("" nobody)
    double timeScale;    // the grace is 15 s of game time
    bool givenBack;
};

class RefusedLink : public VideoLink, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLink, IsGivenBackOnceItCannotBeALatePlayers) {
    const RefusedCase& c = GetParam();
    forms::MainForm& w = f();
    session::state.otherPlayers = 1;  // so that the table counts as not full yet (no hall to minimise here)
    model::state.table.custom(3).name = "";
    w.Nid(3).setCaption("");
    video::state.videoAsked = true;
    Slot(2, 15, "left");
    Slot(3, 15, "top");
    Slot(1, 15, "asker");
    platform::setTimeScale(c.timeScale);
    relay.videoRequest(1, 15);
    ASSERT_TRUE(testsupport::RelayStream::waitFor([] { return video::state.refusedIn(1) == "asker"; }));
    EXPECT_TRUE(w.Timer_Refused.enabled()) << "kept, and looked at again in time";
    if (*c.seated) Play(FrameBuilder(session::MSG_PLAYER_INFO).seat(0).text(16, "N").text(168, c.seated));
    if (c.givenBack) {
        ASSERT_TRUE(relay.waitFor(relay::kRelease));
        Settle();
        EXPECT_EQ(ReleasesSent(), (Requests{{1, "asker"}}));
        EXPECT_EQ(link().userName(1), c.seated) << "free, or asked for the newcomer";
    } else {
        // Kept for good: once the asker is seated nothing looks at it again.
        ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return !w.Timer_Refused.enabled(); }, 30000));
        QTest::qWait(100);
        EXPECT_TRUE(ReleasesSent().empty());
        f().vcap1.onFrameCaptured(Bytes{7});
        ASSERT_TRUE(relay.waitFor([&] { return relay.sent(relay::kFrame, 1).size() == 1; }));
    }
    EXPECT_FALSE(w.Timer_Refused.enabled());
    EXPECT_TRUE(relay.sent(relay::kFormat, 1).empty()) << "a refused request is never answered";
    // The newcomer who is not the asker is asked for, in the slot given back.
    if (*c.seated && std::string(c.seated) != "asker") {
        relay.waitFor(relay::kRequest);
        EXPECT_EQ(RequestsSent(), (Requests{{1, c.seated}}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLink,
    ::testing::Values(RefusedCase{"the asker is seated: his link, kept", "asker", 1, false},
                      RefusedCase{"another fills the free seat: given back at once", "right", 1, true},
                      RefusedCase{"nobody comes: given back after the grace", "", 10, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A relay that falls silent (a path that died without a word: no close, no
// error) is found by the link's keep-alive: while the relay answers its
// pings the link stays up; once nothing comes it is lost, logs in again by
// itself and asks for every seat again.
TEST_F(VideoLink, ALinkThatHearsNothingFromTheRelayIsLostAndLogsInAgain) {
    platform::setTimeScale(10);  // pings every 0.5 s, lost after 2 s of silence
    std::vector<int16_t> states;
    link().onStateChanged = [&](int16_t s) {
        states.push_back(s);
        video::P2PSocket1_StateChanged(s);
    };
    video::RelayLogin("127.0.0.1", relay.port(), 3, "me");
    ASSERT_TRUE(relay.waitFor([&] { return relay.of(relay::kLogin).size() == 2; }));
    states.clear();
    relay.forget();
    relay.loginState(2);
    const Requests all{{3, "left"}, {2, "top"}, {1, "right"}};
    ASSERT_TRUE(relay.waitFor(relay::kRequest, 3));
    // Twenty pings answered: ten seconds of game time, twice the silence allowed.
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return relay.of(relay::kPing).size() >= 20; }, 30000));
    EXPECT_EQ(states, std::vector<int16_t>{platform::p2pLoggedIn});
    for (const auto& m : relay.of(relay::kPing)) EXPECT_TRUE(m.body.empty());

    relay.answersPings = false;
    relay.forget();
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return states.size() == 2; }, 30000));
    EXPECT_EQ(states.back(), platform::p2pDisconnected);
    EXPECT_EQ(link().userState(1), 0);
    // A new connection, the login, and every seat asked for again.
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return relay.of(relay::kLogin).size() == 1; }, 30000));
    relay.answersPings = true;
    relay.loginState(2);
    ASSERT_TRUE(relay.waitFor(relay::kRequest, 3));
    Settle();
    EXPECT_EQ(RequestsSent(), all);
}

// A client that stood still (a suspend, a stall) until the relay had heard
// nothing from it for the relay's whole limit has been dropped there: it
// logs in again as soon as it runs again, in the very handler of the loss,
// whatever the old path does (closed by the relay, carrying nothing, or
// still answering); it does not wait for the path to prove dead nor for its
// back-off. A shorter stand-still changes nothing.
struct StillCase {
    const char* what;
    double stillMs;  // game time
    enum Path { Closed, Silent, Answering } path;
    bool loginAtOnce;
    // Peers' frames wait in the socket at the wake: the client acknowledges
    // them as it reads them, before its keep-alive looks at the stand-still.
    bool framesWaiting = false;
};

class StoodStill : public VideoLink, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StoodStill, PastTheRelaysLimitALoginGoesAgainAtOnce) {
    const StillCase& c = GetParam();
    platform::setTimeScale(10);  // the relay's limit 1.5 s, the link's own 2 s
    std::vector<int16_t> states;
    bool againAtOnce = false;
    link().onStateChanged = [&](int16_t s) {
        states.push_back(s);
        const std::size_t before = states.size();
        video::P2PSocket1_StateChanged(s);
        // The handler of the loss began the next login itself.
        if (s == platform::p2pDisconnected) againAtOnce = states.size() > before && states[before] == platform::p2pConnecting;
    };
    ASSERT_NO_FATAL_FAILURE(LoggedInAndPinging());
    states.clear();
    relay.forget();

    if (c.framesWaiting)
        for (uint8_t slot = 1; slot <= 3; ++slot) relay.frame(slot, Picture(Qt::red, "waiting"));
    if (c.path == StillCase::Closed) relay.cut();
    if (c.path == StillCase::Silent) relay.answersPings = false;
    platform::blockMilliseconds(c.stillMs);

    if (c.loginAtOnce) {
        ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return !states.empty(); }, 30000));
        EXPECT_EQ(states.front(), platform::p2pDisconnected);
        EXPECT_TRUE(againAtOnce) << "the login waited for the back-off";
        EXPECT_FALSE(f().Timer_Relay.enabled());
        // The new login, and every seat asked for again.
        ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return relay.of(relay::kLogin).size() == 1; }, 30000));
        relay.answersPings = true;
        relay.loginState(2);
        ASSERT_TRUE(relay.waitFor(relay::kRequest, 3));
        Settle();
        EXPECT_EQ(RequestsSent(), (Requests{{3, "left"}, {2, "top"}, {1, "right"}}));
    } else {
        // Ten more pings answered, five seconds of game time: the link stays.
        ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return relay.of(relay::kPing).size() >= 10; }, 30000));
        EXPECT_TRUE(states.empty());
        EXPECT_TRUE(relay.of(relay::kLogin).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoodStill,
    ::testing::Values(StillCase{"16 s, the relay closed the connection meanwhile", 16000, StillCase::Closed, true},
                      StillCase{"16 s, the path carries nothing since", 16000, StillCase::Silent, true},
                      StillCase{"16 s, the path still answers", 16000, StillCase::Answering, true},
                      StillCase{"4 s, the path still answers", 4000, StillCase::Answering, false},
                      StillCase{"16 s, the path still answers, peers' frames waiting", 16000, StillCase::Answering,
                                true, true},
                      StillCase{"16 s, the path carries nothing since, peers' frames waiting", 16000,
                                StillCase::Silent, true, true},
                      StillCase{"4 s, the path still answers, peers' frames waiting", 4000, StillCase::Answering,
                                false, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A laptop that wakes before its network is back: the relay's address has no
// route yet, and the system refuses the connection before connect() returns
// (255.255.255.255 fails so, with ENETUNREACH). The login that goes at once
// after the stand-still fails; that failure is one attempt like any other:
// it is reported once the login is done, and the next attempt waits for the
// re-login pause, and the one after for twice that. Logging in again from
// inside the failure looped until the stack ran out.
TEST_F(VideoLink, AWakeWhereTheRelayCannotBeReachedAtOnceMakesOneAttemptThenWaitsThePause) {
    platform::setTimeScale(10);  // the relay's limit 1.5 s, pauses of 0.3 s and 0.6 s
    std::vector<std::pair<int16_t, double>> states;  // state, game clock
    bool insideLogin = false, reportedInsideLogin = false;
    link().onStateChanged = [&](int16_t s) {
        if (insideLogin && s == platform::p2pDisconnected) reportedInsideLogin = true;
        states.push_back({s, platform::clockSeconds()});
        video::P2PSocket1_StateChanged(s);
    };
    ASSERT_NO_FATAL_FAILURE(LoggedInAndPinging());
    states.clear();

    link().serverHost = "255.255.255.255";
    platform::blockMilliseconds(16000);
    auto count = [&](int16_t s) {
        return std::count_if(states.begin(), states.end(), [s](const auto& e) { return e.first == s; });
    };
    // The stand-still's loss, the login at once and its failure; then the
    // pause, a second attempt and its failure.
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return count(platform::p2pDisconnected) >= 3; }, 30000));
    ASSERT_GE(states.size(), 5u);
    const std::vector<int16_t> order{states[0].first, states[1].first, states[2].first, states[3].first,
                                     states[4].first};
    EXPECT_EQ(order, (std::vector<int16_t>{platform::p2pDisconnected, platform::p2pConnecting, platform::p2pDisconnected,
                                           platform::p2pConnecting, platform::p2pDisconnected}));
    const double firstPause = video::firstReloginPause / 1000.0;
    EXPECT_GE(states[3].second - states[2].second, firstPause * 0.99) << "the second attempt waited for the pause";
    ASSERT_TRUE(f().Timer_Relay.enabled()) << "a third attempt is armed";
    EXPECT_GE(f().Timer_Relay.interval(), 2 * video::firstReloginPause);
    EXPECT_LE(f().Timer_Relay.interval(), 2 * video::firstReloginPause * 5 / 4);

    // A login that fails at once reports its loss after the login has
    // returned, never inside it.
    insideLogin = true;
    link().login("me");
    insideLogin = false;
    EXPECT_FALSE(reportedInsideLogin);
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return count(platform::p2pDisconnected) >= 4; }, 30000));
    EXPECT_TRUE(relay.of(relay::kLogin).empty()) << "nothing reached the old relay";
}

// A PNG of a large picture that compresses to almost nothing: one colour,
// 8-bit RGBA (5600 x 5600 decodes to 125 MB, just within what Qt allows).
Bytes PngBomb(uint32_t side) {
    auto crc = [](const Bytes& b, std::size_t from) {
        uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = from; i < b.size(); ++i) {
            c ^= b[i];
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const Bytes& data) {
        relay::put32(png, static_cast<uint32_t>(data.size()));
        const std::size_t from = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        relay::put32(png, crc(png, from));
    };
    Bytes header;
    relay::put32(header, side);
    relay::put32(header, side);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    const QByteArray raw(static_cast<qsizetype>(side) * (4 * side + 1), '\0');
    const QByteArray packed = qCompress(raw, 9).mid(4);  // a zlib stream without Qt's length
    chunk("IDAT", Bytes(packed.begin(), packed.end()));
    chunk("IEND", {});
    return png;
}

// A JPEG whose frame header names another size than its picture has.
Bytes ClaimingSize(Bytes jpeg, uint16_t w, uint16_t h) {
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(h >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(h);
            jpeg[i + 7] = static_cast<uint8_t>(w >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(w);
            break;
        }
    return jpeg;
}

Bytes Progressive(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return Bytes(data.begin(), data.end());
}

// Which frames a peer may have decoded: baseline JPEGs of 1 x 1 to
// 640 x 480, read from the header alone.
TEST_F(VideoLink, OnlyABaselineJpegOfAtMost640x480IsDecodable) {
    struct Case {
        const char* what;
        Bytes frame;
        bool decodable;
    };
    QImage grey(320, 240, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    const Bytes small = Picture(Qt::red, "a", 320, 240);
    const Case cases[] = {
        {"the camera's 320 x 240", small, true},
        {"640 x 480", Picture(Qt::red, "b", 640, 480), true},
        {"641 x 480", Picture(Qt::red, "c", 641, 480), false},
        {"640 x 481", Picture(Qt::red, "d", 640, 481), false},
        {"a header claiming 5000 x 5000", ClaimingSize(small, 5000, 5000), false},
        {"a header claiming 0 x 240", ClaimingSize(small, 0, 240), false},
        {"progressive", Progressive(grey), false},
        {"cut before its frame header", Bytes(small.begin(), small.begin() + 20), false},
        {"a PNG", PngBomb(64), false},
        {"empty", {}, false},
        {"only the start marker", {0xFF, 0xD8}, false},
        {"a segment length running past the end", {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0, 0}, false},
        {"a segment length below 2", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xC0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::decodableFrame(c.frame), c.decodable) << c.what;
}

// Frames no camera sends, through the real link: a PNG that decodes to
// 5600 x 5600, JPEGs larger than 640 x 480 or claiming to be, a progressive
// JPEG and bytes that are no picture. None is decoded or kept, the drops are
// counted in the debug log (one line a second at most), and the 50 ms
// scheduler ticks on at its pace all the while.
TEST_F(VideoLink, FramesNoCameraSendsAreDroppedUndecodedWhileTheSchedulerKeepsItsPace) {
    std::remove(model::LogFileName(0).c_str());
    forms::MainForm& w = f();
    Slot(1, 15, "left");
    const Bytes good = Picture(Qt::darkCyan, "ok");
    PeerFrame(1, good);
    QImage grey(320, 240, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    const Bytes bomb = PngBomb(5600);
    ASSERT_LT(bomb.size(), relay::kMaxFrame);
    const std::vector<Bytes> hostile = {bomb, Picture(Qt::red, "big", 1600, 1200),
                                        ClaimingSize(good, 5000, 5000), Progressive(grey),
                                        Bytes{'n', 'o', 'p', 'e'}};

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticks;
    w.TimerBong.onTimer = [&] { ticks.push_back(clock.elapsed()); };
    w.TimerBong.setEnabled(true);
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return ticks.size() >= 3; }));
    const long decodedBefore = platform::framesDecoded();
    const std::size_t acks = relay.of(relay::kAck).size();
    const std::size_t sent = 4 * hostile.size();
    for (int round = 0; round < 4; ++round)
        for (const Bytes& frame : hostile) relay.frame(1, frame);
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return relay.of(relay::kAck).size() == acks + sent; }, 120000));
    const qint64 handled = clock.elapsed();
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return ticks.back() > handled + 200; }));
    w.TimerBong.setEnabled(false);

    qint64 longest = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) longest = std::max(longest, ticks[i] - ticks[i - 1]);
    EXPECT_LT(longest, 1000) << "the scheduler stood still for " << longest << " ms";
    EXPECT_EQ(platform::framesDecoded(), decodedBefore);
    EXPECT_EQ(video::state.seatFrame(1), good);
    EXPECT_EQ(w.vshow1(1).lastShown(), good);

    // The log's lines count every dropped frame, with what is not logged yet.
    std::ifstream log(model::LogFileName(0), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    const std::string line = " frame(s) from left at seat 1 dropped: not a JPEG of at most 640 x 480";
    int lines = 0;
    std::size_t counted = static_cast<std::size_t>(video::state.framesDropped(1));
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++lines;
        const std::size_t start = text.rfind("video: ", at) + 7;
        counted += std::stoul(text.substr(start, at - start));
    }
    EXPECT_EQ(counted, sent) << text;
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 1 + handled / 1000) << text;
}

// The relay is lost: the link logs in again by itself, and once logged in
// asks for every seat's stream again.
TEST_F(VideoLink, TheLinkLogsInAgainAfterTheRelayIsLostAndAsksForEverySeatAgain) {
    platform::setTimeScale(10);
    relay.loginState(2);
    const Requests all{{3, "left"}, {2, "top"}, {1, "right"}};
    ASSERT_TRUE(relay.waitFor(relay::kRequest, 3));
    EXPECT_EQ(RequestsSent(), all);

    relay.forget();
    relay.cut();
    ASSERT_TRUE(relay.waitFor(relay::kLogin));
    EXPECT_EQ(relay.of(relay::kLogin)[0].body, (relay::Bytes{3, 'm', 'e'}));
    relay.loginState(2);
    ASSERT_TRUE(relay.waitFor(relay::kRequest, 3));
    Settle();
    EXPECT_EQ(RequestsSent(), all);
}

// The pauses between attempts: 3 s, then twice the last, up to 30 s, each
// with up to a quarter more at random (the clients of a relay that
// restarted do not all come back at once); back to 3 s once logged in.
// Away from the table the timer only waits on.
TEST_F(VideoLink, AttemptsToLogInAgainComeAfterGrowingPausesAndOnlyAtTheTable) {
    forms::MainForm& w = f();
    const int bases[] = {3000, 6000, 12000, 24000, 30000, 30000};
    for (int base : bases) {
        video::P2PSocket1_StateChanged(platform::p2pDisconnected);
        EXPECT_GE(w.Timer_Relay.interval(), base);
        EXPECT_LE(w.Timer_Relay.interval(), base + base / 4);
    }
    EXPECT_TRUE(w.Timer_Relay.enabled());
    video::P2PSocket1_StateChanged(platform::p2pLoggedIn);
    EXPECT_FALSE(w.Timer_Relay.enabled());
    video::P2PSocket1_StateChanged(platform::p2pRefused);
    EXPECT_GE(w.Timer_Relay.interval(), 3000);
    EXPECT_LE(w.Timer_Relay.interval(), 3750);
    // The first pause after each of a run of losses: not one and the same.
    std::set<int> firsts;
    for (int i = 0; i < 16; ++i) {
        video::P2PSocket1_StateChanged(platform::p2pLoggedIn);
        video::P2PSocket1_StateChanged(platform::p2pDisconnected);
        ASSERT_GE(w.Timer_Relay.interval(), 3000);
        ASSERT_LE(w.Timer_Relay.interval(), 3750);
        firsts.insert(w.Timer_Relay.interval());
    }
    EXPECT_GT(firsts.size(), 1u) << "no jitter";

    session::state.recvOn = false;  // the table was left
    video::Timer_Relay_Timer();
    EXPECT_TRUE(w.Timer_Relay.enabled());
    Settle();
    EXPECT_EQ(relay.of(relay::kLogin).size(), 1u) << "no login away from the table";
    session::state.recvOn = true;
    video::Timer_Relay_Timer();
    EXPECT_FALSE(w.Timer_Relay.enabled());
    ASSERT_TRUE(relay.waitFor(relay::kLogin, 2));

    // Logged out at shut-down: no more attempts.
    video::RelayLogout();
    video::P2PSocket1_StateChanged(platform::p2pDisconnected);
    EXPECT_FALSE(w.Timer_Relay.enabled());
}

}  // namespace
