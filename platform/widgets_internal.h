#pragma once
// Qt widgets behind the controls and forms; only platform/ sees this header.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QPixmap>
#include <QWidget>
#include <memory>

#include "platform/controls.h"
#include "platform/forms.h"

namespace platform {

// Whether a widget is a light control's (an image's or a label's): a lookup,
// not a cast, since the layering asks it of every sibling.
bool isLightWidget(const QObject* w);

QColor colorFromBgr(uint32_t bgr, const QColor& systemDefault);

// Paints a widget's region one rectangle at a time. Under a clip of many
// rectangles (a window with opaque controls over it) the raster engine draws
// a picture span by span and hands the spans to a thread pool; under a clip
// of one rectangle it copies the picture straight. The pixels are the same.
template <class Paint>
void paintEachRect(QPainter& p, const QRegion& region, Paint&& paint) {
    if (region.isEmpty()) return;
    if (region.rectCount() == 1) return paint(region.boundingRect());  // the clip is that rectangle already
    for (const QRect& area : region) {
        p.setClipRect(area);
        paint(area);
    }
}

int vbButton(Qt::MouseButton b);
int vbButtons(Qt::MouseButtons b);
int vbShift(Qt::KeyboardModifiers m);

// Runs the form's key preview and then the control's own handler. Returns
// false when a handler swallowed the key (set the code to 0).
bool dispatchKeyDown(Form& form, Control* control, QKeyEvent* e);
bool dispatchKeyUp(Form& form, Control* control, QKeyEvent* e);
bool dispatchKeyPress(Form& form, Control* control, QKeyEvent* e);

// Where on the screen the last mouse button went down (a window drag starts there).
extern QPoint lastPressAt;

// Mouse handling shared by every control widget: calls the control's
// handlers in the original's order and accepts the event.
class MouseRouter {
public:
    explicit MouseRouter(Control* c) : control_(c) {}
    void press(QMouseEvent* e);
    void release(QMouseEvent* e);
    void doubleClick(QMouseEvent* e);
    void move(QMouseEvent* e);
    Control* control_;

private:
    bool afterDoubleClick_ = false;
    bool pressedInside_ = false;
};

// The widget of images, picture boxes and labels: paints the control's look.
class ControlWidget : public QWidget {
public:
    ControlWidget(Control* control, QWidget* parent);
    ~ControlWidget() override;
    Control* control;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override { router_.press(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { router_.release(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { router_.doubleClick(e); }
    void mouseMoveEvent(QMouseEvent* e) override { router_.move(e); }
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    MouseRouter router_;
};

}  // namespace platform
