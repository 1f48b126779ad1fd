#include "platform/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <vector>

#include "platform/application.h"
#include "platform/shared_picture.h"
#include "platform/widgets_internal.h"

namespace platform {

// What paintPicture left on a form, over the picture and under the controls:
// the pieces painted, in order, each as large as the place it covers. A
// layer the size of the window would cost a window's worth of memory to
// clear and blend for what is mostly a frame of thin strips along its edges.
struct Piece {
    QRect place;    // in the window's pixels
    QPixmap pixels;  // what was painted there, transparent where nothing was
    bool opaque = false;
};
struct Painting {
    QSize bounds;  // pieces are cut to the largest size the window has had
    std::vector<Piece> pieces;
};

namespace {
constexpr std::size_t kMostPieces = 64;  // more are flattened into one

Painting* paintingOf(const std::shared_ptr<void>& p) { return static_cast<Painting*>(p.get()); }

bool opaque(const QPixmap& pixels) {
    QImage image = pixels.toImage();
    if (!image.hasAlphaChannel()) return true;
    // A piece is painted premultiplied; its alpha is read where it lies,
    // without a converted copy.
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb all = 0xFF000000u;
        for (int x = 0; x < image.width(); ++x) all &= row[x];
        if (qAlpha(all) != 255) return false;
    }
    return true;
}

// One piece holding all of them, as they would look painted in order onto
// one transparent layer.
Piece flattened(const std::vector<Piece>& pieces) {
    QRect all;
    for (const Piece& piece : pieces) all |= piece.place;
    Piece one{all, QPixmap(all.size()), false};
    one.pixels.fill(Qt::transparent);
    QPainter p(&one.pixels);
    for (const Piece& piece : pieces) p.drawPixmap(piece.place.topLeft() - all.topLeft(), piece.pixels);
    p.end();
    one.opaque = opaque(one.pixels);
    return one;
}
}  // namespace

// The top-level widget of a form.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Form* f) : QWidget(nullptr), form(f), router_(nullptr) {
        setMouseTracking(true);
        setAttribute(Qt::WA_DeleteOnClose, false);
        setFocusPolicy(Qt::StrongFocus);
    }
    Form* form;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!form) return;
        QPainter p(this);
        const QPixmap* picture = form->picture_ ? &form->picture_->pixmap() : nullptr;
        const Painting* painting = paintingOf(form->painting_);
        paintEachRect(p, e->region(), [&](const QRect& area) {
            p.fillRect(area, colorFromBgr(form->backColor_, palette().color(QPalette::Window)));
            if (picture) p.drawPixmap(area.topLeft(), *picture, area);
            if (!painting) return;
            for (const Piece& piece : painting->pieces) {
                const QRect part = piece.place & area;
                if (!part.isEmpty()) p.drawPixmap(part.topLeft(), piece.pixels, part.translated(-piece.place.topLeft()));
            }
        });
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();  // the slot decides; it may run unload handlers that cancel
        if (form && form->closeRequested) {
            auto request = form->closeRequested;
            QTimer::singleShot(0, [request] { guardEvent(request); });
        }
    }
    void resizeEvent(QResizeEvent*) override {}
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange) {
            int state = isMinimized() ? vbMinimized : isMaximized() ? vbMaximized : vbNormal;
            if (form && state != form->windowState_) {
                form->windowState_ = state;
                if (form->onResize) guardEvent(form->onResize);
            }
        } else if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
            if (form && form->onActivate) guardEvent(form->onActivate);
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!form || !dispatchKeyDown(*form, nullptr, e)) return;
        dispatchKeyPress(*form, nullptr, e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (form) dispatchKeyUp(*form, nullptr, e);
    }
    void mousePressEvent(QMouseEvent* e) override { route(e, &MouseRouter::press); }
    void mouseReleaseEvent(QMouseEvent* e) override { route(e, &MouseRouter::release); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { route(e, &MouseRouter::doubleClick); }
    void mouseMoveEvent(QMouseEvent* e) override { route(e, &MouseRouter::move); }

private:
    // The form's own mouse events go through a stand-in control whose
    // handlers are the form's.
    void route(QMouseEvent* e, void (MouseRouter::*fn)(QMouseEvent*)) {
        if (!form) return;
        FormMouse proxy(*form);
        router_.control_ = &proxy;
        (router_.*fn)(e);
        router_.control_ = nullptr;
    }
    struct FormMouse : Control {
        explicit FormMouse(Form& f) : Control(f, f.name()) {
            onMouseDown = f.onMouseDown;
            onMouseMove = f.onMouseMove;
            onMouseUp = f.onMouseUp;
            onClick = f.onClick;
            onDblClick = f.onDblClick;
        }
    };
    MouseRouter router_;
};

