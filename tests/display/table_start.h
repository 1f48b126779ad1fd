#pragma once
// The start both display fixtures share: the program folder in a scratch
// folder, time run fast, no camera, every folder state reset, the main window
// laid out for the given screen, the sounds loaded on a recording device and
// message boxes recorded; and the matching end.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "layout/layout.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/sound_device.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "tests/layout/layout_fixture.h"

namespace displaytest {

inline void StartTable(const QTemporaryDir& dir, int screenWidth, int screenHeight,
                       std::shared_ptr<platform::SoundRecorder>& recorder, std::vector<std::string>& messages) {
    ASSERT_TRUE(dir.isValid());
    platform::setAppPath(dir.path().toStdString());
    platform::setTimeScale(1000);
    setenv("DORVANA_CAMERA", "none", 1);
    platform::setScreenSize(screenWidth, screenHeight);
    layout_test::resetAll();
    forms::scoreForm.reset();
    forms::heroForm.reset();
    app::wireBoards();
    layout_test::fitToScreen();
    model::InitPicIds();
    layout::LayoutTable();
    layout::LayoutTablePanels();
    model::InitSoundFiles();
    recorder = platform::installSoundRecorder();
    model::InitSound();
    messages.clear();
    platform::setMessageBoxHandler([&messages](const std::string& text, const std::string&, int) {
        messages.push_back(text);
        return platform::ID_OK;
    });
}

inline void EndTable() {
    platform::setMessageBoxHandler({});
    platform::setSoundDeviceFactory({});
    platform::setTimeScale(1);
    platform::setScreenSize(0, 0);
    unsetenv("DORVANA_CAMERA");
    forms::scoreForm.reset();
    forms::heroForm.reset();
    forms::mainForm.reset();
}

}  // namespace displaytest
