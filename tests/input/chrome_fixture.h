#pragma once
// A main window as start-up leaves it, with the window chrome's events bound
// as the client binds them: every folder state reset, the window fitted to
// the screen size given (which paints the frame on a large screen), the
// picture tables filled, the table laid out with no camera, the window shown,
// and the program folder moved to a scratch folder of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/wiring_window_chrome.h"
#include "dispatch/state.h"
#include "display/state.h"
#include "input/state.h"
#include "layout/layout.h"
#include "layout/state.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "resources/forms/frm_exit.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/huifu.h"
#include "resources/forms/information.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "resources/forms/talk.h"
#include "resources/forms/vos_set.h"
#include "session/startup.h"
#include "session/state.h"
#include "tests/support/fresh_state.h"
#include "video/relay.h"

namespace chrome_test {

struct Screen {
    int width, height;
};

inline void resetWindows() {
    forms::mainForm.wire = nullptr;
    forms::information.wire = nullptr;
    forms::vosSet.wire = nullptr;
    forms::mainForm.reset();
    forms::frmExit.reset();
    forms::talk.reset();
    forms::information.reset();
    forms::vosSet.reset();
    forms::huifu.reset();
    forms::scoreForm.reset();
    forms::heroForm.reset();
}

class ChromeFixture : public ::testing::Test {
protected:
    void TearDown() override {
        resetWindows();
        platform::setScreenSize(0, 0);
        platform::setMessageBoxHandler(nullptr);
        unsetenv("DORVANA_CAMERA");
    }

    // Start-up's window steps on a screen of the size given.
    void start(Screen screen) {
        ASSERT_TRUE(dir.isValid());
        setenv("DORVANA_CAMERA", "none", 1);
        platform::setAppPath(dir.path().toStdString());
        testsupport::ResetFolderStates();
        resetWindows();
        platform::setMessageBoxHandler([this](const std::string& text, const std::string&, int) {
            boxes.push_back(text);
            return platform::ID_OK;
        });
        platform::setScreenSize(screen.width, screen.height);
        forms::mainForm.wire = [](forms::MainForm& f) { app::wireWindowChrome(f); };
        app::wireChromeWindows();
        session::state.titleButtonsNormal = -1;
        session::FitToScreen();
        model::InitPicIds();
        layout::LayoutTable();
        layout::LayoutTablePanels();
        form().show();
        QApplication::processEvents();
    }

    forms::MainForm& form() { return *forms::mainForm; }

    // A key pressed on a control's widget, as the keyboard sends it.
    static void press(platform::Control& c, Qt::Key key) { QTest::keyClick(c.widget(), key); }

    QTemporaryDir dir;
    std::vector<std::string> boxes;
};

}  // namespace chrome_test
