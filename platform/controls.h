#pragma once
// Controls of the original's windows, each backed by a real Qt widget.
// Geometry is kept as the original keeps it: float, in the container's scale
// mode (pixels or twips), relative to the container, rounded only when
// handed to Qt. A control that handles a mouse
// event keeps it: nothing passes on to the container.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/failure.h"

class QWidget;
class QTimer;

namespace platform {

class Container;
class Form;
class ControlWidget;
class SharedPicture;

using Bytes = std::vector<uint8_t>;

// Mouse handlers get the button (vbLeftButton ...), the shift mask and the
// position inside the control in its container's scale mode.
using MouseHandler = std::function<void(int button, int shift, float x, float y)>;
using ClickHandler = std::function<void()>;
// Key handlers may set the code to 0 to swallow the key.
using KeyHandler = std::function<void(int16_t& keyCode, int shift)>;
using KeyPressHandler = std::function<void(int16_t& keyAscii)>;

// Colours are the original's BGR numbers: 0x0000FF is red, 0xFF0000 blue.
constexpr uint32_t vbBlack = 0x000000;
constexpr uint32_t vbWhite = 0xFFFFFF;
constexpr uint32_t vbRed = 0x0000FF;
constexpr uint32_t vbGreen = 0x00FF00;
constexpr uint32_t vbBlue = 0xFF0000;
constexpr uint32_t vbYellow = 0x00FFFF;

// Mouse pointers: the original's numbers for the ones the client uses.
constexpr int vbDefault = 0;
constexpr int vbArrow = 1;
constexpr int vbCrosshair = 2;
constexpr int vbIbeam = 3;
constexpr int vbHourglass = 11;
constexpr int vbSizeAll = 15;
constexpr int vbCustom = 99;  // the control's mouse icon

// Places and sizes: 15 twips to a pixel.
struct Rect {
    float left = 0, top = 0, width = 0, height = 0;
};

class Control {
public:
    Control(Container& container, std::string name);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    int index() const { return index_; }  // -1 outside a control array
    Container& container() const { return *container_; }
    Form& form() const;

    float left() const { return rect_.left; }
    float top() const { return rect_.top; }
    float width() const { return rect_.width; }
    float height() const { return rect_.height; }
    Rect rect() const { return rect_; }
    void setLeft(float v);
    void setTop(float v);
    void setWidth(float v);
    void setHeight(float v);
    // The original's Move: a negative width or height keeps the current one.
    void move(float left, float top, float width = -1, float height = -1);

    bool visible() const;
    void setVisible(bool v);
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);

    // 0 brings the control in front of its siblings, 1 sends it behind them.
    void zOrder(int position = 0);
    // True when no sibling of the same layer (images and labels, or the
    // windowed controls) lies over this one.
    bool frontOfLayer() const;

    const std::string& toolTipText() const { return toolTip_; }
    void setToolTipText(const std::string& text);

    int mousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);
    void setMouseIcon(const Bytes& pictureData);
    const Bytes& mouseIcon() const { return mouseIcon_; }

    const std::string& fontName() const { return fontName_; }
    float fontSize() const { return fontSize_; }
    bool fontBold() const { return fontBold_; }
    void setFontName(const std::string& name);
    void setFontSize(float points);
    void setFontBold(bool bold);

    // Keyboard focus (picture boxes, list boxes and text boxes take it).
    void setFocus();
    bool hasFocus() const;

    // The Qt widget behind the control (tests drive it with QTest).
    QWidget* widget() const;

    MouseHandler onMouseDown, onMouseMove, onMouseUp;
    ClickHandler onClick, onDblClick;
    KeyHandler onKeyDown, onKeyUp;
    KeyPressHandler onKeyPress;

    // Copies what a new control-array element takes from element 0.
    virtual void copyFrom(const Control& prototype);

protected:
    // Subclasses that build their own widget create it here before attach().
    void attach(QWidget* w);
    // Images and labels are light: drawn on their container's surface, under
    // its windowed controls. Each control knows which it is.
    enum class Kind : uint8_t { Windowed, Image, PictureBox, Label };
    void setKind(Kind k);
    Kind kind() const { return kind_; }
    virtual void applyFont();
    void applyGeometry();

private:
    friend class ControlWidget;
    template <class T>
    friend class ControlArray;

    // While one lives, the controls made keep their widget hidden.
    class BornHidden {
    public:
        explicit BornHidden(bool on) : was_(flag()) { flag() = on; }
        ~BornHidden() { flag() = was_; }
        BornHidden(const BornHidden&) = delete;
        BornHidden& operator=(const BornHidden&) = delete;
        static bool& flag();

    private:
        bool was_;
    };

    Container* container_;
    std::string name_;
    int index_ = -1;
    Rect rect_;
    bool enabled_ = true;
    std::string toolTip_;
    int mousePointer_ = vbDefault;
    Bytes mouseIcon_;
    std::string fontName_;
    float fontSize_ = 9;
    bool fontBold_ = false;
    QWidget* widget_ = nullptr;  // owned by the Qt parent chain; deleted in the destructor
    Kind kind_ = Kind::Windowed;
};

