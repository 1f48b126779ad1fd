// The video relay in process: logins, requests, links both ways, the
// congestion states, closed links and bad input; and the program itself.
#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>

#include "relay.h"
#include "tests/support/relay_script.h"

namespace {

using relay::Bytes;
using testsupport::RelayPeer;

Bytes Frame(std::size_t size, uint8_t fill) { return Bytes(size, fill); }

class RelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Start({});
    }
    // A relay with these options in place of the one there is.
    void Start(video_relay::Options o) {
        relay.reset();
        o.port = 0;
        o.logFile = LogPath();
        relay = std::make_unique<video_relay::Relay>(o);
        ASSERT_TRUE(relay->listen());
    }
    // How often the text occurs in the log.
    int Logged(const std::string& text) const {
        const std::string log = LogText();
        int n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    std::string LogPath() const { return dir.path().toStdString() + "/relay.log"; }
    std::string LogText() const {
        std::ifstream in(LogPath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::unique_ptr<RelayPeer> Peer(const std::string& name, uint8_t slotCount = 3) {
        auto p = std::make_unique<RelayPeer>(relay->port());
        EXPECT_EQ(p->login(name, slotCount), relay::kLoggedIn) << name;
        return p;
    }
    // a asks for b in slot sa; the link is up once b has its request.
    void Link(RelayPeer& a, uint8_t sa, RelayPeer& b) {
        const std::size_t asked = b.of(relay::kVideoRequest).size();
        a.request(sa, "");  // nothing: frees the slot (and is no bad input)
        a.request(sa, NameOf(b));
        ASSERT_TRUE(b.waitFor(relay::kVideoRequest, asked + 1));
        ASSERT_TRUE(a.waitFor([&] { return a.slot(sa).first == relay::kFull; }));
    }
    std::string NameOf(RelayPeer& p) {
        // The login message is the first one each test peer sends; the
        // name is kept by the test instead.
        return names.at(&p);
    }
    std::unique_ptr<RelayPeer> Named(const std::string& name, uint8_t slotCount = 3) {
        auto p = Peer(name, slotCount);
        names[p.get()] = name;
        return p;
    }

    QTemporaryDir dir;
    std::unique_ptr<video_relay::Relay> relay;
    std::map<RelayPeer*, std::string> names;
};

TEST_F(RelayTest, LoginRefusesANameInUseAndRequestsMakeOneLinkBothWays) {
    auto a = Named("alice");
    auto b = Named("bob");
    RelayPeer again(relay->port());
    EXPECT_EQ(again.login("alice"), relay::kRefused);

    a->request(2, "bob");
    ASSERT_TRUE(b->waitFor(relay::kVideoRequest));
    const relay::Message ask = b->of(relay::kVideoRequest).back();
    EXPECT_EQ(ask.body, (Bytes{1, relay::kAskFresh})) << "bob's first free slot holds alice";
    ASSERT_TRUE(a->waitFor([&] { return a->slot(2).first == relay::kFull; }));
    EXPECT_EQ(a->slot(2).second, "bob");
    EXPECT_EQ(b->slot(1), (std::pair<int, std::string>{relay::kFull, "alice"}));

    // Format and parameter pass unchanged, each with the receiver's slot.
    b->send(relay::kFormat, relay::slotBody(1, relay::textBytes("JPEG 320x240")));
    b->send(relay::kParam, relay::slotBody(1, relay::int32Bytes(-2)));
    ASSERT_TRUE(a->waitFor(relay::kParam));
    EXPECT_EQ(a->of(relay::kFormat).back().body, relay::slotBody(2, relay::textBytes("JPEG 320x240")));
    EXPECT_EQ(a->of(relay::kParam).back().body, relay::slotBody(2, relay::int32Bytes(-2)));

    // Frames both ways, byte for byte.
    a->ackEveryFrame();
    b->ackEveryFrame();
    const Bytes fromB{0xFF, 0xD8, 1, 2, 3}, fromA = Frame(70000, 0x5A);
    b->frame(1, fromB);
    a->frame(2, fromA);
    ASSERT_TRUE(a->waitFor([&] { return a->frames(2).size() == 1; }));
    ASSERT_TRUE(b->waitFor([&] { return b->frames(1).size() == 1; }));
    EXPECT_EQ(a->frames(2)[0], fromB);
    EXPECT_EQ(b->frames(1)[0], fromA);

    // Asking again on the link that is up asks bob again, no new link.
    a->request(2, "bob");
    ASSERT_TRUE(b->waitFor(relay::kVideoRequest, 2));
    EXPECT_EQ(b->of(relay::kVideoRequest).back().body, (Bytes{1, relay::kAskAgain}));

    // bob asks for alice in his slot 3: the pair keeps one link, now there.
    b->request(3, "alice");
    ASSERT_TRUE(b->waitFor([&] { return b->slot(3).first == relay::kFull && b->slot(1).first == relay::kFree; }));
    b->frame(3, fromB);
    ASSERT_TRUE(a->waitFor([&] { return a->frames(2).size() == 2; }));

    const auto lines = relay->linkLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "link alice -> bob: 1 frames, 70000 bytes, 0 dropped");
    EXPECT_EQ(lines[1], "link bob -> alice: 2 frames, 10 bytes, 0 dropped");
}

TEST_F(RelayTest, ARequestWaitsForTheUserToLogInAndForAFreeSlotOfTheUsers) {
    auto a = Named("alice");
    a->request(3, "carol");
    ASSERT_TRUE(a->waitFor([&] { return a->slot(3).first == relay::kWaiting; }));
    EXPECT_EQ(a->slot(3).second, "carol");

    auto c = Named("carol", 1);
    ASSERT_TRUE(c->waitFor(relay::kVideoRequest));
    ASSERT_TRUE(a->waitFor([&] { return a->slot(3).first == relay::kFull; }));

    // carol's one slot is taken: dave's request waits for it, and so does
    // erin's, behind his.
    auto d = Named("dave");
    auto e = Named("erin");
    d->request(1, "carol");
    ASSERT_TRUE(d->waitFor([&] { return d->slot(1).first == relay::kWaiting; }));
    EXPECT_EQ(d->slot(1).second, "carol");
    e->request(2, "carol");
    ASSERT_TRUE(e->waitFor([&] { return e->slot(2).first == relay::kWaiting; }));
    QTest::qWait(50);
    EXPECT_EQ(c->of(relay::kVideoRequest).size(), 1u);

    // carol gives back a link in slot 1 that she takes for bob's: it is
    // alice's, and stays. Then she gives alice's back: her slot goes to
    // dave, the first who waited.
    c->send(relay::kRelease, relay::slotBody(1, relay::textBytes("bob")));
    QTest::qWait(50);
    EXPECT_EQ(c->slot(1), (std::pair<int, std::string>{relay::kFull, "alice"}));
    c->send(relay::kRelease, relay::slotBody(1, relay::textBytes("alice")));
    ASSERT_TRUE(d->waitFor([&] { return d->slot(1).first == relay::kFull; }));
    ASSERT_TRUE(c->waitFor(relay::kVideoRequest, 2));
    EXPECT_EQ(c->slot(1), (std::pair<int, std::string>{relay::kFull, "dave"}));
    EXPECT_EQ(a->slot(3).first, relay::kFree);
    EXPECT_EQ(e->slot(2).first, relay::kWaiting);
    // dave goes: erin gets the slot.
    d.reset();
    ASSERT_TRUE(e->waitFor([&] { return e->slot(2).first == relay::kFull; }));
    EXPECT_EQ(c->slot(1), (std::pair<int, std::string>{relay::kFull, "erin"}));

    // A pair keeps one link: frank waits for carol in two slots; once they
    // are linked in the first, the other is free again.
    auto f = Named("frank");
    f->request(1, "carol");
    f->request(2, "carol");
    ASSERT_TRUE(f->waitFor([&] { return f->slot(2).first == relay::kWaiting; }));
    EXPECT_EQ(f->slot(1).first, relay::kWaiting);
    e->send(relay::kClose, {2});
    ASSERT_TRUE(f->waitFor([&] { return f->slot(1).first == relay::kFull; }));
    ASSERT_TRUE(f->waitFor([&] { return f->slot(2).first == relay::kFree; }));

    // The own name, and nobody, free the slot.
    auto g = Named("gina");
    g->request(2, "gina");
    ASSERT_TRUE(g->waitFor([&] { return g->slot(2).first == relay::kFree; }));
}

// A path that died in silence: a peer that sends nothing (no ping, no frame)
// for the idle time-out is dropped, its links close and its name is free for
// its next login; a peer that pings is answered and stays.
TEST_F(RelayTest, APeerThatFallsSilentIsDroppedAndItsNameFreedWhileOneThatPingsStays) {
    video_relay::Options o;
    o.idleTimeoutMs = 1000;
    Start(o);
    auto a = Named("alice");
    auto b = Named("bob");
    Link(*a, 1, *b);
    QTimer pinger;
    QObject::connect(&pinger, &QTimer::timeout, [&] { a->send(relay::kPing, {}); });
    pinger.start(200);
    ASSERT_TRUE(a->waitFor(relay::kPong));
    EXPECT_TRUE(a->of(relay::kPong).back().body.empty());

    ASSERT_TRUE(RelayPeer::waitFor([&] { return b->closed(); }));
    ASSERT_TRUE(a->waitFor([&] { return a->slot(1).first == relay::kFree; }));
    EXPECT_TRUE(QString::fromStdString(LogText())
                    .contains(QRegularExpression("bob \\(127\\.0\\.0\\.1:\\d+\\) sent nothing for 1000 ms; connection closed\n")))
        << LogText();
    EXPECT_EQ(Logged(" sent nothing for "), 1) << LogText();
    EXPECT_EQ(Logged("link alice slot 1 <-> bob slot 1 closed") + Logged("link bob slot 1 <-> alice slot 1 closed"), 1)
        << LogText();
    RelayPeer again(relay->port());
    EXPECT_EQ(again.login("bob"), relay::kLoggedIn);

    // alice, pinging, outlived two time-outs.
    QTest::qWait(1200);
    EXPECT_FALSE(a->closed());
    EXPECT_GE(a->of(relay::kPong).size(), 5u);
}

TEST_F(RelayTest, ASlowReceiverSlowsTheSenderDownLosesItsOldestFramesAndRecovers) {
    auto a = Named("alice");
    auto b = Named("bob");
    Link(*a, 1, *b);
    // bob takes frames but does not acknowledge them: the backlog grows.
    for (uint8_t i = 0; i < 3; ++i) a->frame(1, Bytes{i});
    ASSERT_TRUE(a->waitFor([&] { return a->slot(1).first == relay::kReduced; }));
    ASSERT_TRUE(b->waitFor([&] { return b->frames(1).size() == 3; }));

    // Four in flight, four waiting; every frame beyond pushes out the oldest waiting one.
    for (uint8_t i = 3; i < 12; ++i) a->frame(1, Bytes{i});
    ASSERT_TRUE(b->waitFor([&] { return b->frames(1).size() == 4; }));
    ASSERT_TRUE(RelayPeer::waitFor([&] { return relay->totals().at({"alice", "bob"}).dropped == 4; }));
    EXPECT_EQ(b->slot(1).first, relay::kFull) << "bob's own sending is not slowed by his backlog";

    // bob catches up: the waiting frames come, newest kept, and alice is back at full rate.
    b->ackEveryFrame();
    for (int i = 0; i < 4; ++i) b->ack(1);
    ASSERT_TRUE(b->waitFor([&] { return b->frames(1).size() == 8; }));
    const auto got = b->frames(1);
    EXPECT_EQ((std::vector<Bytes>(got.begin(), got.end())),
              (std::vector<Bytes>{{0}, {1}, {2}, {3}, {8}, {9}, {10}, {11}}));
    ASSERT_TRUE(a->waitFor([&] { return a->slot(1).first == relay::kFull; }));
    EXPECT_EQ(relay->linkLines().at(0), "link alice -> bob: 8 frames, 8 bytes, 4 dropped");
}

// A peer picks the slot for a request from its own slot table, which lags
// the relay's: the relay may have put a link the other side asked for in
// that slot meanwhile. The request does not end it silently: that side's
// slot waits for the requester, and is linked again at once when the
// requester has a free slot, or as soon as one comes free.
TEST_F(RelayTest, ARequestCrossingAFreshlyPlacedLinkLeavesTheOtherSideWaitingNotDark) {
    auto a = Named("alice");
    auto b = Named("bob");
    auto c = Named("carol");
    auto d = Named("dave");
    auto e = Named("erin");
    // carol asks for alice: the link goes to alice's slot 1. alice, not
    // having heard of it, asks for bob in slot 1.
    c->request(3, "alice");
    ASSERT_TRUE(c->waitFor([&] { return c->slot(3).first == relay::kFull; }));
    EXPECT_EQ(a->slot(1).second, "carol");
    a->request(1, "bob");
    ASSERT_TRUE(a->waitFor([&] { return a->slot(1) == std::pair<int, std::string>{relay::kFull, "bob"}; }));
    // alice has a free slot: carol is linked again in it, and alice asked.
    ASSERT_TRUE(c->waitFor([&] { return c->slot(3) == std::pair<int, std::string>{relay::kFull, "alice"}; }))
        << c->slot(3).first << " " << c->slot(3).second;
    ASSERT_TRUE(a->waitFor(relay::kVideoRequest, 2));
    EXPECT_EQ(a->slot(2), (std::pair<int, std::string>{relay::kFull, "carol"}));
    EXPECT_EQ(a->of(relay::kVideoRequest).back().body, (Bytes{2, relay::kAskFresh}));
    EXPECT_EQ(Logged("link alice slot 1 <-> carol slot 3 closed, carol waits for alice"), 1) << LogText();

    // alice's stale table again: she asks for dave in slot 2 and erin in
    // slot 3, where the relay put carol's link and nothing. Every slot of
    // hers taken, carol waits (state 1) until one comes free.
    a->request(2, "dave");
    a->request(3, "erin");
    ASSERT_TRUE(a->waitFor([&] { return a->slot(3) == std::pair<int, std::string>{relay::kFull, "erin"}; }));
    ASSERT_TRUE(c->waitFor([&] { return c->slot(3) == std::pair<int, std::string>{relay::kWaiting, "alice"}; }));
    QTest::qWait(50);
    EXPECT_EQ(c->slot(3).first, relay::kWaiting);
    a->send(relay::kRelease, relay::slotBody(3, relay::textBytes("erin")));
    ASSERT_TRUE(c->waitFor([&] { return c->slot(3) == std::pair<int, std::string>{relay::kFull, "alice"}; }));
    EXPECT_EQ(a->slot(3), (std::pair<int, std::string>{relay::kFull, "carol"}));
    EXPECT_EQ(e->slot(1).first, relay::kFree);

    // A link only the requester asked for is the requester's to end: the
    // other side's slot is free (it would ask again if it wanted it).
    b->request(3, "erin");
    ASSERT_TRUE(e->waitFor([&] { return e->slot(1) == std::pair<int, std::string>{relay::kFull, "bob"}; }));
    b->request(3, "dave");
    ASSERT_TRUE(e->waitFor([&] { return e->slot(1).first == relay::kFree; }));
    QTest::qWait(50);
    EXPECT_EQ(e->slot(1).first, relay::kFree);
    EXPECT_FALSE(a->closed() || b->closed() || c->closed() || d->closed() || e->closed());
}

// After a relay restart each client logs in and sends its whole request
// pass at once, chosen from a slot table that is empty (its slots went with
// the relay) while the relay places the others' requests in its slots. In
// any order the passes reach the relay, every pair of the table ends
// linked. The first order is one where the relay cut two pairs' links for
// good before (a stale request ended a link the other side had asked for).
TEST_F(RelayTest, StaleRequestPassesCrossingInAnyOrderLeaveEveryPairLinked) {
    std::vector<std::string> table(4);
    // Each client's pass: the player after it in slot 3, the next in 2,
    // the next in 1 (the last free slot for each seat in turn).
    auto pass = [&](int i, int k) { return std::pair<uint8_t, std::string>(3 - k, table[(i + 1 + k) % 4]); };
    // -1 - i: client i logs in; i: its next request.
    const std::vector<int> found{-3, -4, -2, 2, 2, 3, 3, -1, 3, 0, 2, 1, 1, 0, 1, 0};
    std::vector<std::vector<int>> orders{found};
    std::mt19937 random(38);
    for (int n = 0; n < 15; ++n) {
        std::vector<int> left{4, 4, 4, 4}, order;
        while (order.size() < 16) {
            const int i = static_cast<int>(random() % 4);
            if (left[i] == 0) continue;
            order.push_back(left[i]-- == 4 ? -1 - i : i);
        }
        orders.push_back(order);
    }
    for (std::size_t n = 0; n < orders.size(); ++n) {
        SCOPED_TRACE("order " + std::to_string(n));
        // A table of its own for each order.
        for (int i = 0; i < 4; ++i) table[i] = "p" + std::to_string(i) + "-" + std::to_string(n);
        std::vector<std::unique_ptr<RelayPeer>> peers(4);
        std::vector<int> asked(4, 0);
        for (int step : orders[n]) {
            if (step < 0) {
                const int i = -1 - step;
                peers[i] = std::make_unique<RelayPeer>(relay->port());
                ASSERT_EQ(peers[i]->login(table[i]), relay::kLoggedIn);
                continue;
            }
            // The request, then a ping: its pong says the relay has taken it.
            const auto [slot, name] = pass(step, asked[step]++);
            const std::size_t pongs = peers[step]->of(relay::kPong).size();
            peers[step]->request(slot, name);
            peers[step]->send(relay::kPing, {});
            ASSERT_TRUE(peers[step]->waitFor(relay::kPong, pongs + 1));
        }
        auto linked = [&](int i) {
            std::set<std::string> with;
            for (int s = 1; s <= 3; ++s)
                if (peers[i]->slot(s).first >= relay::kReduced) with.insert(peers[i]->slot(s).second);
            return with.size() == 3 && !with.count(table[i]);
        };
        ASSERT_TRUE(RelayPeer::waitFor([&] { return linked(0) && linked(1) && linked(2) && linked(3); }))
            << [&] {
                   std::string s;
                   for (int i = 0; i < 4; ++i)
                       for (int k = 1; k <= 3; ++k)
                           s += table[i] + "." + std::to_string(k) + "=" + std::to_string(peers[i]->slot(k).first) + ":" +
                                peers[i]->slot(k).second + " ";
                   return s;
               }();
    }
}

// A leaver's links go back by a release naming him: by the time the relay
// reads it, the slot may hold a link of a peer that waited for a free slot
// of this one, or of a newcomer; either stays. A release also ends the
// slot's wait for that name.
TEST_F(RelayTest, AReleaseCrossingAWaiterOrNewcomerPutInTheFreedSlotLeavesThemLinked) {
    auto a = Named("alice");
    auto b = Named("bob");
    auto c = Named("carol");
    Link(*b, 1, *a);  // alice's slot 1
    Link(*c, 1, *a);  // alice's slot 2
    struct Case {
        const char* what;
        bool waiter;  // the slot goes to a peer that waited; else to a newcomer's request
    };
    for (const Case& k : {Case{"a waiter", true}, Case{"a newcomer", false}}) {
        SCOPED_TRACE(k.what);
        auto leo = Named("leo");
        Link(*leo, 1, *a);  // alice's slot 3
        auto w = Named(std::string("next-") + (k.waiter ? "waiter" : "newcomer"));
        if (k.waiter) {
            w->request(2, "alice");
            ASSERT_TRUE(w->waitFor([&] { return w->slot(2).first == relay::kWaiting; }));
        }
        // leo leaves; alice's slot 3 is free (alice has not heard of it yet).
        leo.reset();
        if (!k.waiter) {
            ASSERT_TRUE(a->waitFor([&] { return a->slot(3).first == relay::kFree; }));
            w->request(2, "alice");
        }
        ASSERT_TRUE(w->waitFor([&] { return w->slot(2) == std::pair<int, std::string>{relay::kFull, "alice"}; }));
        // alice gives leo's link back, by his name: the link in the slot now is another's.
        a->send(relay::kRelease, relay::slotBody(3, relay::textBytes("leo")));
        a->send(relay::kPing, {});
        ASSERT_TRUE(a->waitFor(relay::kPong, a->of(relay::kPong).size() + 1));
        QTest::qWait(50);
        EXPECT_EQ(w->slot(2), (std::pair<int, std::string>{relay::kFull, "alice"}));
        EXPECT_EQ(a->slot(3), (std::pair<int, std::string>{relay::kFull, NameOf(*w)}));
        a->send(relay::kClose, {3});
        ASSERT_TRUE(w->waitFor([&] { return w->slot(2).first == relay::kFree; }));
    }

    // alice waits for dan, who is not logged in; dan leaves the table
    // before he comes: her release naming him ends the wait.
    a->request(3, "dan");
    ASSERT_TRUE(a->waitFor([&] { return a->slot(3) == std::pair<int, std::string>{relay::kWaiting, "dan"}; }));
    a->send(relay::kRelease, relay::slotBody(3, relay::textBytes("dan")));
    ASSERT_TRUE(a->waitFor([&] { return a->slot(3).first == relay::kFree; }));
    auto dan = Named("dan");
    QTest::qWait(100);
    EXPECT_EQ(a->slot(3).first, relay::kFree);
    EXPECT_TRUE(dan->of(relay::kVideoRequest).empty());
    EXPECT_FALSE(a->closed());
}

// A crowd of names asking for one player cannot get him cut: each time one
// of his slots frees the relay serves the next waiter into it, and a client
// at a full table gives back every link it will not answer at once. Those
// releases cost him nothing (the askers' requests paid for the links), and
// the waiters for one user are bounded. His other links keep their frames.
TEST_F(RelayTest, ACrowdWaitingForAPlayerNeverGetsHimCut) {
    struct Case {
        const char* what;
        int names;
        bool askAgain;  // each asks again whenever its slot comes free
        int releases;   // what the player gives back before the crowd is done
    };
    const Case cases[] = {
        {"5 names that ask again after each release", 5, true, 60},
        {"20 waiting", 20, false, 16},
        {"40 waiting", 40, false, 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Start({});
        names.clear();
        auto a = Named("alice");
        auto b = Named("bob");
        auto c = Named("carol");
        auto d = Named("dave");
        Link(*b, 1, *a);  // alice's slot 1
        Link(*c, 1, *a);  // alice's slot 2
        Link(*d, 1, *a);  // alice's slot 3
        a->ackEveryFrame();
        c->ackEveryFrame();
        int released = 0;
        // alice, at a full table, gives back at once every link she is asked
        // for by a name that is not at her table.
        a->onMessage = [&](const relay::Message& m) {
            if (m.type == relay::kFrame) a->ack(m.body.at(0));
            if (m.type != relay::kVideoRequest) return;
            const int s = m.body.at(0);
            const std::string peer = a->slot(s).second;
            if (peer.rfind("crowd", 0) != 0) return;
            ++released;
            a->send(relay::kRelease, relay::slotBody(static_cast<uint8_t>(s), relay::textBytes(peer)));
        };
        std::vector<std::unique_ptr<RelayPeer>> crowd;
        int asked = 0;
        for (int i = 0; i < k.names; ++i) {
            const std::string from = "127.0.1." + std::to_string(1 + i / 16);
            crowd.push_back(std::make_unique<RelayPeer>(relay->port(), from.c_str()));
            RelayPeer& w = *crowd.back();
            ASSERT_EQ(w.login("crowd" + std::to_string(i)), relay::kLoggedIn);
            if (k.askAgain)
                w.onMessage = [&, peer = &w](const relay::Message& m) {
                    if (m.type == relay::kSlot && m.body.at(1) == relay::kFree && released < k.releases && asked < 200) {
                        ++asked;
                        peer->request(1, "alice");
                    }
                };
            w.request(1, "alice");
        }
        ASSERT_TRUE(RelayPeer::waitFor([&] {
            return std::all_of(crowd.begin(), crowd.end(), [](const auto& w) { return w->slot(1).first >= 0; });
        }));
        // One of alice's slots frees: dave goes.
        d.reset();
        ASSERT_TRUE(RelayPeer::waitFor([&] { return released >= k.releases; }, 30000)) << released;
        // The crowd is done: no slot waits for alice any more (or they ask no more).
        QTest::qWait(200);
        EXPECT_FALSE(a->closed()) << LogText();
        EXPECT_EQ(Logged("bad input from alice"), 0) << LogText();
        if (!k.askAgain) {
            EXPECT_EQ(released, 16) << "the waiters for one user are bounded";
        }
        // Her other links carry frames both ways.
        const std::size_t before = a->frames(1).size();
        b->frame(1, {1});
        a->frame(2, {2});
        ASSERT_TRUE(a->waitFor([&] { return a->frames(1).size() == before + 1; }));
        ASSERT_TRUE(c->waitFor([&] { return !c->frames(1).empty() && c->frames(1).back() == Bytes{2}; }));
        EXPECT_EQ(a->slot(1), (std::pair<int, std::string>{relay::kFull, "bob"}));
        EXPECT_EQ(a->slot(2), (std::pair<int, std::string>{relay::kFull, "carol"}));
        for (auto& w : crowd) w->onMessage = nullptr;
    }
}

// A peer that cycles short links with large frames to a receiver that reads
// slowly: the frames of each closed link stay in the receiver's output, and
// count as in flight until written, so the receiver is not taken for
// stalled; once it reads it gets every frame, and its acknowledgements of
// the closed links' frames open no window of the link up now.
TEST_F(RelayTest, LinksCycledWithLargeFramesToASlowReceiverLeaveItLinked) {
    video_relay::Options o;
    o.requestBurst = 1000;  // the requests' own limit aside
    Start(o);
    auto s = Named("sender");
    auto r = Named("reader");
    r->holdReading(true);
    constexpr int cycles = 24, window = 4;
    const auto linked = [&] {
        int n = 0;
        for (const auto& m : s->of(relay::kSlot))
            if (m.body.at(0) == 1 && m.body.at(1) == relay::kFull) ++n;
        return n;
    };
    for (int c = 0; c < cycles; ++c) {
        if (c > 0) s->send(relay::kClose, {1});
        s->request(1, "reader");
        ASSERT_TRUE(s->waitFor([&] { return linked() == c + 1; }, 30000)) << "cycle " << c;
        for (int f = 0; f < window; ++f) s->frame(1, Frame(relay::kMaxFrame, static_cast<uint8_t>(c)));
    }
    // The relay has written them all to the reader, which reads nothing yet.
    ASSERT_TRUE(RelayPeer::waitFor([&] {
        const auto t = relay->totals().find({"sender", "reader"});
        return t != relay->totals().end() && t->second.frames == cycles * window;
    }, 30000));
    QTest::qWait(200);  // housekeeping's bound on the output looks meanwhile
    // The reader takes and acknowledges every frame (counted as they come:
    // the frames themselves are large).
    int taken = 0;
    r->onMessage = [&](const relay::Message& m) {
        if (m.type != relay::kFrame) return;
        ++taken;
        r->ack(m.body.at(0));
    };
    r->holdReading(false);
    ASSERT_TRUE(r->waitFor([&] { return taken == cycles * window || r->closed(); }, 60000))
        << taken << " frames\n" << LogText();
    EXPECT_FALSE(r->closed());
    EXPECT_EQ(Logged("stalled"), 0) << LogText();
    EXPECT_EQ(r->frames(1).back(), Frame(relay::kMaxFrame, cycles - 1));
    // Every acknowledgement counted where it belonged: once the relay has
    // them all (a ping's answer comes after), the link up now has its whole
    // window, and no more.
    r->send(relay::kPing, {});
    ASSERT_TRUE(r->waitFor(relay::kPong));
    for (int f = 0; f < 2 * window; ++f) s->frame(1, {static_cast<uint8_t>(f)});
    ASSERT_TRUE(r->waitFor([&] { return taken == (cycles + 2) * window; }, 30000)) << taken;

    // What the cycling makes the relay hold is the cycler's while it is
    // there: past the bound on output it is the one dropped first, not the
    // receiver (what it left behind is then the receiver's unread output).
    o.outBudget = 3u << 20;
    Start(o);
    auto cycler = Named("cycler");
    auto slow = Named("slow");
    slow->holdReading(true);
    for (int c = 0; c < cycles && !cycler->closed(); ++c) {
        const std::size_t ups = cycler->of(relay::kSlot).size();
        if (c > 0) cycler->send(relay::kClose, {1});
        cycler->request(1, "slow");
        const std::size_t wanted = ups + (c > 0 ? 2 : 1);  // the close's free slot, then the link
        if (!cycler->waitFor([&] {
                return cycler->closed() ||
                       (cycler->slot(1).first == relay::kFull && cycler->of(relay::kSlot).size() >= wanted);
            }, 30000))
            break;
        for (int f = 0; f < window; ++f) cycler->frame(1, Frame(relay::kMaxFrame, 1));
    }
    ASSERT_TRUE(RelayPeer::waitFor([&] { return cycler->closed(); }, 30000)) << LogText();
    const std::string log = LogText();
    const std::size_t at = log.find(") dropped: it held the most of the output");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.substr(log.rfind('\n', at) + 1, at - log.rfind('\n', at)).find(" cycler (127.0.0.1:"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("stalled"), std::string::npos) << log;
    slow->holdReading(false);
}

// The receiver takes frames in the order they came and acknowledges each by
// its slot: those of a link the slot no longer holds (closed and made anew,
// or moved to another slot) are acknowledged first and open no window of
// the link there now; the moved link's window is not shut by them either.
TEST_F(RelayTest, AnAcknowledgementCountsOnlyOnTheLinkItsFrameCameOn) {
    struct Case {
        const char* what;
        bool moved;  // the receiver moves the link to its slot 2; else the sender makes it anew
    };
    const Case cases[] = {{"closed and made anew in the slot", false}, {"moved by the receiver to another slot", true}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Named("sender" + std::to_string(run));
        auto r = Named("reader" + std::to_string(run));
        ++run;
        Link(*s, 1, *r);  // the reader's slot 1
        // Four frames fill the window; the reader takes them, acknowledges none yet.
        for (uint8_t f = 0; f < 4; ++f) s->frame(1, {f});
        ASSERT_TRUE(r->waitFor([&] { return r->frames(1).size() == 4; }));
        int now = 1;  // the reader's slot of the link now
        if (c.moved) {
            r->request(2, NameOf(*s));
            ASSERT_TRUE(r->waitFor([&] { return r->slot(2).first == relay::kFull && r->slot(1).first == relay::kFree; }));
            now = 2;
        } else {
            s->send(relay::kClose, {1});
            Link(*s, 1, *r);
            ASSERT_EQ(r->slot(1).second, NameOf(*s));
        }
        // Eight frames on the link now: its window lets four through.
        for (uint8_t f = 10; f < 18; ++f) s->frame(1, {f});
        ASSERT_TRUE(r->waitFor([&] { return r->frames(now).size() == (c.moved ? 4u : 8u); }));
        // The old frames' acknowledgements, then a ping: whatever they let
        // through comes before its answer.
        const std::size_t pongs = r->of(relay::kPong).size();
        for (int k = 0; k < 4; ++k) r->ack(1);
        r->send(relay::kPing, {});
        ASSERT_TRUE(r->waitFor(relay::kPong, pongs + 1));
        EXPECT_EQ(r->frames(now).size(), c.moved ? 4u : 8u) << "the old link's acknowledgements opened no window";
        // One acknowledgement of the link's own frames lets one more through.
        r->ack(static_cast<uint8_t>(now));
        ASSERT_TRUE(r->waitFor([&] { return r->frames(now).size() == (c.moved ? 5u : 9u); }));
        EXPECT_EQ(r->frames(now).back(), Bytes{14});
        EXPECT_FALSE(r->closed());
        EXPECT_FALSE(s->closed());
    }
}

TEST_F(RelayTest, AClosedLinkFreesBothSlotsAndCarriesNothing) {
    auto a = Named("alice");
    auto b = Named("bob");
    auto c = Named("carol");
    Link(*a, 1, *b);
    Link(*a, 2, *c);
    a->ackEveryFrame();
    b->ackEveryFrame();
    c->ackEveryFrame();

    a->send(relay::kClose, {1});
    ASSERT_TRUE(b->waitFor([&] { return b->slot(1).first == relay::kFree; }));
    EXPECT_EQ(a->slot(1).first, relay::kFree);
    b->frame(1, {7});
    a->frame(1, {8});
    // carol disconnects: alice's slot 2 is free.
    c.reset();
    ASSERT_TRUE(a->waitFor([&] { return a->slot(2).first == relay::kFree; }));
    QTest::qWait(50);
    EXPECT_TRUE(a->frames(1).empty());
    EXPECT_TRUE(b->frames(1).empty());
    EXPECT_TRUE(relay->linkLines().empty());
}

// Every kind of bad input closes that peer alone: the link between the two
// others keeps carrying frames.
TEST_F(RelayTest, BadInputClosesThatPeerOnlyAndIsLogged) {
    struct Case {
        const char* what;
        bool login;
        Bytes bytes;
        const char* logged;
    };
    auto msg = [](uint8_t type, Bytes body) { return relay::encode(type, body); };
    auto requests = [](int n) {
        Bytes all;
        for (int i = 0; i < n; ++i) {
            const Bytes one = relay::encode(relay::kRequest, relay::slotBody(1, relay::textBytes("x" + std::to_string(i))));
            all.insert(all.end(), one.begin(), one.end());
        }
        return all;
    };
    Bytes huge;
    relay::put32(huge, static_cast<uint32_t>(relay::kMaxMessage + 1));
    Bytes zero;
    relay::put32(zero, 0);
    const Case cases[] = {
        {"oversized length", true, huge, "a message length of 0 or above"},
        {"zero length", true, zero, "a message length of 0 or above"},
        {"unknown type", true, msg(0x42, {1}), "unknown message type 66"},
        {"frame before login", false, msg(relay::kFrame, {1, 9, 9}), "message type 6 before the login"},
        {"request before login", false, msg(relay::kRequest, relay::slotBody(1, relay::textBytes("bob"))), "message type 2 before the login"},
        {"slot 0", true, msg(relay::kFrame, {0, 1}), "slot 0 out of range"},
        {"slot above the count", true, msg(relay::kRequest, relay::slotBody(4, relay::textBytes("bob"))), "slot 4 out of range"},
        {"no slot", true, msg(relay::kClose, {}), "message type 3 without a slot"},
        {"second login", true, msg(relay::kLogin, {3, 'z'}), "a second login"},
        {"no slots at login", false, msg(relay::kLogin, {0, 'z'}), "a login with 0 slots"},
        {"too many slots", false, msg(relay::kLogin, {9, 'z'}), "a login with 9 slots"},
        {"empty name", false, msg(relay::kLogin, {3}), "a login name that is empty"},
        {"control character in name", false, msg(relay::kLogin, {3, 'a', '\n'}), "a login name that is empty"},
        {"short parameter", true, msg(relay::kParam, {1, 0, 2}), "a parameter message of 3 bytes"},
        {"long close", true, msg(relay::kClose, {1, 1}), "a close message of 2 bytes"},
        {"long acknowledgement", true, msg(relay::kAck, {1, 1}), "an acknowledgement of 2 bytes"},
        {"format too long", true, msg(relay::kFormat, relay::slotBody(1, Bytes(5000, 1))), "a format of more"},
        {"requested name too long", true, msg(relay::kRequest, relay::slotBody(1, Bytes(65, 'x'))), "a requested name longer than 64"},
        {"control character in a requested name", true,
         msg(relay::kRequest, relay::slotBody(1, relay::textBytes("bob\n12:00:00.000 login forged"))),
         "a requested name longer than 64 bytes or holding control characters"},
        {"a frame before the login", false, msg(relay::kFrame, relay::slotBody(1, Bytes(1000, 1))),
         "a message of 1002 bytes before the login (at most 66)"},
        {"a huge length before the login", false, huge, "a message of 262161 bytes before the login"},
        {"requests too often", true, requests(17), "requests more often than 4 a second"},
        {"a ping with a body", true, msg(relay::kPing, {1}), "a ping of 1 bytes"},
        {"a release without a name", true, msg(relay::kRelease, {1}), "a released name that is empty"},
        {"a ping before the login", false, msg(relay::kPing, {}), "message type 8 before the login"},
    };
    auto a = Named("alice");
    auto b = Named("bob");
    Link(*a, 1, *b);
    a->ackEveryFrame();
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RelayPeer bad(relay->port());
        if (c.login) {
            ASSERT_EQ(bad.login("mallory"), relay::kLoggedIn);
        }
        bad.sendRaw(c.bytes);
        ASSERT_TRUE(RelayPeer::waitFor([&] { return bad.closed(); }));
        EXPECT_NE(LogText().find(std::string(": ") + c.logged), std::string::npos) << LogText();
        b->frame(1, {static_cast<uint8_t>(++sent)});
        ASSERT_TRUE(a->waitFor([&] { return static_cast<int>(a->frames(1).size()) == sent; }));
        EXPECT_FALSE(a->closed());
        EXPECT_FALSE(b->closed());
    }
    EXPECT_EQ(Logged("\n12:00:00.000 login forged"), 0) << "a name never writes a line of its own";
    // mallory's frames never reached anyone, whatever slot she named.
    EXPECT_EQ(relay->linkLines(), std::vector<std::string>{"link bob -> alice: " + std::to_string(sent) +
                                                           " frames, " + std::to_string(sent) + " bytes, 0 dropped"});
}

// Garbage of every shape from peers, logged in or not: the relay stays up
// and the link between two others goes on.
TEST_F(RelayTest, GarbageFromPeersLeavesTheRelayUpAndTheOthersLinkAlone) {
    auto a = Named("alice");
    auto b = Named("bob");
    Link(*a, 1, *b);
    a->ackEveryFrame();
    std::mt19937 random(12345);
    int sent = 0;
    for (int round = 0; round < 60; ++round) {
        RelayPeer noise(relay->port());
        if (round % 2 == 0) {
            ASSERT_EQ(noise.login("noise" + std::to_string(round)), relay::kLoggedIn);
        }
        Bytes bytes;
        // Mostly well-framed messages of any type with any body, some raw bytes.
        for (int m = 0; m < 20; ++m) {
            Bytes body(random() % 12);
            for (auto& x : body) x = static_cast<uint8_t>(random() % 4 == 0 ? random() : random() % 5);
            const uint8_t type = static_cast<uint8_t>(random() % 3 == 0 ? random() : 1 + random() % 7);
            const Bytes one = round % 5 == 4 ? Bytes{static_cast<uint8_t>(random()), static_cast<uint8_t>(random())}
                                             : relay::encode(type, body);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        noise.sendRaw(bytes);
        b->frame(1, {static_cast<uint8_t>(++sent)});
        ASSERT_TRUE(a->waitFor([&] { return static_cast<int>(a->frames(1).size()) == sent; })) << "round " << round;
    }
    EXPECT_FALSE(a->closed());
    EXPECT_FALSE(b->closed());
    for (const Bytes& f : a->frames(1)) EXPECT_EQ(f.size(), 1u) << "only bob's frames reach alice";
    EXPECT_TRUE(b->frames(1).empty());
}

// Connections are capped, in all and from one address: one address gets no
// more than its share, and when the relay is full the connection that has
// waited longest without a login makes room for a newcomer.
TEST_F(RelayTest, ConnectionsAreCappedInAllAndPerAddressAndALoginAlwaysFindsRoom) {
    video_relay::Options o;
    o.maxConnections = 3;
    o.maxPerAddress = 2;
    Start(o);
    auto a = Named("alice");
    RelayPeer idle1(relay->port());
    ASSERT_TRUE(RelayPeer::waitFor([&] { return relay->peerCount() == 2; }));
    RelayPeer idle2(relay->port());  // a third from 127.0.0.1
    ASSERT_TRUE(RelayPeer::waitFor([&] { return idle2.closed(); }));
    EXPECT_EQ(Logged("refused: 2 connections from that address already"), 1) << LogText();
    RelayPeer idle3(relay->port(), "127.0.0.2");
    ASSERT_TRUE(RelayPeer::waitFor([&] { return relay->peerCount() == 3; }));

    // Full: bob's connection takes idle1's place, and bob logs in.
    auto b = std::make_unique<RelayPeer>(relay->port(), "127.0.0.3");
    ASSERT_TRUE(RelayPeer::waitFor([&] { return idle1.closed(); }));
    ASSERT_EQ(b->login("bob"), relay::kLoggedIn);
    names[b.get()] = "bob";
    EXPECT_FALSE(idle3.closed());
    EXPECT_EQ(relay->peerCount(), 3);
    Link(*a, 1, *b);
    // Full of logged-in peers and one waiting: the waiting one makes room
    // again; with only logged-in peers the newcomer is refused.
    RelayPeer late(relay->port(), "127.0.0.4");
    ASSERT_TRUE(RelayPeer::waitFor([&] { return idle3.closed(); }));
    ASSERT_EQ(late.login("carol"), relay::kLoggedIn);
    RelayPeer later(relay->port(), "127.0.0.5");
    ASSERT_TRUE(RelayPeer::waitFor([&] { return later.closed(); }));
    EXPECT_EQ(Logged("refused: the relay has 3 connections"), 1) << LogText();
    EXPECT_FALSE(a->closed());
    EXPECT_FALSE(b->closed());
}

// New connections are taken at a bounded rate; those that wait meanwhile,
// their logins sent already, are answered once taken.
TEST_F(RelayTest, ConnectionsBeyondTheAcceptRateWaitAndTheirLoginsAreAnswered) {
    video_relay::Options o;
    o.acceptsPerTenth = 1;
    Start(o);
    std::vector<std::unique_ptr<RelayPeer>> peers;
    for (int i = 0; i < 4; ++i) {
        peers.push_back(std::make_unique<RelayPeer>(relay->port()));
        relay::Bytes body{3};
        const std::string name = "p" + std::to_string(i);
        body.insert(body.end(), name.begin(), name.end());
        peers.back()->send(relay::kLogin, body);
    }
    for (auto& p : peers) {
        ASSERT_TRUE(p->waitFor(relay::kState));
        EXPECT_EQ(p->of(relay::kState).back().body, relay::Bytes{relay::kLoggedIn});
    }
}

// A connection that does not log in within the time allowed is closed; one
// that logged in stays.
TEST_F(RelayTest, AConnectionWithoutALoginIsClosedAfterTheTimeAllowed) {
    video_relay::Options o;
    o.loginTimeoutMs = 300;
    Start(o);
    auto a = Named("alice");
    RelayPeer idle(relay->port());
    RelayPeer halfway(relay->port());
    halfway.sendRaw({0, 0, 0, 5, relay::kLogin, 3});  // a login cut short
    ASSERT_TRUE(RelayPeer::waitFor([&] { return idle.closed() && halfway.closed(); }));
    EXPECT_EQ(Logged("sent no login within 300 ms; connection closed"), 2) << LogText();
    EXPECT_FALSE(a->closed());
    EXPECT_EQ(relay->peerCount(), 1);
}

// Partial messages of all peers together are bounded: past the bound the
// peer holding the most goes (not the oldest: that may be an honest frame on
// its way), and what the closed peers held is counted no more. Honest
// frames pass all the while.
TEST_F(RelayTest, PartialMessagesTogetherStayWithinTheirBound) {
    video_relay::Options o;
    o.partialBudget = 200000;
    Start(o);
    auto a = Named("alice");
    auto b = Named("bob");
    Link(*a, 1, *b);
    a->ackEveryFrame();
    std::vector<std::unique_ptr<RelayPeer>> holders;
    // The oldest holds the least: a frame of an honest peer on its way.
    const std::size_t sizes[] = {60000, 90000, 90000};
    for (int i = 0; i < 3; ++i) {
        holders.push_back(Named("holder" + std::to_string(i)));
        Bytes partial;
        relay::put32(partial, 100000);
        partial.push_back(relay::kFrame);
        partial.push_back(1);
        partial.resize(sizes[i], 0xAB);
        holders.back()->sendRaw(partial);
        ASSERT_TRUE(RelayPeer::waitFor([&] {
            return i < 2 ? relay->partialBytes() >= 60000u + 90000u * i : holders[1]->closed();
        }));
        b->frame(1, Bytes(50000, static_cast<uint8_t>(i)));
        ASSERT_TRUE(a->waitFor([&] { return a->frames(1).size() == static_cast<std::size_t>(i + 1); }));
    }
    EXPECT_FALSE(holders[0]->closed());
    EXPECT_FALSE(holders[2]->closed());
    EXPECT_LE(relay->partialBytes(), o.partialBudget);
    EXPECT_EQ(Logged("holder1 (127.0.0.1:"), 2) << "its login and its end: " << LogText();
    EXPECT_EQ(Logged("the largest of the partial messages that together passed 200000 bytes"), 1) << LogText();
    holders.clear();
    ASSERT_TRUE(RelayPeer::waitFor([&] { return relay->peerCount() == 2; }));
    EXPECT_EQ(relay->partialBytes(), 0u);
    EXPECT_FALSE(a->closed());
    EXPECT_FALSE(b->closed());
}

// Frames waiting for receivers that do not take them are bounded in all:
// past the bound the peer that makes the relay hold the most goes, here the
// sender of the frames waiting and in flight.
TEST_F(RelayTest, OutputWaitingForReceiversStaysWithinItsBound) {
    video_relay::Options o;
    o.outBudget = 500000;
    Start(o);
    auto a = Named("alice");
    auto b = Named("bob");
    Link(*a, 1, *b);
    // bob acknowledges nothing: four frames go to him, the next wait.
    for (int i = 0; i < 8; ++i) a->frame(1, Bytes(200000, static_cast<uint8_t>(i)));
    ASSERT_TRUE(RelayPeer::waitFor([&] { return a->closed(); }, 30000));
    const std::string log = LogText();
    const std::size_t at = log.find(") dropped: it held the most of the output, which together passed 500000 bytes");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.substr(log.rfind('\n', at) + 1, at - log.rfind('\n', at)).find(" alice (127.0.0.1:"), std::string::npos)
        << log;
    EXPECT_FALSE(b->closed());
}

// One peer's flood of requests writes a bounded share of the log, and a
// summary of what was held back; another link's frames pass meanwhile.
TEST_F(RelayTest, APeersLogLinesAreLimitedWithASummaryOfWhatWasHeldBack) {
    video_relay::Options o;
    o.requestBurst = 1e9;  // the requests' own limit aside
    Start(o);
    auto a = Named("alice");
    auto b = Named("bob");
    Link(*a, 1, *b);
    a->ackEveryFrame();
    auto m = Named("mallory");
    constexpr int requests = 5000;
    QElapsedTimer clock;
    clock.start();
    Bytes flood;
    for (int i = 0; i < requests; ++i) {
        const Bytes one = relay::encode(relay::kRequest, relay::slotBody(1, relay::textBytes("x" + std::to_string(i))));
        flood.insert(flood.end(), one.begin(), one.end());
    }
    m->sendRaw(flood);
    b->frame(1, {42});
    ASSERT_TRUE(a->waitFor([&] { return a->frames(1).size() == 1; }));
    ASSERT_TRUE(m->waitFor([&] { return m->of(relay::kSlot).size() >= static_cast<std::size_t>(requests); }, 20000));
    const qint64 seconds = clock.elapsed() / 1000;
    m.reset();
    // Every line held back is counted in a summary: mallory's own when she
    // goes, or, when her address's allowance is spent too (a slow run), her
    // address's once it has been quiet a second.
    const auto accounted = [&] {
        long held = 0;
        static const QRegularExpression summary(QStringLiteral("(\\d+) (more )?log lines [^\\n]*held back"));
        auto it = summary.globalMatch(QString::fromStdString(LogText()));
        while (it.hasNext()) held += it.next().captured(1).toLong();
        return Logged("mallory asks for x") + held + Logged(") disconnected");
    };
    ASSERT_TRUE(RelayPeer::waitFor([&] { return accounted() == requests + 1; }, 30000))
        << accounted() << " of the requests and mallory's disconnection\n" << LogText();
    EXPECT_LE(Logged("mallory asks for x"), 20 + 5 * (seconds + 1)) << "burst 20, then 5 a second";
    EXPECT_FALSE(a->closed());
}

// The line that tells a direction works is written even when the peer's
// allowance is spent (a busy honest link spends it on its state changes).
TEST_F(RelayTest, ADirectionsFirstFrameIsLoggedWhateverThePeersAllowance) {
    video_relay::Options o;
    o.logBurst = 1;
    o.logPerSecond = 0.001;
    Start(o);
    auto a = Named("alice");
    auto b = Named("bob");
    Link(*a, 1, *b);
    a->ackEveryFrame();
    b->ackEveryFrame();
    a->frame(1, {1});
    b->frame(1, {2});
    ASSERT_TRUE(a->waitFor([&] { return a->frames(1).size() == 1; }));
    ASSERT_TRUE(b->waitFor([&] { return b->frames(1).size() == 1; }));
    ASSERT_TRUE(RelayPeer::waitFor([&] { return Logged("first frame") == 2; })) << LogText();
    EXPECT_EQ(Logged("link alice -> bob: first frame"), 1);
    EXPECT_EQ(Logged("link bob -> alice: first frame"), 1);
}

// The relay listens on every address: peers from many addresses together
// write no more lines than the total allowance, general lines and
// first-frame lines alike, each address well within its own; what is held
// back is counted in one summary line however many addresses it came from.
TEST_F(RelayTest, LogLinesOfManyAddressesTogetherStayWithinATotal) {
    const QRegularExpression summary(
        QStringLiteral("(\\d+) log lines and (\\d+) first-frame lines held back: the allowance of all addresses together"));
    const auto heldInAll = [&](int group) {
        long held = 0;
        auto it = summary.globalMatch(QString::fromStdString(LogText()));
        while (it.hasNext()) held += it.next().captured(group).toLong();
        return held;
    };
    const auto from = [&](int i) { return "127.0.0." + std::to_string(10 + i); };

    video_relay::Options o;
    o.requestBurst = 1000;
    o.logPerSecond = 0.001;  // no allowance fills up again meanwhile
    o.logTotalBurst = 60;
    o.logTotalPerSecond = 0.001;
    Start(o);
    // Twelve addresses, each a login and ten requests for names not logged in.
    constexpr int addresses = 12, requests = 10;
    std::vector<std::unique_ptr<RelayPeer>> peers;
    for (int i = 0; i < addresses; ++i) {
        peers.push_back(std::make_unique<RelayPeer>(relay->port(), from(i).c_str()));
        ASSERT_EQ(peers.back()->login("p" + std::to_string(i)), relay::kLoggedIn);
        for (int k = 0; k < requests; ++k) peers.back()->request(1, "ghost" + std::to_string(k));
    }
    for (auto& p : peers) ASSERT_TRUE(p->waitFor([&] { return p->of(relay::kSlot).size() == requests; }));
    const auto written = [&] { return Logged("login p") + Logged(" asks for ghost"); };
    ASSERT_TRUE(RelayPeer::waitFor([&] { return written() + heldInAll(1) == addresses * (1 + requests); }, 30000))
        << written() << " written, " << heldInAll(1) << " held back\n" << LogText();
    EXPECT_EQ(written(), 60) << LogText();
    EXPECT_EQ(Logged("log lines about connections from"), 0) << "no address used up its own allowance";
    peers.clear();

    // First-frame lines: six addresses, each a pair that links and carries
    // a frame both ways.
    o = {};
    o.firstFrameTotalBurst = 4;
    o.firstFramesTotalPerSecond = 0.001;
    Start(o);
    constexpr int pairs = 6;
    for (int i = 0; i < pairs; ++i) {
        auto a = std::make_unique<RelayPeer>(relay->port(), from(i).c_str());
        auto b = std::make_unique<RelayPeer>(relay->port(), from(i).c_str());
        names[a.get()] = "a" + std::to_string(i);
        names[b.get()] = "b" + std::to_string(i);
        ASSERT_EQ(a->login(names[a.get()]), relay::kLoggedIn);
        ASSERT_EQ(b->login(names[b.get()]), relay::kLoggedIn);
        Link(*a, 1, *b);
        a->frame(1, {1});
        b->frame(1, {2});
        ASSERT_TRUE(a->waitFor([&] { return a->frames(1).size() == 1; }));
        ASSERT_TRUE(b->waitFor([&] { return b->frames(1).size() == 1; }));
        peers.push_back(std::move(a));
        peers.push_back(std::move(b));
    }
    ASSERT_TRUE(RelayPeer::waitFor([&] { return Logged(": first frame") + heldInAll(2) == 2 * pairs; }, 30000))
        << LogText();
    EXPECT_EQ(Logged(": first frame"), 4) << LogText();
    EXPECT_EQ(Logged("first-frame lines of links from"), 0) << "no address used up its own allowance";
}

// An IPv6 address's log allowances are those of its /64 network: a host
// holds a whole one, and would otherwise have an allowance per address.
TEST(VideoRelayAddressGroup, AnIPv6AddressCountsAsItsNetwork) {
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"192.0.2.7", "192.0.2.7"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"::ffff:192.0.2.7", "192.0.2.7"},
        {"fe80::1:2:3:4%lo", "fe80::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& [host, group] : cases) EXPECT_EQ(video_relay::addressGroup(host), group) << host;
}

// A peer that floods a receiver, with formats or with frames past the
// receiver's window, is cut off while the receiver cannot keep up; the
// receiver keeps its link with another peer, whose frames go on. Formats
// and parameters that answer video requests cost the answering peer
// nothing, however often it is asked.
TEST_F(RelayTest, AFlooderIsCutAndItsReceiverKeepsItsOtherLink) {
    auto a = Named("alice");
    auto b = Named("bob");
    Link(*b, 1, *a);  // alice's slot 1
    a->ackEveryFrame();
    b->ackEveryFrame();
    // bob asks alice again and again: each time she answers with a format
    // and a parameter, more than her own allowance of requests.
    for (int i = 0; i < 12; ++i) b->request(1, "alice");
    ASSERT_TRUE(a->waitFor(relay::kVideoRequest, 13));
    for (int i = 0; i < 13; ++i) {
        a->send(relay::kFormat, relay::slotBody(1, Bytes(100, 1)));
        a->send(relay::kParam, relay::slotBody(1, relay::int32Bytes(2)));
    }
    ASSERT_TRUE(b->waitFor(relay::kParam, 13));
    EXPECT_FALSE(a->closed());

    struct Case {
        const char* what;
        Bytes flood;  // slot 1 is the flooder's link to alice
    };
    Bytes formats, frames;
    for (int i = 0; i < 4000; ++i) {
        const Bytes one = relay::encode(relay::kFormat, relay::slotBody(1, Bytes(4096, 7)));
        formats.insert(formats.end(), one.begin(), one.end());
    }
    for (int i = 0; i < 2000; ++i) {
        const Bytes one = relay::encode(relay::kFrame, relay::slotBody(1, Bytes(1000, 9)));
        frames.insert(frames.end(), one.begin(), one.end());
    }
    const Case cases[] = {
        {"formats", formats},
        {"frames", frames},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = Named(std::string("mallory-") + c.what);
        Link(*m, 1, *a);  // alice's slot 2
        // alice cannot keep up meanwhile: she reads nothing.
        a->holdReading(true);
        m->sendRaw(c.flood);
        ASSERT_TRUE(RelayPeer::waitFor([&] { return m->closed(); }, 30000)) << LogText();
        a->holdReading(false);
        EXPECT_NE(LogText().find("bad input from mallory-" + std::string(c.what)), std::string::npos) << LogText();
        b->frame(1, {static_cast<uint8_t>(++sent)});
        ASSERT_TRUE(a->waitFor([&] {
            const auto got = a->frames(1);
            return !got.empty() && got.back() == Bytes{static_cast<uint8_t>(sent)};
        }, 30000));
        EXPECT_FALSE(a->closed());
        EXPECT_FALSE(b->closed());
        EXPECT_EQ(a->slot(1), (std::pair<int, std::string>{relay::kFull, "bob"}));
    }
}

// What the relay keeps about names and addresses that have gone stays
// bounded: the totals of closed links (the latest kept, the older summed up
// in one line), the first-frame lines of one address's fresh names (while
// another address's table still gets its own), and the addresses refused
// while the relay is full.
TEST_F(RelayTest, WhatTheRelayKeepsOfGoneNamesAndAddressesStaysBounded) {
    video_relay::Options o;
    o.keptTotals = 2;
    o.firstFrameBurst = 3;
    o.firstFramesPerSecond = 0.001;
    o.maxConnections = 4;
    // Quiet addresses' log allowances are forgotten within a tenth of a second.
    o.logBurst = 2;
    o.logPerSecond = 100;
    Start(o);
    // Six pairs of fresh names from one address: each links, carries a frame, goes.
    for (int i = 0; i < 6; ++i) {
        auto x = Named("fresh-x" + std::to_string(i));
        auto y = Named("fresh-y" + std::to_string(i));
        Link(*x, 1, *y);
        x->frame(1, Bytes(10, 1));
        ASSERT_TRUE(y->waitFor([&] { return y->frames(1).size() == 1; }));
        x.reset();
        y.reset();
        ASSERT_TRUE(RelayPeer::waitFor([&] { return relay->peerCount() == 0; }, 30000));
    }
    // A table from another address still gets its first-frame lines.
    auto a = std::make_unique<RelayPeer>(relay->port(), "127.0.0.2");
    auto b = std::make_unique<RelayPeer>(relay->port(), "127.0.0.2");
    ASSERT_EQ(a->login("alice"), relay::kLoggedIn);
    ASSERT_EQ(b->login("bob"), relay::kLoggedIn);
    names[a.get()] = "alice";
    names[b.get()] = "bob";
    Link(*a, 1, *b);
    a->ackEveryFrame();
    b->ackEveryFrame();
    a->frame(1, {1});
    b->frame(1, {2});
    ASSERT_TRUE(b->waitFor([&] { return b->frames(1).size() == 1; }));
    ASSERT_TRUE(a->waitFor([&] { return a->frames(1).size() == 1; }));
    EXPECT_EQ(Logged("link alice -> bob: first frame"), 1) << LogText();
    EXPECT_EQ(Logged("link bob -> alice: first frame"), 1) << LogText();
    EXPECT_EQ(Logged(": first frame"), 3 + 2) << LogText();
    ASSERT_TRUE(RelayPeer::waitFor([&] { return Logged("3 first-frame lines of links from 127.0.0.1 held back") == 1; },
                                   30000))
        << LogText();

    // The relay full of logged-in peers: connections from ten more addresses are refused.
    auto c = Named("carol");
    auto d = Named("dave");
    for (int i = 0; i < 10; ++i) {
        const std::string from = "127.0.0." + std::to_string(10 + i);
        RelayPeer refused(relay->port(), from.c_str());
        ASSERT_TRUE(RelayPeer::waitFor([&] { return refused.closed(); }, 30000));
    }
    EXPECT_GE(Logged("refused: the relay has 4 connections"), 1) << LogText();
    // Kept: the two live directions and the two latest closed ones (both
    // directions of the last fresh link, one of them empty); for
    // two addresses with connections, two allowances each at most.
    ASSERT_TRUE(RelayPeer::waitFor([&] {
        const auto k = relay->kept();
        return k.totals == 4 && k.addresses == 2 && k.addressGates <= 4;
    }, 30000)) << relay->kept().totals << " " << relay->kept().addresses << " " << relay->kept().addressGates;
    EXPECT_EQ(relay->linkLines(),
              (std::vector<std::string>{"link alice -> bob: 1 frames, 1 bytes, 0 dropped",
                                        "link bob -> alice: 1 frames, 1 bytes, 0 dropped",
                                        "link fresh-x5 -> fresh-y5: 1 frames, 10 bytes, 0 dropped",
                                        "links of 5 more directions, closed: 5 frames, 50 bytes, 0 dropped"}));
}

// A name is text: UTF-8 as the client sends it, or GBK; a character that
// can break a line (controls, DEL, C1, the line and paragraph separators)
// is refused, and the log shows every byte it cannot print as an escape.
TEST_F(RelayTest, ANameCannotBreakALogLine) {
    struct Case {
        const char* what;
        std::string name;
        bool accepted;
        std::string shown;  // as the log writes it
    };
    const Case cases[] = {
        {"plain", "robot1", true, "robot1"},
        {"a space", "Mr Li", true, "Mr Li"},
        {"Chinese in UTF-8", "\xE5\xBC\xA0\xE4\xB8\x89", true, "\xE5\xBC\xA0\xE4\xB8\x89"},
        {"Chinese in GBK", "\xD5\xC5\xC8\xFD", true, "\\xD5\\xC5\\xC8\\xFD"},
        {"GBK with a second byte below 0x80", "\x81\x40z", true, "\\x81@z"},
        {"a backslash", "a\\x41", true, "a\\\\x41"},
        {"DEL", "a\x7F", false, ""},
        {"escape", "a\x1B[2J", false, ""},
        {"next line, U+0085", "a\xC2\x85" "b", false, ""},
        {"C1 control, U+009B", "a\xC2\x9B" "b", false, ""},
        {"line separator, U+2028", "a\xE2\x80\xA8" "b", false, ""},
        {"paragraph separator, U+2029", "a\xE2\x80\xA9" "b", false, ""},
        {"a byte that is neither UTF-8 nor GBK", "a\x80", false, ""},
        {"a GBK lead byte at the end", "ab\xD5", false, ""},
        {"a GBK lead byte before a line feed", "\xD5\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RelayPeer p(relay->port());
        if (c.accepted) {
            ASSERT_EQ(p.login(c.name), relay::kLoggedIn);
            ASSERT_TRUE(RelayPeer::waitFor([&] { return Logged("login " + c.shown + " (127.0.0.1:") == 1; }))
                << LogText();
            // A name that is asked for is judged the same way.
            RelayPeer asker(relay->port());
            ASSERT_EQ(asker.login(std::string("asker of ") + c.what), relay::kLoggedIn);
            asker.request(1, c.name);
            ASSERT_TRUE(asker.waitFor([&] { return asker.slot(1).first == relay::kFull; }));
        } else {
            p.send(relay::kLogin, [&] {
                Bytes body{3};
                body.insert(body.end(), c.name.begin(), c.name.end());
                return body;
            }());
            ASSERT_TRUE(RelayPeer::waitFor([&] { return p.closed(); }));
        }
    }
    EXPECT_EQ(Logged("a login name that is empty, longer than 64 bytes or holds control characters"), 9) << LogText();
    // Every byte of the log is printable but its line ends, and no separator is in it.
    const std::string log = LogText();
    for (char ch : log) {
        const auto u = static_cast<unsigned char>(ch);
        ASSERT_TRUE(ch == '\n' || (u >= 0x20 && u != 0x7F)) << static_cast<int>(u) << "\n" << log;
    }
    for (const char* separator : {"\xC2\x85", "\xC2\x9B", "\xE2\x80\xA8", "\xE2\x80\xA9"})
        EXPECT_EQ(log.find(separator), std::string::npos) << log;
}

// A peer that goes just before the relay does (the program stopped by a
// signal right after a peer disconnected) is freed with the relay, its link
// too, though the event loop never comes back to free them: under the leak
// checker nothing of them is left.
TEST_F(RelayTest, APeerThatWentIsFreedWithTheRelayWhenTheLoopDoesNotComeBack) {
    auto a = Named("alice");
    auto b = Named("bob");
    Link(*a, 1, *b);
    // From here no queued call reaches the relay, as when the program ends
    // in the event that saw the peer go.
    struct NoQueuedCalls : QObject {
        bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::MetaCall; }
    } noQueuedCalls;
    relay->installEventFilter(&noQueuedCalls);
    b.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay->peerCount() == 1; }, 30000));
    relay.reset();
}

