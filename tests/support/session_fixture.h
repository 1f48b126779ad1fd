#pragma once
// A fresh client for session and dispatcher tests: every folder's state
// reset, the program folder moved to a scratch folder of the test's own, the
// picture tables filled, the main window created anew and laid out as
// start-up lays it out (not wired: start-up itself does not run), and
// message boxes recorded instead of shown.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dispatch/state.h"
#include "display/state.h"
#include "input/state.h"
#include "layout/layout.h"
#include "layout/state.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/message_box.h"
#include "resources/forms/frm_exit.h"
#include "resources/forms/frm_other_exit.h"
#include "resources/forms/frm_reconnect.h"
#include "resources/forms/main_form.h"
#include "resources/forms/talk.h"
#include "session/state.h"
#include "tests/support/fresh_state.h"
#include "video/relay.h"

namespace testsupport {

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::setAppPath(dir.path().toStdString());
        ResetFolderStates();
        model::InitPicIds();
        FreshMainWindow();
        platform::setMessageBoxHandler([this](const std::string& text, const std::string& title, int) {
            boxes.push_back(title + ": " + text);
            return platform::ID_OK;
        });
    }
    void TearDown() override {
        ResetWindows();
        platform::setMessageBoxHandler(nullptr);
        platform::setTimeScale(1);
        unsetenv("DORVANA_CAMERA");
    }

    static void ResetWindows() {
        forms::mainForm.wire = nullptr;
        forms::frmExit.wire = nullptr;
        forms::frmOtherExit.wire = nullptr;
        forms::frmReconnect.wire = nullptr;
        forms::talk.wire = nullptr;
        if (forms::mainForm.loaded()) {
            // The old window goes later; its socket must not reach the new one's handlers.
            auto& socket = forms::mainForm->Winsock1;
            socket.onConnect = nullptr;
            socket.onDataArrival = nullptr;
            socket.onClose = nullptr;
            socket.onError = nullptr;
            socket.close();
            forms::mainForm->TimerBong.setEnabled(false);
            forms::mainForm->TimerKeepAlive.setEnabled(false);
            forms::mainForm->TimerHallWatch.setEnabled(false);
        }
        forms::mainForm.reset();
        forms::frmExit.reset();
        forms::frmOtherExit.reset();
        forms::frmReconnect.reset();
        forms::talk.reset();
    }

    // A new main window with the table's controls, as after start-up's
    // layout (no camera).
    static void FreshMainWindow() {
        ResetWindows();
        setenv("DORVANA_CAMERA", "none", 1);
        layout::LayoutTable();
        layout::LayoutTablePanels();
        // The panels report the missing camera; tests start with empty lines.
        forms::mainForm->Sysmsg(0).clear();
        forms::mainForm->Sysmsg(1).clear();
    }

    // The text of a system message line ("" when it is empty).
    static std::string SysLine(int line) {
        auto& list = forms::mainForm->Sysmsg(line);
        return list.listCount() > 0 ? list.list(0) : "";
    }

    // A file beside the program, whole ("" when it is missing).
    std::string FileText(const std::string& name) const {
        std::ifstream in(dir.path().toStdString() + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Runs f and tells whether it ended the program.
    template <class F>
    static bool EndsProgram(F&& f) {
        try {
            f();
        } catch (const platform::ProgramEnd&) {
            return true;
        }
        return false;
    }

    QTemporaryDir dir;
    std::vector<std::string> boxes;
};

}  // namespace testsupport
