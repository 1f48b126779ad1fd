#pragma once
// The web panel control: a browser view that loads the server's page.
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"

namespace platform {

class WebPanel : public Control {
public:
    WebPanel(Container& container, std::string name);
    ~WebPanel() override;

    void navigate(const std::string& url);
    const std::string& locationUrl() const { return url_; }

    std::function<void(const std::string& url)> onDocumentComplete;
    std::function<void(const std::string& url, int statusCode)> onNavigateError;

private:
    struct Engine;
    std::string url_;
    std::unique_ptr<Engine> engine_;  // the browser view, made at the first navigation
};

}  // namespace platform
