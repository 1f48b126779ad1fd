// The web panel against a page served on 127.0.0.1 by the test: a page that
// loads raises document-complete, one that cannot be reached navigate-error.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/web_panel.h"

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

TEST(WebPanelEvents, ALoadedPageCompletesAnUnreachableOneFails) {
    PageServer pages;
    ASSERT_TRUE(pages.server.isListening());
    WebForm form;
    std::vector<std::string> complete, failed;
    form.WebBrowser1.onDocumentComplete = [&](const std::string& url) { complete.push_back(url); };
    form.WebBrowser1.onNavigateError = [&](const std::string& url, int) { failed.push_back(url); };

    const std::string page = "http://127.0.0.1:" + std::to_string(pages.server.serverPort()) + "/gameinfo/index.php";
    form.WebBrowser1.navigate(page);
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

}  // namespace
