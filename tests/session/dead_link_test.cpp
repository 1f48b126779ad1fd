// A peer that vanishes without closing: its packets are dropped by a
// firewall rule in a network namespace of the test's own (the only traffic
// is on that namespace's loopback). The client's keep-alive probes find the
// link dead and the silent reconnect takes over, as for a link the peer
// closed. The test runs itself again inside a fresh namespace (unshare, as
// root or with user namespaces) and skips, saying why, where it cannot make
// one or has no nft.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/wiring.h"
#include "dispatch/state.h"
#include "resources/forms/frm_reconnect.h"
#include "resources/forms/main_form.h"
#include "session/scheduler.h"
#include "session/socket_events.h"
#include "session/state.h"
#include "tests/session/game_link.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;
using testsupport::WaitFor;

constexpr const char* insideMark = "DORVANA_DEAD_LINK_NAMESPACE";
constexpr int timeScale = 5;

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class DeadLink : public testsupport::SessionFixture {};

TEST_F(DeadLink, APeerThatVanishesIsFoundByTheProbesAndTheSilentReconnectTakesOver) {
    if (std::getenv(insideMark) == nullptr) {
        // Outside: run this test again in a network namespace of its own.
        QProcess inside;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(insideMark, "1");
        inside.setProcessEnvironment(env);
        inside.setProcessChannelMode(QProcess::MergedChannels);
        const QString self = QCoreApplication::applicationFilePath();
        inside.start("unshare", {"--net", "--map-root-user", "--", "sh", "-c",
                                 "ip link set lo up || exit 3; exec \"$0\" --gtest_filter=DeadLink.*", self});
        if (!inside.waitForStarted(5000)) GTEST_SKIP() << "unshare cannot be started: no network namespace of our own";
        ASSERT_TRUE(inside.waitForFinished(180000));
        const std::string out = inside.readAll().toStdString();
        std::printf("%s", out.c_str());
        if (inside.exitCode() != 0 && out.find("[==========]") == std::string::npos)
            GTEST_SKIP() << "no network namespace of our own could be made (unshare --net, then ip link): " << out;
        if (out.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << "skipped inside the namespace, see above";
        EXPECT_EQ(inside.exitCode(), 0) << out;
        return;
    }
    if (!Shell("nft list ruleset")) GTEST_SKIP() << "nft (package nftables) is not there to drop the peer's packets";

    testsupport::RecordingHall hall;
    testsupport::ScriptedServer server;
    gamelink::WireGameLink(server);
    forms::MainForm& f = *forms::mainForm;
    const Bytes login = FrameBuilder(MSG_LOGIN).text(16, "player1").text(32, "key");

    // In a hand on a live link, with the scheduler running.
    platform::setTimeScale(timeScale);
    ASSERT_NO_FATAL_FAILURE(gamelink::InAHand(server));

    // The peer vanishes: every packet to or from its port is dropped, and
    // nothing closes either end.
    const std::string port = std::to_string(server.port());
    ASSERT_TRUE(Shell("nft add table inet deadlink && nft add chain inet deadlink in '{ type filter hook input priority 0; }'"
                      " && nft add rule inet deadlink in tcp dport " + port + " drop"
                      " && nft add rule inet deadlink in tcp sport " + port + " drop"));
    QElapsedTimer clock;
    clock.start();
    // About 25 s of game time (10 s idle, three probes 5 s apart); the
    // limit, 100 s of game time, is far below the 300 s after which the
    // idle watchdog would give up the table instead.
    ASSERT_TRUE(WaitFor([&] { return forms::frmReconnect.loaded(); }, 100000 / timeScale))
        << "the dead link was not noticed in 100 s of game time";
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("the dead link was noticed after %.2f s at time scale %d, %.1f s at normal speed\n", seconds, timeScale,
                seconds * timeScale);
    EXPECT_NE(f.Winsock1.state(), platform::sckConnected);
    EXPECT_EQ(state.turnRunning, 0) << "the countdowns wait for the reconnect";
    EXPECT_TRUE(server.connected()) << "nothing closed the server's end";

    // The network comes back: the silent reconnect brings the request with the token.
    ASSERT_TRUE(Shell("nft delete table inet deadlink"));
    ASSERT_TRUE(WaitFor([&] { return server.frames().size() >= 1; }, 30000));
    Bytes expected = login;
    expected[3] = MSG_RECONNECT;
    expected[260] = 0x21;
    expected[261] = 0x43;
    EXPECT_EQ(server.frames().back(), expected) << testsupport::Hex(server.frames().back(), 0, 40);
    f.TimerBong.setEnabled(false);
    if (forms::frmReconnect.loaded()) {
        forms::frmReconnect->TimerReconnect.setEnabled(false);
        forms::frmReconnect->TimerCount.setEnabled(false);
    }
}

}  // namespace
