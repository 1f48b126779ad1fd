#include "platform/controls.h"

#include <QCursor>
#include <QFontMetrics>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTextOption>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/shared_picture.h"
#include "platform/widgets_internal.h"

namespace platform {

// ---- helpers shared with forms.cpp ----

QColor colorFromBgr(uint32_t bgr, const QColor& systemDefault) {
    if (bgr & 0x80000000u) return systemDefault;  // a system colour
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int vbButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

int vbButtons(Qt::MouseButtons b) {
    int mask = 0;
    if (b & Qt::LeftButton) mask |= vbLeftButton;
    if (b & Qt::RightButton) mask |= vbRightButton;
    if (b & Qt::MiddleButton) mask |= vbMiddleButton;
    return mask;
}

int vbShift(Qt::KeyboardModifiers m) {
    int mask = 0;
    if (m & Qt::ShiftModifier) mask |= vbShiftMask;
    if (m & Qt::ControlModifier) mask |= vbCtrlMask;
    if (m & Qt::AltModifier) mask |= vbAltMask;
    return mask;
}

std::string pictureIdOf(const Bytes& data) {
    PictureReader picture(data.data(), data.size());
    return picture.reader().text("resource").toStdString();
}

namespace {
bool runKey(const KeyHandler& handler, int16_t& code, int shift) {
    if (handler && code != 0) guardEvent([&] { handler(code, shift); });
    return code != 0;
}
}  // namespace

bool dispatchKeyDown(Form& form, Control* control, QKeyEvent* e) {
    int16_t code = vbKeyCodeFromQt(e->key());
    int shift = vbShift(e->modifiers());
    if (code == 0) return true;
    if (form.keyPreview && !runKey(form.onKeyDown, code, shift)) return false;
    if (control) return runKey(control->onKeyDown, code, shift);
    if (!form.keyPreview) return runKey(form.onKeyDown, code, shift);
    return true;
}

bool dispatchKeyUp(Form& form, Control* control, QKeyEvent* e) {
    int16_t code = vbKeyCodeFromQt(e->key());
    int shift = vbShift(e->modifiers());
    if (code == 0) return true;
    if (form.keyPreview && !runKey(form.onKeyUp, code, shift)) return false;
    if (control) return runKey(control->onKeyUp, code, shift);
    if (!form.keyPreview) return runKey(form.onKeyUp, code, shift);
    return true;
}

bool dispatchKeyPress(Form& form, Control* control, QKeyEvent* e) {
    QString t = e->text();
    if (t.isEmpty()) return true;
    ushort u = t.at(0).unicode();
    if (u >= 0x80 && u != 0) return true;  // only single-byte keys carry an ASCII code
    int16_t ascii = static_cast<int16_t>(u);
    auto run = [&](const KeyPressHandler& h) {
        if (h && ascii != 0) guardEvent([&] { h(ascii); });
        return ascii != 0;
    };
    if (form.keyPreview && !run(form.onKeyPress)) return false;
    if (control) return run(control->onKeyPress);
    if (!form.keyPreview) return run(form.onKeyPress);
    return true;
}

// The original's order: down, up, click; a double click gives DblClick and
// then up, without a second down or click.
namespace {
// A mouse position in the units of the control's container.
QPointF unitsOf(const Control* c, QMouseEvent* e) { return e->position() * c->container().unitsPerPixel(); }
}  // namespace

QPoint lastPressAt;

void MouseRouter::press(QMouseEvent* e) {
    e->accept();
    lastPressAt = e->globalPosition().toPoint();
    afterDoubleClick_ = false;
    pressedInside_ = true;
    if (!control_->enabled()) return;
    QPointF p = unitsOf(control_, e);
    if (control_->onMouseDown)
        guardEvent([&] { control_->onMouseDown(vbButton(e->button()), vbShift(e->modifiers()), float(p.x()), float(p.y())); });
}

void MouseRouter::release(QMouseEvent* e) {
    e->accept();
    if (!control_->enabled()) return;
    QPointF p = unitsOf(control_, e);
    Control* c = control_;
    bool click = pressedInside_ && !afterDoubleClick_ && e->button() == Qt::LeftButton;
    pressedInside_ = false;
    afterDoubleClick_ = false;
    // A handler may unload the control's window; take what we need first.
    ClickHandler onClick = click ? c->onClick : ClickHandler{};
    guardEvent([&] {
        if (c->onMouseUp) c->onMouseUp(vbButton(e->button()), vbShift(e->modifiers()), float(p.x()), float(p.y()));
        if (onClick) onClick();
    });
}

void MouseRouter::doubleClick(QMouseEvent* e) {
    e->accept();
    afterDoubleClick_ = true;
    pressedInside_ = true;
    if (!control_->enabled()) return;
    if (e->button() == Qt::LeftButton && control_->onDblClick) guardEvent([&] { control_->onDblClick(); });
}

void MouseRouter::move(QMouseEvent* e) {
    e->accept();
    if (!control_->enabled()) return;
    QPointF p = unitsOf(control_, e);
    if (control_->onMouseMove)
        guardEvent([&] { control_->onMouseMove(vbButtons(e->buttons()), vbShift(e->modifiers()), float(p.x()), float(p.y())); });
}

// ---- ControlWidget: images, picture boxes, labels ----

namespace {
// The widgets of the light controls alive now. Never destroyed: a widget
// leaves it when it goes, and the forms held by statics destroy theirs in
// the exit handlers, in whatever order those run.
std::unordered_set<const QObject*>& lightWidgets() {
    static auto& set = *new std::unordered_set<const QObject*>;
    return set;
}
}  // namespace

bool isLightWidget(const QObject* w) { return lightWidgets().count(w) != 0; }

ControlWidget::ControlWidget(Control* c, QWidget* parent) : QWidget(parent), control(c), router_(c) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
}

ControlWidget::~ControlWidget() { lightWidgets().erase(this); }

void ControlWidget::keyPressEvent(QKeyEvent* e) {
    Form& f = control->form();
    if (dispatchKeyDown(f, control, e)) dispatchKeyPress(f, control, e);
}

void ControlWidget::keyReleaseEvent(QKeyEvent* e) { dispatchKeyUp(control->form(), control, e); }

void ControlWidget::paintEvent(QPaintEvent* e) {
    const Control::Kind kind = control->kind();
    if (kind == Control::Kind::Windowed) return;
    QPainter p(this);
    if (kind == Control::Kind::PictureBox || kind == Control::Kind::Image) {
        auto* image = static_cast<Image*>(control);
        const QPixmap* pm = image->picture_ ? &image->picture_->pixmap() : nullptr;
        paintEachRect(p, e->region(), [&](const QRect& area) {
            if (kind == Control::Kind::PictureBox)
                p.fillRect(area, colorFromBgr(static_cast<PictureBox*>(control)->backColor_, palette().color(QPalette::Button)));
            if (pm && !image->stretch_) p.drawPixmap(area.topLeft(), *pm, area);
        });
        if (pm && image->stretch_) {
            // Scaled as one: scaled piece by piece, the edges of the pieces
            // could round differently.
            p.setClipping(false);
            p.drawPixmap(rect(), *pm);
        }
        return;
    }
    {
        auto* label = static_cast<Label*>(control);
        if (label->backStyle_ == 1)
            p.fillRect(rect(), colorFromBgr(label->backColor_, palette().color(QPalette::Button)));
        p.setPen(colorFromBgr(label->foreColor_, Qt::black));
        p.setFont(font());
        const Qt::Alignment across =
            label->alignment_ == 1 ? Qt::AlignRight : label->alignment_ == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        // Captions wrap at the label's width (WordWrap only matters to
        // sizing): between words, and inside a word that is wider than the
        // label, so a long name goes on to the next line instead of being cut.
        // A label sized to its caption holds it on one line.
        QTextOption option(across | Qt::AlignTop);
        option.setWrapMode(label->autoSize_ ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        p.drawText(QRectF(rect()), QString::fromStdString(label->caption_), option);
    }
}

namespace {
// Keeps the control's pointer to its widget valid when Qt deletes the widget first.
void track(Control* c, QWidget* w, QWidget*& slot) {
    slot = w;
    QObject::connect(w, &QObject::destroyed, [&slot, w] {
        if (slot == w) slot = nullptr;
    });
    (void)c;
}

class ListWidget : public QListWidget {
public:
    ListWidget(Control* c, QWidget* parent) : QListWidget(parent), control_(c), router_(c) {
        setAttribute(Qt::WA_NoMousePropagation);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        QListWidget::mousePressEvent(e);
        router_.press(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QListWidget::mouseReleaseEvent(e);
        router_.release(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QListWidget::mouseDoubleClickEvent(e);
        router_.doubleClick(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (dispatchKeyDown(control_->form(), control_, e)) QListWidget::keyPressEvent(e);
        e->accept();  // a key the list does not use never reaches its container
    }

private:
    Control* control_;
    MouseRouter router_;
};

class LineEdit : public QLineEdit {
public:
    LineEdit(Control* c, QWidget* parent) : QLineEdit(parent), control_(c), router_(c) {
        setAttribute(Qt::WA_NoMousePropagation);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        QLineEdit::mousePressEvent(e);
        router_.press(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLineEdit::mouseReleaseEvent(e);
        router_.release(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        Form& f = control_->form();
        if (!dispatchKeyDown(f, control_, e)) return;
        if (!dispatchKeyPress(f, control_, e)) return;
        QLineEdit::keyPressEvent(e);
        e->accept();  // a key the box does not use never reaches its container
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (dispatchKeyUp(control_->form(), control_, e)) QLineEdit::keyReleaseEvent(e);
    }

private:
    Control* control_;
    MouseRouter router_;
};
}  // namespace

// ---- Control ----

Control::Control(Container& container, std::string name)
    : container_(&container), name_(std::move(name)), fontName_("WenQuanYi Micro Hei") {}

Control::~Control() {
    QWidget* w = widget_;
    widget_ = nullptr;
    delete w;
}

Form& Control::form() const { return container_->owningForm(); }
QWidget* Control::widget() const { return widget_; }

void Control::attach(QWidget* w) {
    track(this, w, widget_);
    w->setAttribute(Qt::WA_NoMousePropagation);
    setKind(kind_);  // a kind set before the widget was made: the widget takes its layer
    applyFont();
    applyGeometry();
    if (!BornHidden::flag()) w->show();
}

bool& Control::BornHidden::flag() {
    static bool hidden = false;
    return hidden;
}

void Control::applyGeometry() {
    if (!widget_) return;
    const double k = container_->unitsPerPixel();
    auto px = [k](float v) { return static_cast<int>(std::lround(v / k)); };
    widget_->setGeometry(px(rect_.left), px(rect_.top), std::max(0, px(rect_.width)), std::max(0, px(rect_.height)));
}

void Control::applyFont() {
    if (!widget_) return;
    QFont f(QString::fromStdString(fontName_));
    f.setPointSizeF(fontSize_ > 0 ? fontSize_ : 9);
    f.setBold(fontBold_);
    widget_->setFont(f);
    widget_->update();
}

void Control::setLeft(float v) { move(v, rect_.top); }
void Control::setTop(float v) { move(rect_.left, v); }
void Control::setWidth(float v) { move(rect_.left, rect_.top, v, rect_.height); }
void Control::setHeight(float v) { move(rect_.left, rect_.top, rect_.width, v); }

void Control::move(float left, float top, float width, float height) {
    if ((width < 0 && width != -1) || (height < 0 && height != -1))
        fail(FailureKind::InvalidCall, name_ + ": negative size");
    rect_.left = left;
    rect_.top = top;
    if (width >= 0) rect_.width = width;
    if (height >= 0) rect_.height = height;
    applyGeometry();
}

bool Control::visible() const { return widget_ && !widget_->isHidden(); }
void Control::setVisible(bool v) {
    if (widget_) widget_->setVisible(v);
}

void Control::setEnabled(bool v) {
    enabled_ = v;
    // Images and labels stay as drawn when disabled; they only stop reacting.
    if (widget_ && !dynamic_cast<ControlWidget*>(widget_)) widget_->setEnabled(v);
}

void Control::setKind(Kind k) {
    kind_ = k;
    if (!widget_) return;
    if (k == Kind::Image || k == Kind::Label) lightWidgets().insert(widget_);
    else lightWidgets().erase(widget_);
}

namespace {
// Images and labels are drawn on their container's own surface, so they lie
// under every picture box, text box, list box, browser and video control of
// that container, whatever the order they were made or moved in; the z-order
// ranks them among their own kind. The container's children are kept in that
// order (light ones below, windowed ones above), so a change of order walks
// down from the top through the few windowed controls to the first light one
// and moves the control only when it is not in place already.

// The stacked siblings: child widgets that are not windows of their own.
bool stacked(const QObject* o) { return o->isWidgetType() && !static_cast<const QWidget*>(o)->isWindow(); }

// A light control to the top of the light ones, under the lowest windowed sibling.
void raiseLight(QWidget* w) {
    QWidget* parent = w->parentWidget();
    if (!parent) return w->raise();
    const QObjectList& siblings = parent->children();
    QWidget* lowestWindowed = nullptr;
    bool seenSelf = false, windowedUnderSelf = false;
    for (qsizetype i = siblings.size() - 1; i >= 0; --i) {
        const QObject* o = siblings[i];
        if (!stacked(o)) continue;
        if (o == w) {
            seenSelf = true;
            continue;
        }
        if (isLightWidget(o)) break;
        lowestWindowed = static_cast<QWidget*>(const_cast<QObject*>(o));
        windowedUnderSelf = seenSelf;
    }
    if (seenSelf && !windowedUnderSelf) return;  // already the top light control
    if (lowestWindowed) w->stackUnder(lowestWindowed);
    else w->raise();
}

// A windowed control to the bottom of the windowed ones, over every light one.
void lowerWindowed(QWidget* w) {
    QWidget* parent = w->parentWidget();
    if (!parent) return w->lower();
    const QObjectList& siblings = parent->children();
    QWidget* lowestOther = nullptr;
    bool selfLowest = false;
    for (qsizetype i = siblings.size() - 1; i >= 0; --i) {
        const QObject* o = siblings[i];
        if (!stacked(o)) continue;
        if (isLightWidget(o)) break;
        if (o == w) {
            selfLowest = true;
            continue;
        }
        lowestOther = static_cast<QWidget*>(const_cast<QObject*>(o));
        selfLowest = false;
    }
    if (selfLowest) return;
    if (lowestOther) w->stackUnder(lowestOther);
    else w->raise();
}

// The first (bottom) or last (top) stacked sibling.
const QObject* endSibling(const QWidget* w, bool top) {
    const QWidget* parent = w->parentWidget();
    if (!parent) return w;
    const QObjectList& siblings = parent->children();
    for (qsizetype k = 0; k < siblings.size(); ++k) {
        const QObject* o = siblings[top ? siblings.size() - 1 - k : k];
        if (stacked(o)) return o;
    }
    return nullptr;
}
}  // namespace

void Control::zOrder(int position) {
    if (!widget_) return;
    const bool light = kind_ == Kind::Image || kind_ == Kind::Label;
    if (position == 0) {
        if (light) raiseLight(widget_);
        else if (endSibling(widget_, true) != widget_) widget_->raise();
        return;
    }
    if (light) {
        if (endSibling(widget_, false) != widget_) widget_->lower();
    } else {
        // A windowed control sent back still lies over the images and labels.
        lowerWindowed(widget_);
    }
}

bool Control::frontOfLayer() const {
    if (!widget_ || !widget_->parentWidget()) return true;
    const bool light = isLightWidget(widget_);
    const QObjectList& siblings = widget_->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(widget_) + 1; i < siblings.size(); ++i) {
        if (stacked(siblings[i]) && isLightWidget(siblings[i]) == light) return false;
    }
    return true;
}

void Control::setFocus() {
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}
bool Control::hasFocus() const { return widget_ && widget_->hasFocus(); }

void Control::setToolTipText(const std::string& text) {
    toolTip_ = text;
    if (widget_) widget_->setToolTip(QString::fromStdString(text));
}

namespace {
// The custom pointer of every control that shows one is the same hand: its
// cursor is made once per picture (making one converts the picture into
// the cursor's image and mask) and then shared. Never destroyed: the program
// ends at once, and a cursor must not outlive the application.
QCursor customCursor(const PictureRef& picture) {
    static auto* last = new std::pair<PictureRef, QCursor>();
    if (last->first != picture) *last = {picture, QCursor(picture->pixmap(), 0, 0)};
    return last->second;
}
}  // namespace

void Control::setMousePointer(int pointer) {
    mousePointer_ = pointer;
    if (!widget_) return;
    switch (pointer) {
    case vbCustom:
        if (!mouseIcon_.empty()) {
            try {
                const PictureRef picture = sharedPicture(mouseIcon_);
                if (!picture->pixmap().isNull()) {
                    widget_->setCursor(customCursor(picture));
                    return;
                }
            } catch (const Failure&) {
                // not a picture: the default pointer
            }
        }
        widget_->unsetCursor();
        break;
    case vbCrosshair: widget_->setCursor(Qt::CrossCursor); break;
    case vbIbeam: widget_->setCursor(Qt::IBeamCursor); break;
    case vbHourglass: widget_->setCursor(Qt::WaitCursor); break;
    case vbArrow: widget_->setCursor(Qt::ArrowCursor); break;
    case vbSizeAll: widget_->setCursor(Qt::SizeAllCursor); break;
    default: widget_->unsetCursor(); break;
    }
}

void Control::setMouseIcon(const Bytes& data) {
    mouseIcon_ = data;
    setMousePointer(mousePointer_);
}

void Control::setFontName(const std::string& n) {
    fontName_ = n;
    applyFont();
}
void Control::setFontSize(float s) {
    fontSize_ = s;
    applyFont();
}
void Control::setFontBold(bool b) {
    fontBold_ = b;
    applyFont();
}

void Control::copyFrom(const Control& p) {
    rect_ = p.rect_;
    fontName_ = p.fontName_;
    fontSize_ = p.fontSize_;
    fontBold_ = p.fontBold_;
    mouseIcon_ = p.mouseIcon_;
    enabled_ = p.enabled_;
    toolTip_ = p.toolTip_;
    applyFont();
    applyGeometry();
    setMousePointer(p.mousePointer_);
    setToolTipText(p.toolTip_);
}

// ---- Image ----

Image::Image(Container& container, std::string name) : Control(container, std::move(name)) {
    setKind(Kind::Image);  // before attach: an image's widget takes no font
    attach(new ControlWidget(this, container.area()));
    raiseLight(widget());
}

// An image draws no text, so its widget's font would never be used; a picture
// box takes its font for what it holds.
void Image::applyFont() {
    if (kind() != Kind::Image) Control::applyFont();
}

void Image::showPicture(const uint8_t* data, std::size_t size, const char* origin) {
    std::shared_ptr<const SharedPicture> picture;
    try {
        picture = sharedPicture(data, size);
    } catch (const Failure&) {
        fail(FailureKind::File, name() + ": invalid picture from " + origin);
    }
    const bool same = picture == picture_;
    picture_ = std::move(picture);
    const bool box = kind() == Kind::PictureBox;
    if ((!stretch_ && !box) || (box && static_cast<PictureBox*>(this)->autoSize()))
        move(left(), top(), naturalWidth(), naturalHeight());
    if (widget() && !same) widget()->update();
}

void Image::setPicture(const Bytes& data) { showPicture(data.data(), data.size(), "data"); }

void Image::loadPicture(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) fail(FailureKind::File, "cannot open " + path);
    const QByteArray all = f.readAll();
    showPicture(reinterpret_cast<const uint8_t*>(all.constData()), static_cast<std::size_t>(all.size()), path.c_str());
}

void Image::clearPicture() {
    picture_.reset();
    if (widget()) widget()->update();
}

const Bytes& Image::pictureData() const {
    static const Bytes none;
    return picture_ ? picture_->bytes() : none;
}
bool Image::hasPicture() const { return picture_ != nullptr; }
std::string Image::pictureId() const { return picture_ ? picture_->id() : std::string(); }
int Image::pictureWidth() const { return picture_ ? picture_->size().width() : 0; }
int Image::pictureHeight() const { return picture_ ? picture_->size().height() : 0; }
float Image::naturalWidth() const { return float(pictureWidth()) * container().unitsPerPixel(); }
float Image::naturalHeight() const { return float(pictureHeight()) * container().unitsPerPixel(); }

void Image::setStretch(bool v) {
    stretch_ = v;
    if (!v && hasPicture() && kind() != Kind::PictureBox)
        move(left(), top(), naturalWidth(), naturalHeight());
    if (widget()) widget()->update();
}

void Image::copyFrom(const Control& prototype) {
    Control::copyFrom(prototype);
    if (auto* p = dynamic_cast<const Image*>(&prototype)) {
        stretch_ = p->stretch_;
        picture_ = p->picture_;
        if (widget()) widget()->update();
    }
}

// ---- PictureBox ----

PictureBox::PictureBox(Container& container, std::string name)
    : Image(container, std::move(name)), Container(vbPixels) {
    setKind(Kind::PictureBox);
    applyFont();  // made as an image, it had none
    widget()->raise();  // a windowed control: made over everything before it
    // A picture box takes the keyboard focus when clicked, also through the
    // images and labels on it, so the table's keys work after a click on
    // the table. (Set here: while Image's constructor runs, the control is
    // no picture box yet.)
    widget()->setFocusPolicy(Qt::ClickFocus);
}

void PictureBox::setBackColor(uint32_t bgr) {
    backColor_ = bgr;
    if (widget()) widget()->update();
}

void PictureBox::setAutoSize(bool v) {
    autoSize_ = v;
    if (v && hasPicture()) move(left(), top(), naturalWidth(), naturalHeight());
}

void PictureBox::copyFrom(const Control& prototype) {
    Image::copyFrom(prototype);
    if (auto* p = dynamic_cast<const PictureBox*>(&prototype)) {
        backColor_ = p->backColor_;
        autoSize_ = p->autoSize_;
    }
}

// ---- Label ----

Label::Label(Container& container, std::string name) : Control(container, std::move(name)) {
    attach(new ControlWidget(this, container.area()));
    setKind(Kind::Label);
    raiseLight(widget());
}

void Label::setCaption(const std::string& text) {
    caption_ = text;
    if (widget()) widget()->update();
    fitToCaption();
}

void Label::setAutoSize(bool v) {
    autoSize_ = v;
    fitToCaption();
}

void Label::applyFont() {
    Control::applyFont();
    fitToCaption();
}

void Label::fitToCaption() {
    if (!autoSize_ || !widget()) return;
    const QSize text = QFontMetrics(widget()->font()).size(Qt::TextSingleLine, QString::fromStdString(caption_));
    const float unit = container().unitsPerPixel();
    move(left(), top(), static_cast<float>(text.width()) * unit, static_cast<float>(text.height()) * unit);
}
void Label::setForeColor(uint32_t bgr) {
    foreColor_ = bgr;
    if (widget()) widget()->update();
}
void Label::setBackColor(uint32_t bgr) {
    backColor_ = bgr;
    if (widget()) widget()->update();
}
void Label::setBackStyle(int s) {
    backStyle_ = s;
    if (widget()) widget()->update();
}
void Label::setAlignment(int a) {
    alignment_ = a;
    if (widget()) widget()->update();
}
void Label::setWordWrap(bool v) {
    wordWrap_ = v;
    if (widget()) widget()->update();
}

void Label::copyFrom(const Control& prototype) {
    Control::copyFrom(prototype);
    if (auto* p = dynamic_cast<const Label*>(&prototype)) {
        caption_ = p->caption_;
        foreColor_ = p->foreColor_;
        backColor_ = p->backColor_;
        backStyle_ = p->backStyle_;
        alignment_ = p->alignment_;
        wordWrap_ = p->wordWrap_;
        autoSize_ = p->autoSize_;
        if (widget()) widget()->update();
        fitToCaption();
    }
}

// ---- ListBox ----

namespace {
QListWidget* listOf(const Control* c) { return static_cast<QListWidget*>(c->widget()); }
QLineEdit* editOf(const Control* c) { return static_cast<QLineEdit*>(c->widget()); }

void setColors(QWidget* w, QPalette::ColorRole role, uint32_t bgr) {
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(role, colorFromBgr(bgr, pal.color(role)));
    w->setPalette(pal);
}
}  // namespace

ListBox::ListBox(Container& container, std::string name) : Control(container, std::move(name)) {
    auto* w = new ListWidget(this, container.area());
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A line wider than the list is cut at its edge, as a list box of the
    // original platform does, not shortened with an ellipsis.
    w->setTextElideMode(Qt::ElideNone);
    w->setFrameShape(QFrame::NoFrame);
    // Every line of a list box is one font's line high. The list then lays
    // out its lines by measuring one of them: it lays them all out again
    // after each line added or removed and before each scroll, and measuring
    // every line each time made adding a line cost as much as the whole list.
    w->setUniformItemSizes(true);
    attach(w);
}

void ListBox::applyFont() {
    Control::applyFont();
}

void ListBox::addItem(const std::string& text) {
    if (auto* w = listOf(this)) w->addItem(QString::fromStdString(text));
}
void ListBox::removeItem(int index) {
    auto* w = listOf(this);
    if (!w || index < 0 || index >= w->count()) fail(FailureKind::InvalidCall, name() + ": no item " + std::to_string(index));
    delete w->takeItem(index);
}
void ListBox::clear() {
    if (auto* w = listOf(this)) w->clear();
}
int ListBox::listCount() const { return listOf(this) ? listOf(this)->count() : 0; }
std::string ListBox::list(int index) const {
    auto* w = listOf(this);
    if (!w || index < 0 || index >= w->count()) fail(FailureKind::Subscript, name() + ": no item " + std::to_string(index));
    return w->item(index)->text().toStdString();
}
int ListBox::listIndex() const { return listOf(this) ? listOf(this)->currentRow() : -1; }
void ListBox::setListIndex(int index) {
    auto* w = listOf(this);
    if (!w) return;
    if (index < -1 || index >= w->count()) fail(FailureKind::InvalidCall, name() + ": no item " + std::to_string(index));
    w->setCurrentRow(index);
}
int ListBox::topIndex() const {
    auto* w = listOf(this);
    if (!w || w->count() == 0) return 0;
    QListWidgetItem* item = w->itemAt(0, 0);
    return item ? w->row(item) : 0;
}
void ListBox::setTopIndex(int index) {
    auto* w = listOf(this);
    if (!w || index < 0 || index >= w->count()) return;
    w->scrollToItem(w->item(index), QAbstractItemView::PositionAtTop);
}
void ListBox::setForeColor(uint32_t bgr) { setColors(widget(), QPalette::Text, bgr); }
void ListBox::setBackColor(uint32_t bgr) { setColors(widget(), QPalette::Base, bgr); }

void ListBox::copyFrom(const Control& prototype) {
    Control::copyFrom(prototype);
    if (widget() && prototype.widget()) widget()->setPalette(prototype.widget()->palette());
}

// ---- TextBox ----

TextBox::TextBox(Container& container, std::string name) : Control(container, std::move(name)) {
    auto* w = new LineEdit(this, container.area());
    QObject::connect(w, &QLineEdit::textChanged, [this] {
        if (onChange) guardEvent([&] { onChange(); });
    });
    attach(w);
}

void TextBox::applyFont() { Control::applyFont(); }
std::string TextBox::text() const { return editOf(this) ? editOf(this)->text().toStdString() : std::string(); }
void TextBox::setText(const std::string& t) {
    if (auto* w = editOf(this)) w->setText(QString::fromStdString(t));
}
void TextBox::setMaxLength(int n) {
    maxLength_ = n;
    if (auto* w = editOf(this)) w->setMaxLength(n > 0 ? n : 32767);
}
int TextBox::selStart() const {
    auto* w = editOf(this);
    return w ? (w->hasSelectedText() ? w->selectionStart() : w->cursorPosition()) : 0;
}
void TextBox::setSelStart(int n) {
    if (auto* w = editOf(this)) w->setCursorPosition(std::clamp(n, 0, static_cast<int>(w->text().size())));
}
bool TextBox::locked() const { return editOf(this) && editOf(this)->isReadOnly(); }
void TextBox::setLocked(bool v) {
    if (auto* w = editOf(this)) w->setReadOnly(v);
}
void TextBox::setForeColor(uint32_t bgr) { setColors(widget(), QPalette::Text, bgr); }
void TextBox::setBackColor(uint32_t bgr) { setColors(widget(), QPalette::Base, bgr); }
void TextBox::setBorder(bool v) {
    if (auto* w = editOf(this)) w->setFrame(v);
}

void TextBox::copyFrom(const Control& prototype) {
    Control::copyFrom(prototype);
    if (auto* p = dynamic_cast<const TextBox*>(&prototype)) setMaxLength(p->maxLength_);
    if (widget() && prototype.widget()) widget()->setPalette(prototype.widget()->palette());
}

// ---- Timer ----

Timer::Timer(Container& container, std::string name, int intervalMs, bool enabled)
    : name_(std::move(name)), interval_(intervalMs), timer_(std::make_unique<QTimer>()) {
    (void)container;
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (enabled_ && interval_ > 0 && onTimer) guardEvent([&] { onTimer(); });
    });
    setEnabled(enabled);
}

Timer::~Timer() = default;

void Timer::rearm() {
    if (enabled_ && interval_ > 0) timer_->start(scaledMilliseconds(interval_));
    else timer_->stop();
}

void Timer::setEnabled(bool v) {
    if (v == enabled_) return;  // enabling an enabled timer keeps its interval running
    enabled_ = v;
    rearm();
}

void Timer::setInterval(int ms) {
    if (ms < 0) fail(FailureKind::InvalidCall, name_ + ": negative interval");
    interval_ = ms;
    rearm();
}

}  // namespace platform