// Key events inside a form whose controls do not take them (images, labels)
// arrive at the form's window through Qt's propagation.

Form::Form(std::string name) : Container(vbTwips), name_(std::move(name)) {
    ensureApplication();
    window_ = new FormWindow(this);
    window_->setObjectName(QString::fromStdString(name_));
    move(left_, top_, width_, height_);
}

Form::~Form() {
    FormWindow* w = window_;
    window_ = nullptr;
    if (w) {
        w->form = nullptr;
        w->hide();
        w->deleteLater();
    }
}

QWidget* Form::area() const { return window_; }

void Form::move(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    if (width >= 0) width_ = width;
    if (height >= 0) height_ = height;
    if (!window_) return;
    auto px = [](float twips) { return static_cast<int>(std::lround(twips / 15.0)); };
    window_->setGeometry(px(left_), px(top_), std::max(1, px(width_)), std::max(1, px(height_)));
}

void Form::setCaption(const std::string& text) {
    caption_ = text;
    if (window_) window_->setWindowTitle(QString::fromStdString(text));
    // A window that cannot be made findable still works; others just do not find it.
    findable_.setTitle(text);
}

hall::WindowHandle Form::hWnd() const { return findable_.handle(); }

hall::WindowProc Form::setWindowProc(hall::WindowProc proc) { return findable_.setWindowProc(std::move(proc)); }

void Form::setBorderless(bool v) {
    borderless_ = v;
    if (!window_) return;
    bool shown = window_->isVisible();
    window_->setWindowFlag(Qt::FramelessWindowHint, v);
    if (shown) window_->show();
}

bool Form::visible() const { return window_ && window_->isVisible(); }

void Form::show() {
    if (!window_) return;
    if (windowState_ == vbMinimized) window_->showMinimized();
    else window_->show();
}

void Form::hide() {
    if (window_) window_->hide();
}

void Form::showModal() {
    show();
    QPointer<QWidget> w = window_;
    while (w && w->isVisible()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

void Form::setWindowState(int state) {
    if (!window_) return;
    int before = windowState_;
    windowState_ = state;
    Qt::WindowStates s = window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == vbMinimized) s |= Qt::WindowMinimized;
    if (state == vbMaximized) s |= Qt::WindowMaximized;
    window_->setWindowState(s);
    // The original runs the resize handler at once, inside the caller.
    if (before != state && onResize) onResize();
}

void Form::setTopmost(bool v) {
    topmost_ = v;
    if (!window_) return;
    bool shown = window_->isVisible();
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, v);
    if (shown) window_->show();
}

void Form::setAlpha(int a) {
    alpha_ = std::clamp(a, 0, 255);
    if (window_) window_->setWindowOpacity(alpha_ / 255.0);
}

namespace {
// Moves a window with the mouse until the button is released, for window
// systems that do not move windows themselves (offscreen, no window manager).
class DragFollower : public QObject {
public:
    DragFollower(QWidget* window, QPoint grabbedAt) : window_(window), last_(grabbedAt) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint now = m->globalPosition().toPoint();
            if (window_ && now != last_) {
                window_->move(window_->pos() + (now - last_));
                last_ = now;
            }
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            qApp->removeEventFilter(this);
            deleteLater();
            if (window_) {
                // The form keeps its place in twips.
                if (auto* fw = dynamic_cast<FormWindow*>(window_.data()); fw && fw->form) {
                    Form* f = fw->form;
                    f->move(static_cast<float>(window_->x() * 15), static_cast<float>(window_->y() * 15));
                }
            }
            return false;
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPoint last_;
};
}  // namespace

void Form::startDrag() {
    if (!window_) return;
    if (window_->windowHandle() && window_->windowHandle()->startSystemMove()) return;
    new DragFollower(window_, lastPressAt);
}

