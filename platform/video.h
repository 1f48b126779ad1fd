#pragma once
// The video component: the camera control that captures own frames and shows
// their preview, and the viewers that show frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"

namespace platform {

// Camera capture. The source is chosen at open(): a moving test pattern when
// DORVANA_CAMERA=pattern, none when DORVANA_CAMERA=none, otherwise the
// system's default camera when there is one, else none. While capturing, the
// control shows the live preview in its rectangle and hands every frame to
// onFrameCaptured as JPEG bytes of at most 320 x 240 pixels, about ten a
// second (faster under the time scale).
class VideoCapture : public Control {
public:
    VideoCapture(Container& container, std::string name);
    ~VideoCapture() override;

    // Prepares the camera source; a source that turns out missing shows up
    // as startCapture's result.
    void open();
    // Stops the capture and releases the camera.
    void close();

    // Settings made before the capture starts. They are kept and read back;
    // the frames do not depend on them.
    bool captureSettingA() const { return settingA_; }
    bool captureSettingB() const { return settingB_; }
    bool captureSettingC() const { return settingC_; }
    void setCaptureSettingA(bool v) { settingA_ = v; }
    void setCaptureSettingB(bool v) { settingB_ = v; }
    void setCaptureSettingC(bool v) { settingC_ = v; }
    int16_t streamParam() const { return streamParam_; }
    // What the frames are, for the peers: "JPEG 320x240" as text bytes.
    Bytes streamFormat() const;
    void setStreamParam(int16_t v) { streamParam_ = v; }

    // 0 when the capture started (frames follow); 1 when there is no camera
    // (none found, or open() not called); 2 when the camera would not start
    // (in use or failing). Starting while capturing returns 0.
    int16_t startCapture();
    // Frames stop; the preview keeps its last picture hidden.
    void stopCapture();
    bool capturing() const;

    // Each captured frame as JPEG bytes.
    std::function<void(const Bytes& frame)> onFrameCaptured;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    bool settingA_ = false;
    bool settingB_ = false;
    bool settingC_ = false;
    int16_t streamParam_ = 0;
};

// The largest picture a peer's frame may hold: the camera sends 320 x 240,
// and twice that each way is plenty for any camera a peer may have.
constexpr int maxFrameWidth = 640;
constexpr int maxFrameHeight = 480;

// Whether a frame may be decoded: a baseline (or extended sequential) JPEG
// whose header, read without decoding, names a picture of at least 1 x 1
// and at most maxFrameWidth x maxFrameHeight. Anything else (other formats,
// progressive JPEGs, larger pictures, a header cut short) is not, so that no
// peer can make a frame cost more than a camera frame to decode.
bool decodableFrame(const Bytes& frame);

// How many frames were decoded in this run (tests see that a frame drawn in
// several places is decoded once).
long framesDecoded();

// Shows the last frame it was given, scaled to the control.
class VideoViewer : public Control {
public:
    VideoViewer(Container& container, std::string name);
    ~VideoViewer() override;
    // Draws the frame; a frame that is not decodableFrame, or fails to
    // decode, is ignored and the last good one stays. The last few decoded
    // frames are kept, so a frame drawn again (in a pane and a pop-out
    // window, or by a redraw) is decoded once.
    void showFrame(const Bytes& frame);
    void clearFrame();
    bool hasFrame() const;
    // Every frame handed to showFrame, decodable or not: how many, and the
    // last one (tests look at what was drawn).
    int shownCount() const { return shownCount_; }
    const Bytes& lastShown() const { return lastShown_; }

    // Display settings, kept and read back.
    bool viewSettingA() const { return viewA_; }
    bool viewSettingB() const { return viewB_; }
    void setViewSettingA(bool v) { viewA_ = v; }
    void setViewSettingB(bool v) { viewB_ = v; }

    void copyFrom(const Control& prototype) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    bool viewA_ = false;
    bool viewB_ = false;
    int shownCount_ = 0;
    Bytes lastShown_;
};

// Latency tracing for measurements: with DORVANA_VIDEO_TRACE=FILE the
// capture stamps each frame with its capture time (a JPEG comment) and each
// viewer appends "pid viewer-index drawn-ms latency-ms" to FILE the first
// time it draws a stamped frame. Without it frames carry no stamp and nothing is written.
bool videoTraceOn();

}  // namespace platform
