#include "platform/web_panel.h"

#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace platform {

WebPanel::WebPanel(Container& container, std::string name) : Control(container, std::move(name)) {
    auto* view = new QWebEngineView(container.area());
    // Each load ends in exactly one of the two events: the document is
    // complete, or the page could not be reached or shown.
    QObject::connect(view->page(), &QWebEnginePage::loadingChanged, view, [this](const QWebEngineLoadingInfo& info) {
        const std::string url = info.url().toString().toStdString();
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
            if (onDocumentComplete) guardEvent([&] { onDocumentComplete(url); });
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            const int code = info.errorCode();
            if (onNavigateError) guardEvent([&] { onNavigateError(url, code); });
        }
    });
    attach(view);
}

WebPanel::~WebPanel() = default;

void WebPanel::navigate(const std::string& url) {
    url_ = url;
    if (auto* view = static_cast<QWebEngineView*>(widget())) view->load(QUrl(QString::fromStdString(url)));
}

}  // namespace platform
