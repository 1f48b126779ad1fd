// The sound device: which files become buffers, and the real device, which
// on a machine without sound behaves like a device that cannot be opened.
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/failure.h"
#include "platform/sound_device.h"

using namespace platform;

namespace {

std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string le16(uint16_t v) { return {char(v), char(v >> 8)}; }
std::string fmtChunk(uint16_t format, uint16_t bits) {
    return "fmt " + le32(16) + le16(format) + le16(1) + le32(8000) + le32(8000 * bits / 8) + le16(bits / 8) + le16(bits);
}
std::string dataChunk(uint32_t size) { return "data" + le32(size) + std::string(size, '\0'); }
std::string riff(const std::string& body) { return "RIFF" + le32(static_cast<uint32_t>(body.size() + 4)) + "WAVE" + body; }

class SoundFiles : public ::testing::Test {
protected:
    std::string put(const std::string& name, const std::string& bytes) {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(SoundFiles, OnlyPlayableWaveFilesBecomeBuffers) {
    struct Case {
        const char* name;
        std::string bytes;
        bool playable;
    };
    const Case cases[] = {
        {"16-bit PCM", riff(fmtChunk(1, 16) + dataChunk(100)), true},
        {"8-bit PCM with an odd-sized chunk before the format", riff("LIST" + le32(3) + "abc" + std::string(1, '\0') + fmtChunk(1, 8) + dataChunk(10)), true},
        {"32-bit float", riff(fmtChunk(3, 32) + dataChunk(64)), true},
        {"compressed (ADPCM)", riff(fmtChunk(2, 4) + dataChunk(64)), false},
        {"data before the format", riff(dataChunk(10) + fmtChunk(1, 16)), false},
        {"no data chunk", riff(fmtChunk(1, 16)), false},
        {"a chunk size past the end of the file", riff(fmtChunk(1, 16) + "junk" + le32(0xFFFFFFF0u)), false},
        {"cut inside the format chunk", riff(fmtChunk(1, 16)).substr(0, 30), false},
        {"not RIFF", "RIFX" + riff(fmtChunk(1, 16) + dataChunk(4)).substr(4), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isPlayableWave(put("x.wav", c.bytes)), c.playable) << c.name;
    EXPECT_FALSE(isPlayableWave(dir.path().toStdString() + "/missing.wav"));
    EXPECT_FALSE(isPlayableWave(dir.path().toStdString()));
}

TEST_F(SoundFiles, TheRealDevice) {
    setSoundDeviceFactory({});
    if (QMediaDevices::audioOutputs().isEmpty()) {
        // No sound on this machine: the device cannot be opened.
        try {
            openSoundDevice();
            FAIL() << "a device opened on a machine without sound";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Device);
        }
        return;
    }
    std::unique_ptr<SoundDevice> device = openSoundDevice();
    try {
        device->createBuffer(dir.path().toStdString() + "/missing.wav");
        FAIL() << "a missing file became a buffer";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::File);
    }
    std::unique_ptr<SoundBuffer> buffer = device->createBuffer(put("ok.wav", riff(fmtChunk(1, 16) + dataChunk(16000))));
    EXPECT_EQ(buffer->volume(), soundVolumeFull);
    buffer->setVolume(-3000);
    EXPECT_EQ(buffer->volume(), -3000);
    EXPECT_THROW(buffer->setVolume(1), Failure);
    buffer->play(true);
    buffer->stop();
    buffer->rewind();
    EXPECT_FALSE(buffer->playing());
}

}  // namespace
