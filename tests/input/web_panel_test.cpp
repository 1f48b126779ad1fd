// The web panel against pages served on 127.0.0.1: shown over its
// placeholder once a page has loaded, hidden for good after a navigation
// error.
#include <QTcpServer>
#include <QTcpSocket>

#include "tests/input/chrome_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The browser engine frees some objects through a base of another size; not ours to mend.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {

using chrome_test::ChromeFixture;

// Answers every request with one small page.
class PageServer {
public:
    PageServer() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    if (!s->readAll().contains("\r\n\r\n")) return;
                    const QByteArray body = "<html><body>牌桌</body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                             "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(server.serverPort()) + path; }
    QTcpServer server;
};

// An address on 127.0.0.1 where nothing listens.
std::string Unreachable() {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const std::string url = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/index.php";
    closed.close();
    return url;
}

class WebPanel : public ChromeFixture {
protected:
    // Navigates, as the accepted login does (which also shows the browser)
    // or as a link on the page does, and waits for the browser's answer.
    void navigate(const std::string& url, bool byLogin = true) {
        platform::WebPanel& web = form().WebBrowser1;
        answers = 0;
        web.navigate(url);
        if (byLogin) web.setVisible(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, 30000)) << url;
    }
    void SetUp() override {
        start({1280, 1024});
        // Count the browser's answers around the client's own handlers.
        platform::WebPanel& web = form().WebBrowser1;
        auto complete = web.onDocumentComplete;
        auto error = web.onNavigateError;
        web.onDocumentComplete = [this, complete](const std::string& u) { complete(u); ++answers; };
        web.onNavigateError = [this, error](const std::string& u, int code) { error(u, code); ++answers; };
    }
    int answers = 0;
};

TEST_F(WebPanel, ALoadedPageShowsThePanelOverItsPlaceholder) {
    PageServer pages;
    ASSERT_TRUE(pages.server.isListening());
    forms::MainForm& f = form();
    f.WebBrowser1.move(0, 0);  // wherever it was, the page puts it over Bird
    navigate(pages.url("/panel.php"));
    EXPECT_TRUE(f.WebBrowser1.visible());
    EXPECT_FLOAT_EQ(f.WebBrowser1.left(), f.Bird.left() + 2);
    EXPECT_FLOAT_EQ(f.WebBrowser1.top(), f.Bird.top() + 2);
    EXPECT_TRUE(f.Bird.visible());
    QWidget* w = f.WebBrowser1.widget();
    EXPECT_EQ(w->parentWidget()->children().last(), w) << "in front of every other table control";
    EXPECT_EQ(session::state.webFailed, 0);
}

TEST_F(WebPanel, AfterANavigationErrorNoPageShowsThePanelAgain) {
    PageServer pages;
    ASSERT_TRUE(pages.server.isListening());
    forms::MainForm& f = form();
    navigate(Unreachable());
    EXPECT_FALSE(f.WebBrowser1.visible());
    EXPECT_EQ(session::state.webFailed, -1);
    EXPECT_TRUE(f.Bird.visible());

    navigate(pages.url("/panel.php"), false);  // a page that does load
    EXPECT_FALSE(f.WebBrowser1.visible());
    EXPECT_EQ(session::state.webFailed, -1);
}

// A client whose browser engine cannot be loaded (its module missing) shows
// no page: the navigation fails as an unreachable page does, after the
// login has made the panel visible, and the placeholder stays.
TEST_F(WebPanel, WithoutItsBrowserEngineThePlaceholderStays) {
    PageServer pages;
    ASSERT_TRUE(pages.server.isListening());
    forms::MainForm& f = form();
    const std::string missing = std::string(DORVANA_BINARY_DIR) + "/no-such-folder/libdorvana_browser.so";
    setenv("DORVANA_BROWSER_MODULE", missing.c_str(), 1);
    navigate(pages.url("/panel.php"));
    unsetenv("DORVANA_BROWSER_MODULE");
    EXPECT_FALSE(f.WebBrowser1.visible());
    EXPECT_EQ(session::state.webFailed, -1);
    EXPECT_TRUE(f.Bird.visible());
}

}  // namespace
