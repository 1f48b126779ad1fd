#pragma once
// A main window as start-up leaves it, with the video panes' events and the
// pop-out windows wired as the client wires them: the full layout (a
// 1280 x 1024 screen) or the small one (800 x 600), every folder state reset,
// the program folder moved to a scratch folder of the test's own, message
// boxes recorded and answered as the test says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/wiring_video.h"
#include "app/wiring_window_chrome.h"
#include "layout/layout.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "resources/forms/frm_video.h"
#include "resources/forms/main_form.h"
#include "session/startup.h"
#include "session/state.h"
#include "tests/support/fresh_state.h"
#include "video/pane_tools.h"
#include "video/popout.h"
#include "video/relay.h"

namespace panetest {

inline void resetPopOuts() {
    forms::frm_Local.wire = nullptr;
    forms::frm_Remote1.wire = nullptr;
    forms::frm_Remote2.wire = nullptr;
    forms::frm_Remote3.wire = nullptr;
    forms::frm_Local.reset();
    forms::frm_Remote1.reset();
    forms::frm_Remote2.reset();
    forms::frm_Remote3.reset();
}

inline bool loaded(int16_t seat) { return video::LoadedPopOut(seat) != nullptr; }
inline forms::FrmVideo& window(int16_t seat) { return *video::LoadedPopOut(seat); }

// A small picture as a camera would send it (JPEG bytes).
inline platform::Bytes TestFrame(QColor colour, int width = 160, int height = 120) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawEllipse(width / 4, height / 6, width / 2, height * 2 / 3);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return platform::Bytes(bytes.begin(), bytes.end());
}

class PaneFixture : public ::testing::Test {
protected:
    void TearDown() override {
        resetPopOuts();
        forms::mainForm.wire = nullptr;
        forms::mainForm.reset();
        platform::setScreenSize(0, 0);
        platform::setMessageBoxHandler(nullptr);
        platform::setTimeScale(1);
        unsetenv("DORVANA_CAMERA");
        QApplication::processEvents();
    }

    // Start-up's window steps on a full (1280 x 1024) or small (800 x 600) screen.
    void start(bool small, const char* camera = "none") {
        ASSERT_TRUE(dir.isValid());
        setenv("DORVANA_CAMERA", camera, 1);
        platform::setAppPath(programFolder());
        testsupport::ResetFolderStates();
        resetPopOuts();
        forms::mainForm.wire = nullptr;
        forms::mainForm.reset();
        platform::setMessageBoxHandler([this](const std::string& text, const std::string& title, int buttons) {
            boxes.push_back({text, title, buttons});
            return answer;
        });
        if (small) platform::setScreenSize(800, 600);
        else platform::setScreenSize(1280, 1024);
        forms::mainForm.wire = [](forms::MainForm& f) {
            app::wireWindowChrome(f);
            app::wireVideoPanes(f);
        };
        app::wirePopOutWindows();
        session::FitToScreen();
        model::InitPicIds();
        layout::LayoutTable();
        layout::LayoutTablePanels();
        form().show();
        QApplication::processEvents();
    }

    // The program folder lies two folders down, so the plug-in folder
    // "../../plugin" stays inside the test's scratch folder.
    std::string programFolder() const { return dir.path().toStdString() + "/hall/game"; }
    void SetUp() override { QDir().mkpath(QString::fromStdString(programFolder())); }

    forms::MainForm& form() { return *forms::mainForm; }
    float scale() const { return model::state.table.scaleX; }

    // What the seat's first video frame does to its pane.
    void openPane(int16_t seat) {
        forms::MainForm& f = form();
        f.ImgKuang(seat).setVisible(true);
        f.PicLocal(seat).setVisible(true);
        f.vshow1(seat).setVisible(true);
        f.vshow1(seat).zOrder(0);
        video::state.paneShown(seat) = true;
    }
    // Started in the given layout with all three remote panes showing video
    // and the own picture shown: where the pane tools and pop-outs start.
    void startWithPanesOpen(bool small) {
        start(small);
        for (int16_t seat = 1; seat <= 3; ++seat) openPane(seat);
        form().PicLocal(0).setVisible(true);
    }

    static void click(platform::Control& c, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(c.widget(), button, {}, QPoint(2, 2));
    }
    // A real pointer move over the control, at a point in its own pixels.
    static void moveOver(platform::Control& c, QPointF at = QPointF(3, 3)) {
        QMouseEvent move(QEvent::MouseMove, at, c.widget()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(c.widget(), &move);
    }

    struct Box {
        std::string text, title;
        int buttons;
    };
    QTemporaryDir dir;
    std::vector<Box> boxes;
    int answer = platform::ID_OK;
};

inline std::string layoutName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Small" : "Full"; }

}  // namespace panetest