// Something that holds controls: a form or a picture box. Its scale mode
// says what unit its controls' places and sizes and its mouse positions are
// in: twips (15 to a pixel, the forms' default) or pixels.
constexpr int vbTwips = 1;
constexpr int vbPixels = 3;

class Container {
public:
    virtual ~Container() = default;
    virtual QWidget* area() const = 0;
    virtual Form& owningForm() = 0;
    int scaleMode() const { return scaleMode_; }
    // Set before the container's controls are placed.
    void setScaleMode(int mode) { scaleMode_ = mode == vbPixels ? vbPixels : vbTwips; }
    float unitsPerPixel() const { return scaleMode_ == vbPixels ? 1.0f : 15.0f; }

protected:
    explicit Container(int mode) : scaleMode_(mode) {}

private:
    int scaleMode_;
};

// A picture, shown transparently. Unstretched, the control takes the
// picture's size; stretched, the picture fills the control.
class Image : public Control {
public:
    Image(Container& container, std::string name);

    void setPicture(const Bytes& data);   // a bad picture raises a file failure
    void loadPicture(const std::string& path);  // a missing or bad file raises a file failure
    void clearPicture();
    bool hasPicture() const;
    // The picture's bytes as they were set ("" for none), to copy it elsewhere.
    const Bytes& pictureData() const;
    // The resource id the generator wrote into the picture, "" for none.
    std::string pictureId() const;
    // The picture's size in pixels, and in the container's units.
    int pictureWidth() const;
    int pictureHeight() const;
    float naturalWidth() const;
    float naturalHeight() const;

    bool stretch() const { return stretch_; }
    void setStretch(bool v);

    void copyFrom(const Control& prototype) override;

protected:
    friend class ControlWidget;
    void applyFont() override;
    void showPicture(const uint8_t* data, std::size_t size, const char* origin);
    // The picture, shared with every control that shows the same bytes.
    std::shared_ptr<const SharedPicture> picture_;
    bool stretch_ = false;
};

// An opaque box that holds other controls; its picture sits at its top left.
// Its own scale mode is pixels.
class PictureBox : public Image, public Container {
public:
    PictureBox(Container& container, std::string name);
    QWidget* area() const override { return widget(); }
    Form& owningForm() override { return form(); }

    uint32_t backColor() const { return backColor_; }
    void setBackColor(uint32_t bgr);
    // Unstretched picture boxes keep their size; AutoSize makes them take the picture's.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool v);

    void copyFrom(const Control& prototype) override;

private:
    friend class ControlWidget;
    uint32_t backColor_ = 0x8000000F;  // the system's button face
    bool autoSize_ = false;
};

class Label : public Control {
public:
    Label(Container& container, std::string name);

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& text);
    uint32_t foreColor() const { return foreColor_; }
    void setForeColor(uint32_t bgr);
    uint32_t backColor() const { return backColor_; }
    void setBackColor(uint32_t bgr);
    // 0 transparent, 1 opaque.
    int backStyle() const { return backStyle_; }
    void setBackStyle(int style);
    // 0 left, 1 right, 2 centre.
    int alignment() const { return alignment_; }
    void setAlignment(int a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // AutoSize: the label takes the size of its caption on one line in its
    // font, growing to the right and down from its top left corner.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool v);

    void copyFrom(const Control& prototype) override;

protected:
    void applyFont() override;

private:
    friend class ControlWidget;
    void fitToCaption();
    bool autoSize_ = false;
    std::string caption_;
    uint32_t foreColor_ = vbBlack;
    uint32_t backColor_ = 0x8000000F;
    int backStyle_ = 1;
    int alignment_ = 0;
    bool wordWrap_ = false;
};

class ListBox : public Control {
public:
    ListBox(Container& container, std::string name);

    void addItem(const std::string& text);
    void removeItem(int index);
    void clear();
    int listCount() const;
    std::string list(int index) const;  // a subscript failure outside 0..listCount-1
    int listIndex() const;
    void setListIndex(int index);
    int topIndex() const;
    void setTopIndex(int index);
    void setForeColor(uint32_t bgr);
    void setBackColor(uint32_t bgr);

    void copyFrom(const Control& prototype) override;

protected:
    void applyFont() override;
};

class TextBox : public Control {
public:
    TextBox(Container& container, std::string name);

    std::string text() const;
    void setText(const std::string& text);
    int maxLength() const { return maxLength_; }
    void setMaxLength(int characters);  // 0 = no limit
    // The caret's place, in characters from the start; setting it moves the
    // caret there (bounded to the text) and selects nothing.
    int selStart() const;
    void setSelStart(int characters);
    bool locked() const;
    void setLocked(bool v);
    void setForeColor(uint32_t bgr);
    void setBackColor(uint32_t bgr);
    // Without a border the box blends into the picture behind it.
    void setBorder(bool v);

