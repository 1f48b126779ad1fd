#pragma once
// A main window laid out as start-up lays it out, in the full layout (a
// 1280 x 1024 screen) or the small one (DORVANA_SCREEN=800x600): every
// folder state reset, the window fitted and scaled, the picture tables
// filled, the fixed controls and the panels placed with no camera, and the
// program folder moved to a scratch folder of the test's own.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "dispatch/state.h"
#include "display/state.h"
#include "input/state.h"
#include "layout/layout.h"
#include "layout/state.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "resources/forms/main_form.h"
#include "session/state.h"
#include "tests/support/fresh_state.h"

namespace layout_test {

inline void resetAll() {
    testsupport::ResetFolderStates();
    forms::mainForm.reset();
}

// The window fit and the scale choice of start-up, for the screen size set.
inline void fitToScreen() {
    const platform::ScreenSize screen = platform::screenSize();
    forms::MainForm& f = *forms::mainForm;
    const bool full = screen.width >= 1024 && screen.height >= 768;
    if (screen.height > 768) {
        f.move(f.left(), 0, f.width(), 11940);
        f.Pic1.setTop(300);
        f.Pic1.setHeight(f.height() - 420);
    } else {
        f.move(f.left(), 0, f.width(), static_cast<float>(screen.height * 15));
        f.Pic1.setTop(0);
        f.Pic1.setHeight(f.height());
    }
    if (screen.width > 1024) {
        f.move(0, f.top(), 15600, f.height());
        f.Pic1.setLeft(120);
        f.Pic1.setWidth(f.width() - 240);
    } else {
        f.move(0, f.top(), static_cast<float>(screen.width * 15), f.height());
        f.Pic1.setLeft(0);
        f.Pic1.setWidth(f.width());
    }
    const float scale = full ? 1.0f : 0.78125f;
    model::state.table.scaleX = scale;
    model::state.table.scaleY = scale;
    if (!full) {
        f.Pic1.setPicture(f.Pic2.pictureData());
        f.Pic1.zOrder(1);
        f.Host.move(6, 192);
        f.Zhuang.move(45, 192);
        f.Sysmsg(0).setFontSize(8);
        f.Sysmsg(1).setFontSize(8);
    }
}

// Index in the stacking order among siblings: higher lies above.
inline int stackIndex(const platform::Control& c) {
    QWidget* w = c.widget();
    return static_cast<int>(w->parentWidget()->children().indexOf(w));
}

class LayoutFixture : public ::testing::TestWithParam<bool> {
protected:
    bool small() const { return GetParam(); }
    float scale() const { return small() ? 0.78125f : 1.0f; }

    void SetUp() override { start("none"); }
    void TearDown() override {
        forms::mainForm.reset();
        platform::setScreenSize(0, 0);
        platform::setTimeScale(1);
        unsetenv("DORVANA_CAMERA");
    }

    // Start-up's layout steps, with the camera source given.
    void start(const char* camera) {
        ASSERT_TRUE(dir.isValid());
        setenv("DORVANA_CAMERA", camera, 1);
        platform::setAppPath(dir.path().toStdString());
        resetAll();
        if (small()) platform::setScreenSize(800, 600);
        else platform::setScreenSize(1280, 1024);
        fitToScreen();
        model::InitPicIds();
        layout::LayoutTable();
        layout::LayoutTablePanels();
    }

    forms::MainForm& form() { return *forms::mainForm; }

    QTemporaryDir dir;
};

inline std::string layoutName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Small" : "Full"; }

}  // namespace layout_test