void Form::paintPicture(const Bytes& picture, float destX, float destY, float destWidth, float destHeight,
                        float srcX, float srcY, float srcWidth, float srcHeight) {
    const PictureRef decoded = sharedPicture(picture);
    const QPixmap* source = &decoded->pixmap();
    if (source->isNull() || !window_) return;
    const float unit = unitsPerPixel();
    auto px = [unit](float v) { return static_cast<int>(std::lround(v / unit)); };
    const QSize need(std::max(1, px(width_ / 15.0f * unit)), std::max(1, px(height_ / 15.0f * unit)));
    if (!painting_) painting_ = std::make_shared<Painting>();
    Painting& painting = *paintingOf(painting_);
    painting.bounds = painting.bounds.expandedTo(need);
    const QRect dest(px(destX), px(destY), px(destWidth), px(destHeight));
    const QRect place = dest.normalized() & QRect(QPoint(0, 0), painting.bounds);
    if (!place.isEmpty()) {
        Piece piece{place, QPixmap(place.size()), false};
        piece.pixels.fill(Qt::transparent);
        {
            QPainter p(&piece.pixels);
            p.translate(-place.topLeft());
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawPixmap(dest, *source, QRect(px(srcX), px(srcY), px(srcWidth), px(srcHeight)));
        }
        piece.opaque = opaque(piece.pixels);
        // What an opaque piece covers whole can no longer be seen: the frame,
        // painted again at every fit to the screen, stays a handful of pieces.
        if (piece.opaque) {
            std::erase_if(painting.pieces, [&](const Piece& older) { return place.contains(older.place); });
        }
        painting.pieces.push_back(std::move(piece));
        if (painting.pieces.size() > kMostPieces) painting.pieces.assign(1, flattened(painting.pieces));
    }
    window_->update();
}

void Form::clearPainting() {
    painting_.reset();
    if (window_) window_->update();
}

uint32_t Form::point(float x, float y) const {
    const float unit = unitsPerPixel();
    const QPoint at(static_cast<int>(x / unit), static_cast<int>(y / unit));
    auto bgr = [](QColor c) {
        return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 | static_cast<uint32_t>(c.blue()) << 16;
    };
    if (const Painting* painting = paintingOf(painting_)) {
        // The pieces under the point, painted in order onto a transparent pixel.
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        pixel.fill(Qt::transparent);
        QPainter p(&pixel);
        for (const Piece& piece : painting->pieces)
            if (piece.place.contains(at)) p.drawPixmap(QPoint(0, 0), piece.pixels, QRect(at - piece.place.topLeft(), QSize(1, 1)));
        p.end();
        const QColor c = pixel.pixelColor(0, 0);
        if (c.alpha() > 0) return bgr(c);
    }
    if (picture_ && QRect(QPoint(0, 0), picture_->pixmap().size()).contains(at)) {
        const QColor c = picture_->pixmap().toImage().pixelColor(at);
        if (c.alpha() > 0) return bgr(c);
    }
    return backColor_;
}

void Form::setEnabled(bool v) {
    enabled_ = v;
    if (window_) window_->setEnabled(v);
}

void Form::activate() {
    if (!window_) return;
    window_->raise();
    window_->activateWindow();
    window_->setFocus();
}

void Form::setBackColor(uint32_t bgr) {
    backColor_ = bgr;
    if (window_) window_->update();
}

void Form::setPicture(const Bytes& data) {
    picture_ = sharedPicture(data);
    if (window_) window_->update();
}

void Form::clearPicture() {
    picture_.reset();
    if (window_) window_->update();
}

std::string Form::pictureId() const { return picture_ ? picture_->id() : std::string(); }

namespace {
// Holds an object until Qt's deferred deletion runs, which happens only when
// control is back in the event loop that asked for it, not inside a wait
// that a handler of the dying window started.
class Keeper : public QObject {
public:
    explicit Keeper(std::shared_ptr<void> o) : object(std::move(o)) {}
    std::shared_ptr<void> object;
};
}  // namespace

void destroyLater(std::shared_ptr<void> object) {
    if (!QCoreApplication::instance()) return;  // dropped with the last reference
    (new Keeper(std::move(object)))->deleteLater();
}

}  // namespace platform
