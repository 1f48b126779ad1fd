#pragma once
// Windows with the original's life cycle. A window's place and size are in
// twips (15 to a pixel); its controls are placed in its scale mode (twips
// unless the definition says pixels).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/hall_link.h"

class QWidget;

namespace platform {

class FormWindow;

constexpr int vbNormal = 0;
constexpr int vbMinimized = 1;
constexpr int vbMaximized = 2;

// Why a window is asked to close (the original's unload modes).
constexpr int vbFormControlMenu = 0;  // the user closed it
constexpr int vbFormCode = 1;         // the program unloaded it

class Form : public Container {
public:
    explicit Form(std::string name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    QWidget* area() const override;
    Form& owningForm() override { return *this; }
    const std::string& name() const { return name_; }

    // Place and size in twips.
    float left() const { return left_; }
    float top() const { return top_; }
    float width() const { return width_; }
    float height() const { return height_; }
    void move(float left, float top, float width = -1, float height = -1);
    void setLeft(float twips) { move(twips, top_); }
    void setTop(float twips) { move(left_, twips); }
    void setWidth(float twips) { move(left_, top_, twips); }
    void setHeight(float twips) { move(left_, top_, width_, twips); }
    // The inside in the form's scale mode.
    float scaleWidth() const { return width_ / 15.0f * unitsPerPixel(); }
    float scaleHeight() const { return height_ / 15.0f * unitsPerPixel(); }

    // The title; top-level windows can be found by it (the hall link listens on it).
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& text);
    // What other programs find by the caption: 0 while the window has none.
    hall::WindowHandle hWnd() const;
    // The procedure that gets what others post or send to the window;
    // returns the one it replaces (empty at first: every message is
    // answered 0).
    hall::WindowProc setWindowProc(hall::WindowProc proc);

    bool borderless() const { return borderless_; }
    void setBorderless(bool v);
    bool visible() const;
    void show();
    void hide();
    // Shows the window and handles events until it is hidden or unloaded.
    void showModal();
    int windowState() const { return windowState_; }
    // Setting the state runs the resize handler at once, inside the caller.
    void setWindowState(int state);
    bool topmost() const { return topmost_; }
    void setTopmost(bool v);
    // 0 (invisible) to 255 (opaque).
    int alpha() const { return alpha_; }
    void setAlpha(int alpha);
    // Lets the user drag the window with the mouse button that is down now,
    // until it is released. Where the window system cannot move it, the
    // window follows the mouse itself.
    void startDrag();
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    // Gives the window the keyboard focus.
    void activate();

    uint32_t backColor() const { return backColor_; }
    void setBackColor(uint32_t bgr);
    void setPicture(const Bytes& data);
    void clearPicture();
    std::string pictureId() const;
    // Paints part of a picture onto the window, stretched from the source
    // rectangle (in the picture's pixels times the form's units per pixel)
    // to the destination (the form's scale mode). What is painted stays, over
    // the picture and under the controls, until clearPainting.
    void paintPicture(const Bytes& picture, float destX, float destY, float destWidth, float destHeight,
                      float srcX, float srcY, float srcWidth, float srcHeight);
    void clearPainting();
    // The colour (BGR) painted at a point of the window (the form's scale
    // mode): the painting, else the picture, else the back colour.
    uint32_t point(float x, float y) const;

    // The form sees keys before its controls do.
    bool keyPreview = false;

    std::function<void()> onLoad;
    std::function<void()> onResize;
    std::function<void()> onActivate;
    std::function<void(int& cancel, int unloadMode)> onQueryUnload;
    std::function<void(int& cancel)> onUnload;
    MouseHandler onMouseDown, onMouseMove, onMouseUp;
    ClickHandler onClick, onDblClick;
    KeyHandler onKeyDown, onKeyUp;
    KeyPressHandler onKeyPress;

    // Set by the window's slot: what a close by the user does.
    std::function<void()> closeRequested;

private:
    friend class FormWindow;
    friend class ControlWidget;
    friend class Control;
    std::string name_;
    std::string caption_;
    float left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    bool borderless_ = false;
    int windowState_ = vbNormal;
    bool topmost_ = false;
    int alpha_ = 255;
    bool enabled_ = true;
    uint32_t backColor_ = 0x8000000F;
    std::shared_ptr<const SharedPicture> picture_;
    std::shared_ptr<void> painting_;  // what paintPicture left: a Painting
    FormWindow* window_ = nullptr;
    std::vector<Timer*> timers_;
    hall::Window findable_;
};

// Destroys an object once control is back in the event loop, so a window can
// be unloaded from inside one of its own handlers.
void destroyLater(std::shared_ptr<void> object);

// The original's window life cycle: the first use creates the window hidden
// and runs its load handler (in the middle of the caller); show and hide only
// change visibility; unload runs the unload handlers and destroys it; the
// next use creates it again. wire() runs on every new window before its load
// handler, so the app binds event handlers in one place.
template <class T>
class FormSlot {
public:
    std::function<void(T&)> wire;

    T& get() {
        if (!form_) create();
        return *form_;
    }
    T& operator*() { return get(); }
    T* operator->() { return &get(); }
    bool loaded() const { return form_ != nullptr; }

    // Returns false when a handler cancelled the unload.
    bool unload(int unloadMode = vbFormCode) {
        if (!form_) return true;
        int cancel = 0;
        if (form_->onQueryUnload) form_->onQueryUnload(cancel, unloadMode);
        if (cancel) return false;
        if (form_->onUnload) form_->onUnload(cancel);
        if (cancel) return false;
        std::shared_ptr<T> gone = std::move(form_);
        form_.reset();
        gone->hide();
        destroyLater(gone);
        return true;
    }
    // Unloads without handlers (tests, program end).
    void reset() {
        if (form_) {
            std::shared_ptr<T> gone = std::move(form_);
            form_.reset();
            gone->hide();
            destroyLater(gone);
        }
    }

private:
    void create() {
        form_ = std::make_shared<T>();
        T& f = *form_;
        f.closeRequested = [this] { unload(vbFormControlMenu); };
        if (wire) wire(f);
        if (f.onLoad) f.onLoad();
    }
    std::shared_ptr<T> form_;
};

}  // namespace platform
