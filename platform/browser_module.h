#pragma once
// The web panel's browser engine lives in a module of its own, loaded the
// first time a panel navigates: a client that never shows a page never maps
// the engine (its libraries alone are tens of megabytes). The module exports
// one function that makes a browser view; the view answers each load with
// exactly one of the two events. Only platform/ sees this header.
#include <QWidget>
#include <functional>
#include <string>

namespace platform {

struct BrowserEvents {
    std::function<void(const std::string& url)> documentComplete;
    std::function<void(const std::string& url, int statusCode)> navigateError;
};

class BrowserView {
public:
    virtual ~BrowserView() = default;
    virtual QWidget* widget() = 0;
    virtual void load(const std::string& url) = 0;
};

// The module's one export: a view inside parent (owned by it through Qt).
using CreateBrowserView = BrowserView* (*)(QWidget* parent, BrowserEvents events);
inline constexpr const char* kCreateBrowserViewSymbol = "dorvana_create_browser_view";

}  // namespace platform
