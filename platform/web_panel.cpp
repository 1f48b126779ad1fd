#include "platform/web_panel.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/widgets_internal.h"

namespace platform {

WebPanel::WebPanel(Container& container, std::string name) : Control(container, std::move(name)) {
    // The browser engine starts only with the first page: a window that
    // never shows one (and every test that builds the window) does without it.
    auto* frame = new ControlWidget(this, container.area());
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    attach(frame);
}

WebPanel::~WebPanel() = default;

void WebPanel::navigate(const std::string& url) {
    url_ = url;
    QWidget* frame = widget();
    if (!frame) return;
    if (!view_) {
        auto* view = new QWebEngineView(frame);
        frame->layout()->addWidget(view);
        // Each load ends in exactly one of the two events: the document is
        // complete, or the page could not be reached or shown.
        QObject::connect(view->page(), &QWebEnginePage::loadingChanged, view, [this](const QWebEngineLoadingInfo& info) {
            const std::string at = info.url().toString().toStdString();
            if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                if (onDocumentComplete) guardEvent([&] { onDocumentComplete(at); });
            } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                const int code = info.errorCode();
                if (onNavigateError) guardEvent([&] { onNavigateError(at, code); });
            }
        });
        view_ = view;
    }
    static_cast<QWebEngineView*>(view_)->load(QUrl(QString::fromStdString(url)));
}

}  // namespace platform
