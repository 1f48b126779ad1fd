#include "platform/web_panel.h"

#include "platform/widgets_internal.h"

// Placeholder until the browser backend lands.
namespace platform {

WebPanel::WebPanel(Container& container, std::string name) : Control(container, std::move(name)) {
    attach(new ControlWidget(this, container.area()));
}
WebPanel::~WebPanel() = default;
void WebPanel::navigate(const std::string& url) { url_ = url; }

}  // namespace platform
