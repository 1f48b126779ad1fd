#include "platform/sound_device.h"

#include <QAudio>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <array>
#include <cmath>
#include <fstream>

#include "platform/failure.h"

namespace platform {

// ---- the format check ----

namespace {
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

bool isPlayableWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0);
    std::array<unsigned char, 12> riff{};
    if (fileSize < 12 || !in.read(reinterpret_cast<char*>(riff.data()), 12)) return false;
    if (std::string(riff.begin(), riff.begin() + 4) != "RIFF" || std::string(riff.begin() + 8, riff.end()) != "WAVE")
        return false;

    bool haveFormat = false;
    std::streamoff at = 12;
    while (at + 8 <= fileSize) {
        std::array<unsigned char, 8> head{};
        in.seekg(at);
        if (!in.read(reinterpret_cast<char*>(head.data()), 8)) return false;
        const std::string id(head.begin(), head.begin() + 4);
        const std::streamoff size = le32(head.data() + 4);
        const std::streamoff body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > fileSize) return false;
            std::array<unsigned char, 16> fmt{};
            if (!in.read(reinterpret_cast<char*>(fmt.data()), 16)) return false;
            const uint16_t format = le16(fmt.data());
            const uint16_t channels = le16(fmt.data() + 2);
            const uint32_t rate = le32(fmt.data() + 4);
            const uint16_t bits = le16(fmt.data() + 14);
            const bool pcm = (format == 1 || format == 0xFFFE) && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floating = format == 3 && bits == 32;
            if (!(pcm || floating) || channels == 0 || channels > 8 || rate == 0 || rate > 384000) return false;
            haveFormat = true;
        } else if (id == "data") {
            return haveFormat;
        }
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    return false;
}

// ---- the real device: Qt Multimedia ----

namespace {

class QtSoundBuffer : public SoundBuffer {
public:
    QtSoundBuffer(const QAudioDevice& device, const std::string& file) : effect_(device) {
        // Loading goes on in the background; a play asked for meanwhile
        // starts once the sound is loaded.
        effect_.setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
    }
    void play(bool looping) override {
        if (effect_.status() == QSoundEffect::Error) fail(FailureKind::Device, "the sound cannot be played");
        effect_.setLoopCount(looping ? QSoundEffect::Infinite : 1);
        effect_.play();
    }
    void stop() override { effect_.stop(); }
    // A stopped effect always starts again from the beginning.
    void rewind() override {}
    void setVolume(int32_t v) override {
        if (v < soundVolumeSilent || v > soundVolumeFull)
            fail(FailureKind::InvalidCall, "volume " + std::to_string(v) + " outside -10000..0");
        volume_ = v;
        const float linear = v == soundVolumeSilent
                                 ? 0.0f
                                 : QAudio::convertVolume(static_cast<float>(v) / 100.0f, QAudio::DecibelVolumeScale,
                                                         QAudio::LinearVolumeScale);
        effect_.setVolume(linear);
    }
    int32_t volume() const override { return volume_; }
    bool playing() const override { return effect_.isPlaying(); }

private:
    QSoundEffect effect_;
    int32_t volume_ = soundVolumeFull;
};

class QtSoundDevice : public SoundDevice {
public:
    explicit QtSoundDevice(QAudioDevice device) : device_(std::move(device)) {}
    std::unique_ptr<SoundBuffer> createBuffer(const std::string& wavFile) override {
        if (!isPlayableWave(wavFile)) fail(FailureKind::File, "cannot create the buffer: " + wavFile);
        return std::make_unique<QtSoundBuffer>(device_, wavFile);
    }

private:
    QAudioDevice device_;
};

std::unique_ptr<SoundDevice> openQtSoundDevice() {
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) fail(FailureKind::Device, "no sound device");
    return std::make_unique<QtSoundDevice>(std::move(device));
}

SoundDeviceFactory& factory() {
    static SoundDeviceFactory f;
    return f;
}

// ---- the recording stand-in ----

class RecordedBuffer : public SoundBuffer {
public:
    RecordedBuffer(std::shared_ptr<SoundRecorder> r, std::string file) : rec_(std::move(r)), file_(std::move(file)) {}
    ~RecordedBuffer() override {
        rec_->calls.push_back("release " + file_);
        if (current()) silence();  // a released buffer falls silent
    }
    void play(bool looping) override {
        rec_->calls.push_back(std::string(looping ? "play loop " : "play once ") + file_);
        if (rec_->failPlay) fail(FailureKind::Device, "play failed");
        holder() = this;
        rec_->playingFile = file_;
        rec_->looping = looping;
        rec_->volume = volume_;
    }
    void stop() override {
        rec_->calls.push_back("stop " + file_);
        if (rec_->failStop) fail(FailureKind::Device, "stop failed");
        if (current()) silence();
    }
    void rewind() override {
        rec_->calls.push_back("rewind " + file_);
        if (rec_->failRewind) fail(FailureKind::Device, "rewind failed");
    }
    void setVolume(int32_t v) override {
        rec_->calls.push_back("volume " + std::to_string(v) + " " + file_);
        if (rec_->failVolume) fail(FailureKind::Device, "volume failed");
        if (v < soundVolumeSilent || v > soundVolumeFull)
            fail(FailureKind::InvalidCall, "volume " + std::to_string(v) + " outside -10000..0");
        volume_ = v;
        if (current()) rec_->volume = v;
    }
    int32_t volume() const override { return volume_; }
    bool playing() const override { return current() && !rec_->playingFile.empty(); }

    // The buffer the recorder hears, kept beside the recorder.
    static const void*& holder() {
        static const void* h = nullptr;
        return h;
    }

private:
    bool current() const { return holder() == this; }
    void silence() {
        holder() = nullptr;
        rec_->playingFile.clear();
        rec_->looping = false;
    }
    std::shared_ptr<SoundRecorder> rec_;
    std::string file_;
    int32_t volume_ = soundVolumeFull;
};

class RecordingDevice : public SoundDevice {
public:
    explicit RecordingDevice(std::shared_ptr<SoundRecorder> r) : rec_(std::move(r)) {}
    std::unique_ptr<SoundBuffer> createBuffer(const std::string& wavFile) override {
        rec_->calls.push_back("create " + wavFile);
        if (rec_->failCreate || !isPlayableWave(wavFile)) fail(FailureKind::File, "cannot create the buffer: " + wavFile);
        return std::make_unique<RecordedBuffer>(rec_, wavFile);
    }

private:
    std::shared_ptr<SoundRecorder> rec_;
};

}  // namespace

void SoundRecorder::endOnceSound() {
    if (!playingFile.empty() && !looping) {
        playingFile.clear();
        RecordedBuffer::holder() = nullptr;
    }
}

std::unique_ptr<SoundDevice> openSoundDevice() { return factory() ? factory()() : openQtSoundDevice(); }

void setSoundDeviceFactory(SoundDeviceFactory f) { factory() = std::move(f); }

std::shared_ptr<SoundRecorder> installSoundRecorder() {
    auto rec = std::make_shared<SoundRecorder>();
    RecordedBuffer::holder() = nullptr;
    setSoundDeviceFactory([rec]() -> std::unique_ptr<SoundDevice> {
        rec->calls.push_back("open");
        if (rec->failOpen) fail(FailureKind::Device, "no sound device");
        return std::make_unique<RecordingDevice>(rec);
    });
    return rec;
}

}  // namespace platform
