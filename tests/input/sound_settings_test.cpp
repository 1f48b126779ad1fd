// The sound settings dialog on the sound test double: its load, every
// toggle with OK and with Cancel, and the pending rows across hides.
#include <fstream>

#include "input/state.h"
#include "model/sound.h"
#include "platform/sound_device.h"
#include "resources/design_pictures.h"
#include "tests/input/chrome_fixture.h"
#include "tests/support/wave_file.h"

namespace {

using chrome_test::ChromeFixture;

class SoundSettings : public ChromeFixture {
protected:
    void TearDown() override {
        ChromeFixture::TearDown();
        model::state.sound.buffer.reset();
        model::state.sound.device.reset();
        platform::setSoundDeviceFactory({});
    }

    // Start-up's sound steps: every setting on, the track playing looped.
    void startClient() {
        start({1280, 1024});
        recorder = platform::installSoundRecorder();
        track = dir.path().toStdString() + "/majiang.wav";
        testsupport::WriteSilentWave(track);
        model::state.sound.soundFile(1) = track;
        session::state.musicOn = session::state.effectToggle = -1;
        model::state.sound.soundOn = -1;
        model::InitSound();
        model::PlayWave(track, 1);
        model::SetWaveVolume(3000);
        for (int seat = 0; seat <= 3; ++seat) session::state.player(seat).voiceA = "00";
    }
    forms::VosSet& dialog() { return *forms::vosSet; }
    void click(platform::Control& c) { QTest::mouseClick(c.widget(), Qt::LeftButton, {}, QPoint(5, 5)); }
    void toggle(int row) { click(dialog().Command2(row)); }
    void ok() { click(dialog().Command1(0)); }
    void cancel() { click(dialog().Command1(1)); }
    std::string toggles() {
        std::string ids;
        for (int row = 0; row <= 3; ++row) ids += (row ? " " : "") + dialog().Command2(row).pictureId();
        return ids;
    }
    std::string dialects() {
        std::string codes;
        for (int seat = 0; seat <= 3; ++seat) codes += session::state.player(seat).voiceA;
        return codes;
    }
    // The settings as one line: music, system sounds, effects, dialects.
    std::string settings() {
        return std::to_string(session::state.musicOn) + " " + std::to_string(session::state.effectToggle) + " " +
               std::to_string(model::state.sound.soundOn) + " " + dialects();
    }
    bool musicPlays() { return recorder->playingFile == track && recorder->looping && recorder->volume == 0; }

