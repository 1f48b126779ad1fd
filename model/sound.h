#pragma once
// Sound effects, spoken voices and the background track. All of them play
// through one sound buffer: starting a sound stops and releases whatever was
// playing, the looped background track included, which plays again only when
// a caller starts it again. Callers decide whether to play at all by soundOn;
// a failure the player notices switches soundOn off for the rest of the run.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/array.h"
#include "platform/sound_device.h"

namespace model {

struct SoundState {
    // Full paths of the sounds, built from the program folder with "/":
    // 1 background track (looped), 2 discard, 3 dealt tiles and the seat-wind
    // draw, 4 wall building, 5 dice roll, 6 turn countdown warning.
    platform::Array<std::string, 1, 6> soundFile;
    // The folder of the voice files, ending in "/"; speakers append the file name.
    std::string voiceDir;
    // -1: effects and voices are played; 0: they are not.
    int16_t soundOn = 0;
    std::unique_ptr<platform::SoundDevice> device;  // one per run, none when it cannot be opened
    std::unique_ptr<platform::SoundBuffer> buffer;  // the one buffer, none before the first sound
};

// Fills soundFile(1..6) and voiceDir from the program folder.
void InitSoundFiles();
// Opens the default sound device; a failure sets soundOn to 0.
void InitSound();
// Plays the WAV file once (loop 0) or repeating until stopped (loop not 0),
// after stopping and releasing the buffer that was playing. A file that
// cannot be made into a buffer leaves silence and soundOn as it was.
void PlayWave(const std::string& file, int16_t loop);
// Stops the buffer and sets its position back to the start; nothing without
// a buffer. A failure sets soundOn to 0.
void StopWave();
// Volume level 0..3000 (3000 full, 0 = 30 dB down), applied as level - 3000
// hundredths of a decibel; outside the range, or without a buffer, nothing
// changes. A failure sets soundOn to 0.
void SetWaveVolume(int32_t level);
// Does nothing: there is no music player besides the sound buffer.
void StopMusic();

}  // namespace model
