// The video link's handlers over a scripted relay: the request pass after
// the login, answers to stream requests, peers' frames into the panes, own
// frames at the rate each slot's state allows, the panes' redraw timers, and
// the links closed when players leave.
#include <gtest/gtest.h>

#include <QDir>

#include "dispatch/dispatcher.h"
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
    // Lets what the client wrote reach the relay.
    void Settle() { QTest::qWait(30); }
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
    relay.videoRequest(2, 15);
    ASSERT_TRUE(relay.waitFor(relay::kFrame));
    EXPECT_EQ(relay.sent(relay::kFormat, 2), std::vector<Bytes>{relay::textBytes("JPEG 320x240")});
    EXPECT_EQ(relay.sent(relay::kParam, 2), std::vector<Bytes>{relay::int32Bytes(2)});
    EXPECT_EQ(relay.sent(relay::kFrame, 2), std::vector<Bytes>{Bytes{}}) << "no camera frame yet: an empty frame";

    const Bytes own = Picture(Qt::darkGreen, "me");
    f().vcap1.onFrameCaptured(own);  // every slot is free: nothing goes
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

    // The first frame of a seat shows its pane and arms its redraw timer.
    PeerFrame(2, a);
    EXPECT_TRUE(w.vshow1(1).visible());
    EXPECT_TRUE(w.ImgKuang(1).visible());
    EXPECT_TRUE(w.PicLocal(1).visible());
    EXPECT_TRUE(video::state.paneShown(1));
    EXPECT_EQ(video::state.seatFrame(1), a);
    EXPECT_EQ(w.vshow1(1).lastShown(), a);
    EXPECT_EQ(w.vshow1(1).shownCount(), 1);
    EXPECT_TRUE(w.Timer_Vshow1.enabled());
    // 30 ms later the timer draws the kept frame twice and disarms.
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return !w.Timer_Vshow1.enabled(); }));
    EXPECT_EQ(w.vshow1(1).shownCount(), 3);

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

    // A pane hidden again before its timer fires is not drawn.
    Slot(3, 15, "right");
    PeerFrame(3, Picture(Qt::blue, "r"));
    ASSERT_TRUE(w.Timer_Vshow3.enabled());
    w.PicLocal(3).setVisible(false);
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return !w.Timer_Vshow3.enabled(); }));
    EXPECT_EQ(w.vshow1(3).shownCount(), 1);
}

// A leaver's links close by name, whatever slots hold it; leaving the table
// closes slots 1 to 3 and empties the frames.
TEST_F(VideoLink, LinksCloseByTheLeaversNameAndAllGoWhenTheTableIsLeft) {
    Slot(1, 15, "top");
    Slot(2, 15, "right");
    Slot(3, 15, "left");
    PeerFrame(3, Picture(Qt::red, "l"));
    ASSERT_TRUE(f().vshow1(1).visible());
    Play(FrameBuilder(session::MSG_PLAYER_LEFT).text(16, "left"));
    ASSERT_TRUE(relay.waitFor(relay::kClose));
    Settle();
    EXPECT_EQ(ClosesSent(), std::vector<int>{3});
    EXPECT_EQ(link().userState(3), 0);
    EXPECT_EQ(link().userState(1), 15) << "seat 1's number is not the leaver's slot";
    EXPECT_FALSE(f().vshow1(1).visible());
    EXPECT_FALSE(video::state.paneShown(1));

    PeerFrame(1, Picture(Qt::red, "t"));
    session::LeaveTable();
    ASSERT_TRUE(relay.waitFor(relay::kClose, 4));
    EXPECT_EQ(ClosesSent(), (std::vector<int>{3, 1, 2, 3}));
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
    };
    const Case cases[] = {
        {"held in slot 3 while linking", {{1, 0, ""}, {2, 0, ""}, {3, 5, "right"}}, {{3, "right"}}},
        {"held twice: the first ends the search", {{1, 5, "right"}, {2, 0, ""}, {3, 5, "right"}}, {{1, "right"}}},
        {"held nowhere: the last free slot", {{1, 15, "a"}, {2, 0, ""}, {3, 0, ""}}, {{3, "right"}}},
        {"held in slot 1 with the link up", {{1, 15, "right"}, {2, 0, ""}, {3, 0, ""}}, {}},
        {"nothing free: the seat's number", {{1, 15, "a"}, {2, 5, "b"}, {3, 15, "c"}}, {{2, "right"}}},
        {"nothing free, the seat's slot up", {{1, 15, "a"}, {2, 15, "b"}, {3, 15, "c"}}, {}},
    };
    video::state.videoAsked = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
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
    EXPECT_FALSE(video::state.videoAsked);
}

}  // namespace
