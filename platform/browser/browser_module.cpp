// The browser engine module: Qt WebEngine behind the web panel. Built as a
// shared module of its own so that only a client that shows a page loads it.
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/browser_module.h"

namespace {

class EngineView : public platform::BrowserView {
public:
    EngineView(QWidget* parent, platform::BrowserEvents events) : view_(new QWebEngineView(parent)), events_(std::move(events)) {
        // Each load ends in exactly one of the two events: the document is
        // complete, or the page could not be reached or shown.
        loading_ = QObject::connect(view_->page(), &QWebEnginePage::loadingChanged, view_, [this](const QWebEngineLoadingInfo& info) {
            const std::string at = info.url().toString().toStdString();
            if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                if (events_.documentComplete) events_.documentComplete(at);
            } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                if (events_.navigateError) events_.navigateError(at, info.errorCode());
            }
        });
    }
    // The view belongs to the panel's frame and outlives this object by a
    // moment; a page torn down in the middle of a load must not call back
    // into a panel that is already gone.
    ~EngineView() override { QObject::disconnect(loading_); }
    QWidget* widget() override { return view_; }
    void load(const std::string& url) override { view_->load(QUrl(QString::fromStdString(url))); }

private:
    QWebEngineView* view_;
    platform::BrowserEvents events_;
    QMetaObject::Connection loading_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) platform::BrowserView* dorvana_create_browser_view(QWidget* parent,
                                                                                                 platform::BrowserEvents events) {
    return new EngineView(parent, std::move(events));
}
