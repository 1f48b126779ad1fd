// The web panel against a page served on 127.0.0.1 by the test: a page that
// loads raises document-complete, one that cannot be reached navigate-error.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/web_panel.h"
#include "tests/support/browser_engine.h"

using namespace platform;

#if defined(__SANITIZE_ADDRESS__)
// The browser engine's own library frees some objects through a base of
// another size; that is not ours to mend, and it would end every run of the
// sanitizer build here.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {

class WebForm : public Form {
public:
    WebForm() : Form("WebForm"), WebBrowser1(*this, "WebBrowser1") { WebBrowser1.move(0, 0, 1230, 1200); }
    WebPanel WebBrowser1;
};

// Answers every request with one small page.
class PageServer {
public:
    PageServer() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    request += s->readAll();
                    if (!request.contains("\r\n\r\n")) return;
                    const QByteArray body = "<html><body>牌桌</body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QTcpServer server;
    QByteArray request;
};

// The engine is loaded by the first navigation, not before: a window with a
// web panel that never navigates does without it.
TEST(WebPanelEvents, ALoadedPageCompletesAnUnreachableOneFails) {
    PageServer pages;
    ASSERT_TRUE(pages.server.isListening());
    WebForm form;
    form.show();
    EXPECT_FALSE(testsupport::BrowserEngineLoaded()) << "the program links no browser engine";
    std::vector<std::string> complete, failed;
    form.WebBrowser1.onDocumentComplete = [&](const std::string& url) { complete.push_back(url); };
    form.WebBrowser1.onNavigateError = [&](const std::string& url, int) { failed.push_back(url); };

    const std::string page = "http://127.0.0.1:" + std::to_string(pages.server.serverPort()) + "/gameinfo/index.php";
    form.WebBrowser1.navigate(page);
    EXPECT_TRUE(testsupport::BrowserEngineLoaded());
    EXPECT_EQ(form.WebBrowser1.locationUrl(), page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !complete.empty() || !failed.empty(); }, 30000));
    EXPECT_EQ(complete, (std::vector<std::string>{page}));
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(pages.request.startsWith("GET /gameinfo/index.php "));

    // A port nothing listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/magic.php";
    closed.close();
    complete.clear();
    form.WebBrowser1.navigate(unreachable);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !complete.empty() || !failed.empty(); }, 30000));
    EXPECT_EQ(failed, (std::vector<std::string>{unreachable}));
    EXPECT_TRUE(complete.empty());
}

// A panel that goes away while its page is still loading hears nothing more
// from the engine: the load that the teardown cuts short calls no handler.
TEST(WebPanelEvents, APanelClosedInTheMiddleOfALoadCallsNothingBack) {
    QTcpServer silent;  // takes the request and never answers it
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection()) held.push_back(s);
    });
    int calls = 0;
    {
        auto form = std::make_unique<WebForm>();
        form->show();
        form->WebBrowser1.onDocumentComplete = [&](const std::string&) { ++calls; };
        form->WebBrowser1.onNavigateError = [&](const std::string&, int) { ++calls; };
        form->WebBrowser1.navigate("http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/slow.php");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !held.empty(); }, 30000));
        QTest::qWait(200);
        EXPECT_EQ(calls, 0) << "the page is still loading";
    }
    QTest::qWait(500);
    EXPECT_EQ(calls, 0);
}

// Without its module a panel cannot show a page: each navigation fails, once
// control is back in the event loop (a caller that shows the panel after
// navigating sees the failure after that, as with an unreachable page).
TEST(WebPanelEvents, WithoutTheEngineModuleEveryNavigationFails) {
    const std::string missing = std::string(DORVANA_BINARY_DIR) + "/no-such-folder/libdorvana_browser.so";
    setenv("DORVANA_BROWSER_MODULE", missing.c_str(), 1);
    WebForm form;
    std::vector<std::string> complete, failed;
    form.WebBrowser1.onDocumentComplete = [&](const std::string& url) { complete.push_back(url); };
    form.WebBrowser1.onNavigateError = [&](const std::string& url, int) { failed.push_back(url); };
    for (const std::string page : {"http://127.0.0.1:1/a.php", "http://127.0.0.1:1/b.php"}) {
        failed.clear();
        form.WebBrowser1.navigate(page);
        EXPECT_TRUE(failed.empty()) << "not inside the navigate call";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.empty(); }, 5000));
        EXPECT_EQ(failed, (std::vector<std::string>{page}));
    }
    EXPECT_TRUE(complete.empty());
    unsetenv("DORVANA_BROWSER_MODULE");
}

}  // namespace
