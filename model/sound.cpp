#include "model/sound.h"

#include <exception>

#include "model/state.h"
#include "platform/application.h"

namespace model {

namespace {
SoundState& sound() { return state.sound; }
}  // namespace

void InitSoundFiles() {
    const std::string music = platform::appPath() + "/../common/music/";
    SoundState& s = sound();
    s.soundFile(1) = music + "majiang.wav";
    s.soundFile(2) = music + "dapai.wav";
    s.soundFile(3) = music + "qupai.wav";
    s.soundFile(4) = music + "xipai.wav";
    s.soundFile(5) = music + "zhise.wav";
    s.soundFile(6) = music + "tishi.wav";
    s.voiceDir = platform::appPath() + "/../common/mj/";
}

void InitSound() {
    SoundState& s = sound();
    try {
        s.device = platform::openSoundDevice();
    } catch (const std::exception&) {
        s.device.reset();
        s.soundOn = 0;
    }
}

void PlayWave(const std::string& file, int16_t loop) {
    SoundState& s = sound();
    if (s.buffer) {
        try {
            s.buffer->stop();
        } catch (const std::exception&) {
            s.soundOn = 0;  // the old buffer stays; nothing new plays
            return;
        }
        s.buffer.reset();
    }
    if (!s.device) return;  // no device: nothing can be made into a buffer
    try {
        s.buffer = s.device->createBuffer(file);
    } catch (const std::exception&) {
        return;  // missing or unreadable file: silence, soundOn unchanged
    }
    try {
        s.buffer->play(loop != 0);
    } catch (const std::exception&) {
        // A buffer that will not start is left as it is.
    }
}

void StopWave() {
    SoundState& s = sound();
    if (!s.buffer) return;
    try {
        s.buffer->stop();
        s.buffer->rewind();
    } catch (const std::exception&) {
        s.soundOn = 0;
    }
}

void SetWaveVolume(int32_t level) {
    SoundState& s = sound();
    if (level < 0 || level > 3000 || !s.buffer) return;
    try {
        s.buffer->setVolume(level - 3000);
    } catch (const std::exception&) {
        s.soundOn = 0;
    }
}

void StopMusic() {}

}  // namespace model
