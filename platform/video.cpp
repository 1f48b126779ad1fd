#include "platform/video.h"

#include "platform/widgets_internal.h"

// Placeholder until the camera backend lands.
namespace platform {

struct VideoCapture::Impl {};

VideoCapture::VideoCapture(Container& container, std::string name)
    : Control(container, std::move(name)), impl_(std::make_unique<Impl>()) {
    attach(new ControlWidget(this, container.area()));
}
VideoCapture::~VideoCapture() = default;
bool VideoCapture::open() { return false; }
void VideoCapture::close() {}
void VideoCapture::captureSettings(int, int, int) {}
int VideoCapture::startCapture() { return -1; }
void VideoCapture::stopCapture() {}
bool VideoCapture::capturing() const { return false; }

VideoViewer::VideoViewer(Container& container, std::string name) : Control(container, std::move(name)) {
    attach(new ControlWidget(this, container.area()));
}
void VideoViewer::showFrame(const Bytes&) {}
void VideoViewer::clearFrame() {}
bool VideoViewer::hasFrame() const { return false; }

}  // namespace platform
