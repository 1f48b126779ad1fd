#include "platform/web_panel.h"

#include <QLibrary>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/application.h"
#include "platform/browser_module.h"
#include "platform/widgets_internal.h"

namespace platform {

namespace {

constexpr const char* kModuleFile = "libdorvana_browser.so";

// The module's maker: from DORVANA_BROWSER_MODULE when that is set (and only
// from there), else beside the program, else where the build put it (which
// also serves the program folders that hold a link or copy of the program).
CreateBrowserView loadBrowserModule(std::string& error) {
    std::vector<std::string> places;
    if (const char* env = std::getenv("DORVANA_BROWSER_MODULE")) {
        places.push_back(env);
    } else {
        places.push_back(appPath() + "/" + kModuleFile);
#ifdef DORVANA_BROWSER_MODULE_PATH
        places.push_back(DORVANA_BROWSER_MODULE_PATH);
#endif
    }
    for (const std::string& place : places) {
        QLibrary module(QString::fromStdString(place));
        if (!module.load()) {
            error = module.errorString().toStdString();
            continue;
        }
        // The engine's libraries stay loaded for the rest of the run.
        if (auto make = reinterpret_cast<CreateBrowserView>(module.resolve(kCreateBrowserViewSymbol))) return make;
        error = place + ": no " + kCreateBrowserViewSymbol;
    }
    return nullptr;
}

}  // namespace

struct WebPanel::Engine {
    std::unique_ptr<BrowserView> view;
};

WebPanel::WebPanel(Container& container, std::string name) : Control(container, std::move(name)) {
    // The browser engine starts only with the first page: a window that
    // never shows one (and every test that builds the window) does without it.
    auto* frame = new ControlWidget(this, container.area());
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    attach(frame);
}

// The view's widget belongs to the frame, which the control deletes after this.
WebPanel::~WebPanel() = default;

void WebPanel::navigate(const std::string& url) {
    url_ = url;
    QWidget* frame = widget();
    if (!frame) return;
    if (!engine_) {
        engine_ = std::make_unique<Engine>();
        std::string error;
        if (CreateBrowserView make = loadBrowserModule(error)) {
            BrowserEvents events;
            events.documentComplete = [this](const std::string& at) {
                if (onDocumentComplete) guardEvent([&] { onDocumentComplete(at); });
            };
            events.navigateError = [this](const std::string& at, int code) {
                if (onNavigateError) guardEvent([&] { onNavigateError(at, code); });
            };
            engine_->view.reset(make(frame, std::move(events)));
            frame->layout()->addWidget(engine_->view->widget());
        } else {
            std::fprintf(stderr, "web panel: no browser engine (%s)\n", error.c_str());
        }
    }
    if (engine_->view) {
        engine_->view->load(url);
        return;
    }
    // Without an engine no page can be shown: the navigation fails, as an
    // unreachable page does, once control is back in the event loop.
    QTimer::singleShot(0, frame, [this, url] {
        if (onNavigateError) guardEvent([&] { onNavigateError(url, 0); });
    });
}

}  // namespace platform
