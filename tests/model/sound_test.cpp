// The sound player's rules on the recording device: one buffer that every
// sound replaces, the looped track ended by any effect, volume levels, and
// which failures turn the sound off.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/sound.h"
#include "model/state.h"
#include "platform/application.h"
#include "platform/sound_device.h"
#include "tests/support/wave_file.h"

namespace {

using Calls = std::vector<std::string>;

class SoundPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        model::state.reset();
        // The program folder sits beside "common", as the sounds expect.
        const std::string root = dir.path().toStdString();
        platform::setAppPath(root + "/game");
        std::filesystem::create_directories(root + "/game");
        std::filesystem::create_directories(root + "/common/music");
        rec = platform::installSoundRecorder();
        model::InitSoundFiles();
        for (int i = 1; i <= 6; ++i)
            if (i != 6) testsupport::WriteSilentWave(model::state.sound.soundFile(i));  // the warning sound is missing
        model::state.sound.soundOn = -1;
    }
    void TearDown() override {
        model::state.reset();
        platform::setSoundDeviceFactory({});
    }

    // Start-up's sound steps.
    void startUp() {
        model::InitSound();
        if (model::state.sound.soundOn == -1) {
            model::StopWave();
            model::PlayWave(model::state.sound.soundFile(1), 1);
            model::SetWaveVolume(3000);
        }
    }
    const std::string& file(int i) { return model::state.sound.soundFile(i); }

    QTemporaryDir dir;
    std::shared_ptr<platform::SoundRecorder> rec;
};

TEST_F(SoundPlayer, SoundFilesLieBesideTheProgramFolder) {
    const std::string root = dir.path().toStdString();
    EXPECT_EQ(file(1), root + "/game/../common/music/majiang.wav");
    EXPECT_EQ(file(2), root + "/game/../common/music/dapai.wav");
    EXPECT_EQ(file(3), root + "/game/../common/music/qupai.wav");
    EXPECT_EQ(file(4), root + "/game/../common/music/xipai.wav");
    EXPECT_EQ(file(5), root + "/game/../common/music/zhise.wav");
    EXPECT_EQ(file(6), root + "/game/../common/music/tishi.wav");
    EXPECT_EQ(model::state.sound.voiceDir, root + "/game/../common/mj/");
}

TEST_F(SoundPlayer, AnEffectEndsTheLoopedTrackAndNothingPlaysAfterIt) {
    startUp();
    EXPECT_EQ(rec->calls, (Calls{"open", "create " + file(1), "play loop " + file(1), "volume 0 " + file(1)}));
    EXPECT_EQ(rec->playingFile, file(1));
    EXPECT_TRUE(rec->looping);

    rec->calls.clear();
    model::PlayWave(file(5), 0);  // the dice
    EXPECT_EQ(rec->calls, (Calls{"stop " + file(1), "release " + file(1), "create " + file(5), "play once " + file(5)}));
    EXPECT_EQ(rec->playingFile, file(5));
    rec->endOnceSound();
    EXPECT_EQ(rec->playingFile, "");  // the track does not come back by itself
    EXPECT_EQ(model::state.sound.soundOn, -1);
}

TEST_F(SoundPlayer, AMissingFileLeavesSilenceAndTheSoundOn) {
    startUp();
    model::PlayWave(file(6), 0);
    EXPECT_EQ(rec->playingFile, "");
    EXPECT_EQ(model::state.sound.buffer, nullptr);
    EXPECT_EQ(model::state.sound.soundOn, -1);
    // No buffer now: stop and volume have nothing to work on.
    rec->calls.clear();
    model::StopWave();
    model::SetWaveVolume(3000);
    EXPECT_TRUE(rec->calls.empty());

    model::PlayWave(file(2), 0);
    EXPECT_EQ(rec->playingFile, file(2));
}

TEST_F(SoundPlayer, VolumeLevelsOutsideTheRangeChangeNothing) {
    startUp();
    struct Case {
        int32_t level;
        int32_t volume;  // hundredths of a decibel the buffer is left at
    };
    for (const Case& c : {Case{0, -3000}, Case{3001, -3000}, Case{-1, -3000}, Case{3000, 0}, Case{1500, -1500}}) {
        model::SetWaveVolume(c.level);
        EXPECT_EQ(rec->volume, c.volume) << c.level;
    }
    EXPECT_EQ(model::state.sound.soundOn, -1);
}

TEST_F(SoundPlayer, StopRewindsAndBeforeAnySoundDoesNothing) {
    model::InitSound();
    model::StopWave();
    EXPECT_EQ(rec->calls, (Calls{"open"}));
    EXPECT_EQ(model::state.sound.soundOn, -1);
    model::PlayWave(file(1), 1);
    model::StopWave();
    EXPECT_EQ(rec->calls.back(), "rewind " + file(1));
    EXPECT_EQ(rec->playingFile, "");
}

TEST_F(SoundPlayer, WhichFailuresTurnTheSoundOff) {
    struct Case {
        const char* name;
        bool platform::SoundRecorder::*flag;
        bool soundOnAfter;
        bool playing;  // whether the dice sound plays after the step
    };
    const Case cases[] = {
        {"a device that cannot be opened", &platform::SoundRecorder::failOpen, false, false},
        {"a buffer that cannot be made", &platform::SoundRecorder::failCreate, true, false},
        {"a sound that will not start", &platform::SoundRecorder::failPlay, true, false},
        {"stopping the previous sound fails", &platform::SoundRecorder::failStop, false, false},
        {"setting the volume fails", &platform::SoundRecorder::failVolume, false, true},
    };
    for (const Case& c : cases) {
        model::state.reset();
        rec = platform::installSoundRecorder();
        model::InitSoundFiles();
        model::state.sound.soundOn = -1;
        (*rec).*c.flag = true;
        model::InitSound();
        model::PlayWave(file(1), 1);  // the track, then the dice
        model::PlayWave(file(5), 0);
        model::SetWaveVolume(3000);
        EXPECT_EQ(model::state.sound.soundOn == -1, c.soundOnAfter) << c.name;
        EXPECT_EQ(rec->playingFile == file(5), c.playing) << c.name;
    }
}

TEST_F(SoundPlayer, StopFailureTurnsTheSoundOff) {
    startUp();
    rec->failRewind = true;
    model::StopWave();
    EXPECT_EQ(model::state.sound.soundOn, 0);
}

}  // namespace
