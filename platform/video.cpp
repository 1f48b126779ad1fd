#include "platform/video.h"

#include <QBuffer>
#include <QCamera>
#include <QCoreApplication>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QDateTime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/clock.h"
#include "platform/widgets_internal.h"

namespace platform {

namespace {

constexpr int frameWidth = 320;
constexpr int frameHeight = 240;
constexpr double frameIntervalMs = 100;  // about ten frames a second

// A control widget that shows one picture scaled to its rectangle.
class FrameWidget : public ControlWidget {
public:
    using ControlWidget::ControlWidget;
    QImage frame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (frame.isNull()) p.fillRect(rect(), Qt::black);
        else p.drawImage(rect(), frame);
    }
};

const char* const kStampKey = "dorvana-captured";

const char* traceFile() {
    static const char* file = std::getenv("DORVANA_VIDEO_TRACE");
    return file && *file ? file : nullptr;
}

Bytes encodeJpeg(QImage image) {
    if (traceFile()) image.setText(kStampKey, QString::number(QDateTime::currentMSecsSinceEpoch()));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 70);
    return Bytes(data.begin(), data.end());
}

long decodedCount = 0;

// The last frames decoded, newest last: a frame is drawn in its pane, again
// by the pane's redraw and in its pop-out window, and each of those finds
// the picture here. A handful covers the four seats' latest frames.
struct Decoded {
    Bytes bytes;
    QImage image;
};
std::deque<Decoded>& decodedFrames() {
    static std::deque<Decoded> frames;
    return frames;
}
constexpr std::size_t decodedKept = 8;

QImage decodeFrame(const Bytes& frame) {
    if (!decodableFrame(frame)) return QImage();
    auto& kept = decodedFrames();
    for (const Decoded& d : kept)
        if (d.bytes == frame) return d.image;
    QImage image;
    // The format is named: nothing but the JPEG reader ever sees a frame.
    image.loadFromData(frame.data(), static_cast<int>(frame.size()), "JPEG");
    ++decodedCount;
    if (image.isNull()) return image;
    kept.push_back({frame, image});
    if (kept.size() > decodedKept) kept.pop_front();
    return image;
}

// A moving test picture: colour bars that slide one step per frame and the
// frame number, so a viewer can tell successive frames apart.
QImage patternFrame(int number) {
    QImage image(frameWidth, frameHeight, QImage::Format_RGB32);
    static const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue, Qt::black};
    const int barWidth = frameWidth / 8;
    QPainter p(&image);
    for (int i = 0; i < 8; ++i) {
        int left = (i * barWidth + number * 4) % frameWidth;
        p.fillRect(left, 0, barWidth, frameHeight, bars[i]);
        if (left + barWidth > frameWidth) p.fillRect(left - frameWidth, 0, barWidth, frameHeight, bars[i]);
    }
    p.setPen(Qt::black);
    p.fillRect(0, frameHeight - 30, frameWidth, 30, Qt::white);
    p.drawText(QRect(0, frameHeight - 30, frameWidth, 30), Qt::AlignCenter, QString::number(number));
    return image;
}

enum class Source { None, Pattern, Camera };

Source chooseSource() {
    const char* env = std::getenv("DORVANA_CAMERA");
    if (env && std::strcmp(env, "pattern") == 0) return Source::Pattern;
    if (env && std::strcmp(env, "none") == 0) return Source::None;
    return QMediaDevices::videoInputs().isEmpty() ? Source::None : Source::Camera;
}

}  // namespace

