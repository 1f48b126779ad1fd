#pragma once
// The sound device: the default audio output and sound buffers made from WAV
// files, each played once or looped, stopped, rewound, with a volume in
// hundredths of a decibel. A call that cannot do its work throws a Failure,
// as the original's device calls raise an error; what a failure means is the
// caller's business. Tests put a recording stand-in in place of the real
// device with setSoundDeviceFactory or installSoundRecorder.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr int32_t soundVolumeFull = 0;        // hundredths of a decibel
constexpr int32_t soundVolumeSilent = -10000;

class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
    // Starts playing; looping repeats the sound until stop().
    virtual void play(bool looping) = 0;
    virtual void stop() = 0;
    // Sets the play position back to the start of the sound.
    virtual void rewind() = 0;
    // soundVolumeSilent..soundVolumeFull; anything else is an InvalidCall failure.
    virtual void setVolume(int32_t hundredthsOfDecibel) = 0;
    virtual int32_t volume() const = 0;
    virtual bool playing() const = 0;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // A new, stopped buffer at full volume. A file that is missing or is not
    // a WAV file the device can play is a File failure ("cannot create the
    // buffer").
    virtual std::unique_ptr<SoundBuffer> createBuffer(const std::string& wavFile) = 0;
};

// Opens the default audio output; a Device failure when there is none (a
// machine without sound, as on CI, behaves like a device that cannot be opened).
std::unique_ptr<SoundDevice> openSoundDevice();

using SoundDeviceFactory = std::function<std::unique_ptr<SoundDevice>()>;
// Replaces what openSoundDevice opens; an empty factory restores the real device.
void setSoundDeviceFactory(SoundDeviceFactory factory);

// The format check both devices make before they take a file: a RIFF WAVE
// file with a format chunk before its data chunk, PCM of 8, 16, 24 or 32 bits
// or 32-bit float. Reads only the chunk headers; never reads past the file.
bool isPlayableWave(const std::string& path);

// A recording stand-in for the device. Every call lands in `calls` as one
// line: "open", "create FILE", "play once FILE", "play loop FILE",
// "stop FILE", "rewind FILE", "volume N FILE", "release FILE". A file that
// isPlayableWave refuses fails to become a buffer, as on the real device;
// each fail flag makes that call throw instead of doing its work.
class SoundRecorder {
public:
    std::vector<std::string> calls;

    // What a listener hears now: the file of the buffer that plays, "" for silence.
    std::string playingFile;
    bool looping = false;
    int32_t volume = soundVolumeFull;  // of the playing buffer

    bool failOpen = false;
    bool failCreate = false;
    bool failPlay = false;
    bool failStop = false;
    bool failRewind = false;
    bool failVolume = false;

    // A sound played once comes to its end; a looped one plays on.
    void endOnceSound();
};

// Puts a recording device in place of the real one (setSoundDeviceFactory)
// and returns its recorder; setSoundDeviceFactory({}) takes it out again.
std::shared_ptr<SoundRecorder> installSoundRecorder();

}  // namespace platform