    std::shared_ptr<platform::SoundRecorder> recorder;
    std::string track;
};

TEST_F(SoundSettings, TheDialogLoadsWithEveryToggleOfferingToSwitchOff) {
    startClient();
    dialog().show();
    forms::VosSet& d = dialog();
    EXPECT_EQ(d.caption(), "音效设置");
    EXPECT_EQ(d.width(), 3300);
    EXPECT_EQ(d.height(), 4950);
    EXPECT_EQ(d.alpha(), 200);
    EXPECT_EQ(toggles(), "134 134 134 136");
    EXPECT_EQ(d.Command1(0).pictureId(), "130");
    EXPECT_EQ(d.Command1(1).pictureId(), "132");
    const platform::Rect okAt = d.Command1(0).rect();
    EXPECT_EQ(okAt.left, 28);
    EXPECT_EQ(okAt.top, 264);
    EXPECT_EQ(okAt.width, 70);
    EXPECT_EQ(okAt.height, 29);
    EXPECT_FLOAT_EQ(d.Command1(1).left(), 126);
    EXPECT_FLOAT_EQ(d.Command1(1).top(), 264);
    for (int row = 0; row <= 3; ++row) {
        const platform::Image& t = d.Command2(row);
        EXPECT_TRUE(t.visible()) << row;
        EXPECT_FLOAT_EQ(t.left(), 127) << row;
        EXPECT_FLOAT_EQ(t.top(), d.Image1(row).top() + 3) << row;
        EXPECT_FLOAT_EQ(t.width(), 64) << row;
        EXPECT_FLOAT_EQ(t.height(), 26) << row;
        EXPECT_EQ(t.mousePointer(), platform::vbCustom) << row;
        EXPECT_EQ(d.Image1(row).pictureId(), std::to_string(resources::kDesignSoundRowMusic + row)) << row;
    }
    EXPECT_EQ(settings(), "-1 -1 -1 00000000");
    EXPECT_TRUE(musicPlays());
}

TEST_F(SoundSettings, EachToggleActsAtOnceOkKeepsItAndCancelUndoesIt) {
    struct Case {
        int row;
        std::string toggled, toggledPictures;
    } cases[] = {
        {0, "0 -1 -1 00000000", "135 134 134 136"},
        {1, "-1 0 -1 00000000", "134 135 134 136"},
        {2, "-1 -1 0 00000000", "134 134 135 136"},
        {3, "-1 -1 -1 27272727", "134 134 134 136"},
    };
    for (const Case& c : cases) {
        for (bool keep : {true, false}) {
            startClient();
            dialog().show();
            toggle(c.row);
            EXPECT_EQ(settings(), c.toggled) << c.row;
            EXPECT_EQ(toggles(), c.toggledPictures) << c.row;
            // Only the music row touches the sound; switching the effects off
            // leaves the playing track alone.
            EXPECT_EQ(musicPlays(), c.row != 0) << c.row;

            if (keep) ok();
            else cancel();
            EXPECT_FALSE(dialog().visible());
            EXPECT_EQ(settings(), keep ? c.toggled : "-1 -1 -1 00000000") << c.row << (keep ? " OK" : " Cancel");
            EXPECT_EQ(toggles(), keep ? c.toggledPictures : "134 134 134 136") << c.row;
            EXPECT_EQ(musicPlays(), c.row != 0 || !keep) << c.row;
            for (int row = 0; row <= 3; ++row) EXPECT_EQ(input::state.pendingRow(row), 0);
            chrome_test::resetWindows();
        }
    }
}

TEST_F(SoundSettings, CancelStartsTheTrackAgainFromItsBeginningAtFullLevel) {
    startClient();
    dialog().show();
    toggle(0);
    EXPECT_EQ(recorder->playingFile, "");
    recorder->calls.clear();
    cancel();
    // The stopped buffer goes; a new one plays the track from its start.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"stop " + track, "release " + track, "create " + track,
                                                         "play loop " + track, "volume 0 " + track}));
}

TEST_F(SoundSettings, ARowToggledTwiceIsLeftAloneByCancel) {
    startClient();
    dialog().show();
    for (int row = 0; row <= 3; ++row) {
        toggle(row);
        toggle(row);
    }
    EXPECT_EQ(settings(), "-1 -1 -1 00000000");
    recorder->calls.clear();
    cancel();
    EXPECT_EQ(settings(), "-1 -1 -1 00000000");
    EXPECT_EQ(toggles(), "134 134 134 136");
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(musicPlays());
}

TEST_F(SoundSettings, RowsStayPendingAcrossAHideByTheTableButNotAcrossOk) {
    startClient();
    dialog().show();
    toggle(1);
    toggle(3);
    QTest::mouseClick(form().Pic1.widget(), Qt::LeftButton, {}, QPoint(500, 300));
    EXPECT_FALSE(dialog().visible());
    dialog().show();
    EXPECT_EQ(toggles(), "134 135 134 136") << "the toggles keep their pictures";
    cancel();
    EXPECT_EQ(settings(), "-1 -1 -1 00000000");

    dialog().show();
    toggle(2);
    ok();
    dialog().show();
    cancel();
    EXPECT_EQ(settings(), "-1 -1 0 00000000");
}

TEST_F(SoundSettings, EffectsSwitchedOffByASoundFailureStillOfferToSwitchOff) {
    startClient();
    model::state.sound.soundOn = 0;
    dialog().show();
    EXPECT_EQ(toggles(), "134 134 134 136");
    toggle(2);
    EXPECT_EQ(model::state.sound.soundOn, -1);
    EXPECT_EQ(dialog().Command2(2).pictureId(), "134");
}

TEST_F(SoundSettings, TheDialectFollowsTheOwnSeatAndSwitchesAllFourAlike) {
    startClient();
    session::state.player(2).voiceA = "27";  // as a mixed table might have it
    dialog().show();
    toggle(3);
    EXPECT_EQ(dialects(), "27272727");
    toggle(3);
    EXPECT_EQ(dialects(), "00000000");
    EXPECT_EQ(dialog().Command2(3).pictureId(), "136");
}

}  // namespace
