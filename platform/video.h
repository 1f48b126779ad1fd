#pragma once
// The video component: camera capture and the viewers that show frames.
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"

namespace platform {

// Camera capture. The source is a real camera where one exists, a moving test
// pattern when DORVANA_CAMERA=pattern, and none when DORVANA_CAMERA=none or
// no camera is found.
class VideoCapture : public Control {
public:
    VideoCapture(Container& container, std::string name);
    ~VideoCapture() override;

    // Opens the device; false when there is none.
    bool open();
    void close();
    // The capture settings: frame width and height, frames per second.
    void captureSettings(int width, int height, int framesPerSecond);
    // 0 = started, anything else = no camera.
    int startCapture();
    void stopCapture();
    bool capturing() const;

    // Each captured frame as encoded picture bytes (JPEG).
    std::function<void(const Bytes& frame)> onFrameCaptured;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Shows the last frame it was given, scaled to the control.
class VideoViewer : public Control {
public:
    VideoViewer(Container& container, std::string name);
    void showFrame(const Bytes& frame);  // a bad frame is ignored
    void clearFrame();
    bool hasFrame() const;
};

}  // namespace platform
