#include "input/web_panel.h"

#include "resources/forms/main_form.h"
#include "session/state.h"

namespace input {

void WebBrowser1_DocumentComplete(const std::string& /*url*/) {
    if (session::state.webFailed != 0) return;
    forms::MainForm& f = *forms::mainForm;
    f.WebBrowser1.move(f.Bird.left() + 2, f.Bird.top() + 2);
    f.WebBrowser1.zOrder(0);
    f.WebBrowser1.setVisible(true);
}

void WebBrowser1_NavigateError(const std::string& /*url*/, int /*statusCode*/) {
    forms::mainForm->WebBrowser1.setVisible(false);
    session::state.webFailed = -1;
}

}  // namespace input