// The program: its first line, its totals at SIGTERM and its exit status.
TEST(VideoRelayProgram, PrintsItsPortAndTheLinksTotalsOnSigterm) {
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(VIDEO_RELAY_PROGRAM), {"--port", "0", "--log", dir.filePath("relay.log")});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(p.waitForReadyRead(5000));
    const QString first = QString::fromUtf8(p.readLine()).trimmed();
    ASSERT_TRUE(first.startsWith("listening ")) << first.toStdString();
    const uint16_t port = static_cast<uint16_t>(first.mid(10).toUInt());
    ASSERT_GT(port, 0);
    {
        RelayPeer a(port), b(port);
        ASSERT_EQ(a.login("robot1"), relay::kLoggedIn);
        ASSERT_EQ(b.login("robot2"), relay::kLoggedIn);
        a.request(1, "robot2");
        ASSERT_TRUE(b.waitFor(relay::kVideoRequest));
        ASSERT_TRUE(a.waitFor([&] { return a.slot(1).first == relay::kFull; }));
        b.frame(1, Bytes(100, 1));
        b.frame(1, Bytes(50, 2));
        ASSERT_TRUE(a.waitFor([&] { return a.frames(1).size() == 2; }));
    }
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).toStdString(),
              "link robot2 -> robot1: 2 frames, 150 bytes, 0 dropped\n");
}

}  // namespace