    ClickHandler onChange;

    void copyFrom(const Control& prototype) override;

protected:
    void applyFont() override;

private:
    int maxLength_ = 0;
};

// A timer belongs to a window but has no widget. Re-enabling a timer that is
// already enabled does not restart its interval; disabling and enabling again
// does; changing the interval of an enabled timer restarts it.
class Timer {
public:
    explicit Timer(Container& container, std::string name, int intervalMs = 0, bool enabled = false);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& name() const { return name_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    int interval() const { return interval_; }
    void setInterval(int milliseconds);

    std::function<void()> onTimer;

private:
    void rearm();
    std::string name_;
    bool enabled_ = false;
    int interval_ = 0;
    std::unique_ptr<QTimer> timer_;
};

// A control array: element 0 (or the definition's first) comes from the
// window's definition; load(i) creates element i as a hidden copy of it. Handlers set on the array
// get the element's index and apply to every element, loaded before or after.
template <class T>
class ControlArray {
public:
    // The definition's first element (0 for most arrays), shown.
    ControlArray(Container& container, std::string name, int first = 0)
        : container_(&container), name_(std::move(name)) {
        load(first).setVisible(true);
    }

    T& operator()(int i) { return element(i); }
    T& operator[](int i) { return element(i); }
    const T& operator()(int i) const { return const_cast<ControlArray*>(this)->element(i); }
    const T& operator[](int i) const { return const_cast<ControlArray*>(this)->element(i); }

    bool exists(int i) const { return items_.count(i) != 0; }
    int lbound() const { return items_.begin()->first; }
    int ubound() const { return items_.rbegin()->first; }
    int count() const { return static_cast<int>(items_.size()); }
    const std::string& name() const { return name_; }

    // Creates element i as a hidden copy of the first element, in the same
    // container or in the one given. Loading an element that exists already
    // is a failure, as in the original.
    T& load(int i, Container* in = nullptr) {
        if (i < 0 || i > 32767) fail(FailureKind::Subscript, name_ + "(" + std::to_string(i) + ")");
        if (exists(i)) fail(FailureKind::Object, name_ + "(" + std::to_string(i) + ") already loaded");
        std::unique_ptr<T> item;
        {
            // An element made from the first one starts hidden: its widget is
            // never shown, not even between its making and the hide below.
            const Control::BornHidden hidden(!items_.empty());
            item = std::make_unique<T>(in ? *in : *container_, name_);
        }
        item->index_ = i;
        if (!items_.empty()) {
            item->copyFrom(*items_.begin()->second);
            item->setVisible(false);
        }
        wire(*item, i);
        T& ref = *item;
        items_[i] = std::move(item);
        return ref;
    }
    // The first element stays; unloading it is a failure.
    void unload(int i) {
        if (i == lbound() || !exists(i)) fail(FailureKind::Object, name_ + "(" + std::to_string(i) + ") cannot be unloaded");
        items_.erase(i);
    }

    std::function<void(int index, int button, int shift, float x, float y)> onMouseDown, onMouseMove, onMouseUp;
    std::function<void(int index)> onClick, onDblClick;
    std::function<void(int index, int16_t& keyCode, int shift)> onKeyDown, onKeyUp;

    template <class F>
    void forEach(F&& f) {
        for (auto& [i, item] : items_) f(i, *item);
    }

private:
    T& element(int i) {
        auto it = items_.find(i);
        if (it == items_.end()) fail(FailureKind::Subscript, name_ + "(" + std::to_string(i) + ") does not exist");
        return *it->second;
    }
    void wire(T& item, int i) {
        item.onMouseDown = [this, i](int b, int s, float x, float y) { if (onMouseDown) onMouseDown(i, b, s, x, y); };
        item.onMouseMove = [this, i](int b, int s, float x, float y) { if (onMouseMove) onMouseMove(i, b, s, x, y); };
        item.onMouseUp = [this, i](int b, int s, float x, float y) { if (onMouseUp) onMouseUp(i, b, s, x, y); };
        item.onClick = [this, i] { if (onClick) onClick(i); };
        item.onDblClick = [this, i] { if (onDblClick) onDblClick(i); };
        item.onKeyDown = [this, i](int16_t& k, int s) { if (onKeyDown) onKeyDown(i, k, s); };
        item.onKeyUp = [this, i](int16_t& k, int s) { if (onKeyUp) onKeyUp(i, k, s); };
    }

    Container* container_;
    std::string name_;
    std::map<int, std::unique_ptr<T>> items_;
};

// The resource id a picture carries in its PNG text chunk "resource", "" for none.
std::string pictureIdOf(const Bytes& pngData);

}  // namespace platform