bool decodableFrame(const Bytes& frame) {
    const std::size_t n = frame.size();
    if (n < 4 || frame[0] != 0xFF || frame[1] != 0xD8) return false;
    std::size_t at = 2;
    // Segment by segment up to the frame header. Each step moves forward,
    // and every read is inside the bytes.
    while (at + 1 < n) {
        if (frame[at] != 0xFF) return false;
        const uint8_t marker = frame[at + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return false;  // no frame header before these
        if (at + 2 > n) return false;
        const std::size_t length = (std::size_t{frame[at]} << 8) | frame[at + 1];
        if (length < 2 || at + length > n) return false;
        if (marker == 0xC0 || marker == 0xC1) {
            // Precision, height, width, components.
            if (length < 8) return false;
            const int precision = frame[at + 2];
            const int height = (frame[at + 3] << 8) | frame[at + 4];
            const int width = (frame[at + 5] << 8) | frame[at + 6];
            const int components = frame[at + 7];
            return precision == 8 && components >= 1 && components <= 4 && width >= 1 && height >= 1 &&
                   width <= maxFrameWidth && height <= maxFrameHeight;
        }
        // Every other frame kind (progressive, lossless, arithmetic) is
        // refused; the tables and markers between them are skipped.
        if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return false;
        at += length;
    }
    return false;
}

long framesDecoded() { return decodedCount; }

struct VideoCapture::Impl {
    VideoCapture& owner;
    FrameWidget* widget = nullptr;
    bool opened = false;
    Source source = Source::None;
    bool capturing = false;
    int frameNumber = 0;
    QTimer patternTimer;
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QMediaCaptureSession> session;
    std::unique_ptr<QVideoSink> sink;
    qint64 lastCameraFrame = -1;

    explicit Impl(VideoCapture& o) : owner(o) {
        QObject::connect(&patternTimer, &QTimer::timeout, [this] { deliver(patternFrame(frameNumber++)); });
    }

    void deliver(const QImage& image) {
        if (!capturing) return;
        QImage scaled = image.width() > frameWidth || image.height() > frameHeight
                            ? image.scaled(frameWidth, frameHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : image;
        if (widget) {
            widget->frame = scaled;
            widget->update();
        }
        if (owner.onFrameCaptured) {
            Bytes jpeg = encodeJpeg(scaled);
            guardEvent([&] { owner.onFrameCaptured(jpeg); });
        }
    }

    int16_t startCamera() {
        camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
        session = std::make_unique<QMediaCaptureSession>();
        sink = std::make_unique<QVideoSink>();
        session->setCamera(camera.get());
        session->setVideoSink(sink.get());
        lastCameraFrame = -1;
        QObject::connect(sink.get(), &QVideoSink::videoFrameChanged, [this](const QVideoFrame& f) {
            // Cameras run at their own rate; pass on about ten frames a second.
            qint64 now = static_cast<qint64>(clockSeconds() * 1000);
            if (lastCameraFrame >= 0 && now - lastCameraFrame < frameIntervalMs) return;
            lastCameraFrame = now;
            deliver(f.toImage());
        });
        // A camera in use or failing says so at once or soon after; later
        // failures stop the frames.
        QObject::connect(camera.get(), &QCamera::errorOccurred, [this](QCamera::Error e) {
            if (e != QCamera::NoError) capturing = false;
        });
        if (!camera->isAvailable()) {
            stopCamera();
            return 2;
        }
        camera->start();
        if (camera->error() != QCamera::NoError) {
            stopCamera();
            return 2;
        }
        return 0;
    }

    void stopCamera() {
        if (camera) camera->stop();
        sink.reset();
        session.reset();
        camera.reset();
    }
};

VideoCapture::VideoCapture(Container& container, std::string name)
    : Control(container, std::move(name)), impl_(std::make_unique<Impl>(*this)) {
    impl_->widget = new FrameWidget(this, container.area());
    attach(impl_->widget);
}

VideoCapture::~VideoCapture() {
    impl_->capturing = false;
    impl_->patternTimer.stop();
    impl_->stopCamera();
}

void VideoCapture::open() {
    impl_->opened = true;
    impl_->source = chooseSource();
}

void VideoCapture::close() {
    stopCapture();
    impl_->opened = false;
    impl_->source = Source::None;
}

int16_t VideoCapture::startCapture() {
    if (impl_->capturing) return 0;
    if (!impl_->opened || impl_->source == Source::None) return 1;
    if (impl_->source == Source::Camera) {
        int16_t result = impl_->startCamera();
        if (result != 0) return result;
    } else {
        impl_->patternTimer.start(scaledMilliseconds(frameIntervalMs));
    }
    impl_->capturing = true;
    return 0;
}

void VideoCapture::stopCapture() {
    impl_->capturing = false;
    impl_->patternTimer.stop();
    impl_->stopCamera();
}

bool VideoCapture::capturing() const { return impl_->capturing; }

Bytes VideoCapture::streamFormat() const {
    const std::string f = "JPEG " + std::to_string(frameWidth) + "x" + std::to_string(frameHeight);
    return Bytes(f.begin(), f.end());
}

bool videoTraceOn() { return traceFile() != nullptr; }

struct VideoViewer::Impl {
    FrameWidget* widget = nullptr;
    QString lastStamp;

    void trace(const QImage& image, int index) {
        const QString stamp = image.text(kStampKey);
        if (stamp.isEmpty() || stamp == lastStamp) return;
        lastStamp = stamp;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (FILE* out = std::fopen(traceFile(), "a")) {
            std::fprintf(out, "%lld %d %lld %lld\n", static_cast<long long>(QCoreApplication::applicationPid()), index,
                         static_cast<long long>(now), static_cast<long long>(now - stamp.toLongLong()));
            std::fclose(out);
        }
    }
};

VideoViewer::VideoViewer(Container& container, std::string name)
    : Control(container, std::move(name)), impl_(std::make_unique<Impl>()) {
    impl_->widget = new FrameWidget(this, container.area());
    attach(impl_->widget);
}

VideoViewer::~VideoViewer() = default;

void VideoViewer::showFrame(const Bytes& frame) {
    ++shownCount_;
    lastShown_ = frame;
    QImage image = decodeFrame(frame);
    if (image.isNull()) return;
    if (traceFile()) impl_->trace(image, index());
    impl_->widget->frame = image;
    impl_->widget->update();
}

void VideoViewer::clearFrame() {
    impl_->widget->frame = QImage();
    impl_->widget->update();
}

bool VideoViewer::hasFrame() const { return !impl_->widget->frame.isNull(); }

void VideoViewer::copyFrom(const Control& prototype) {
    Control::copyFrom(prototype);
    if (auto* p = dynamic_cast<const VideoViewer*>(&prototype)) {
        viewA_ = p->viewA_;
        viewB_ = p->viewB_;
    }
}

}  // namespace platform
