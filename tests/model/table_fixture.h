#pragma once
// A fresh table for the table-model and picture tests: every folder state
// reset, the main window created anew, the picture tables filled and the
// program folder moved to a scratch folder of the test's own.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "dispatch/state.h"
#include "display/state.h"
#include "input/state.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/application.h"
#include "resources/forms/main_form.h"
#include "session/state.h"
#include "tests/support/fresh_state.h"

class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::setAppPath(dir.path().toStdString());
        testsupport::ResetFolderStates();
        forms::mainForm.reset();
        model::InitPicIds();
    }
    void TearDown() override { forms::mainForm.reset(); }

    // The tile image, created as the layout creates it when it is not there yet.
    platform::Image& tile(int element) {
        auto& images = forms::mainForm->MJ_Image;
        if (!images.exists(element)) images.load(element);
        return images(element);
    }

    bool scratchFileExists() const { return std::filesystem::exists(model::ScratchFile()); }

    QTemporaryDir dir;
};
