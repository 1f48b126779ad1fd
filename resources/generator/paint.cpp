#include "paint.h"

#include <QFontMetricsF>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>

namespace gen {

namespace {
const char* const kFamily = "WenQuanYi Micro Hei";
constexpr qreal kRefSize = 200.0;  // outlines are built at this size, then scaled

struct Reference {
    QRectF em;      // ink box of a full-width character at kRefSize
    qreal advance;  // advance of one full-width character
};

const Reference& reference() {
    static const Reference ref = [] {
        QFont f = font(kRefSize);
        QPainterPath p;
        p.addText(0, 0, f, QString::fromUtf8("国"));
        QFontMetricsF fm(f);
        return Reference{p.boundingRect(), fm.horizontalAdvance(QString::fromUtf8("国"))};
    }();
    return ref;
}
}  // namespace

QFont font(qreal pixelSize) {
    QFont f(QString::fromLatin1(kFamily));
    f.setPixelSize(std::max(1, static_cast<int>(pixelSize + 0.5)));
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QPainterPath textPath(const QString& text, const QRectF& box, qreal fill, qreal ax, qreal ay) {
    const Reference& ref = reference();
    QFont f = font(kRefSize);
    QPainterPath path;
    QFontMetricsF fm(f);
    // Lay the characters out one by one so that Latin digits and CJK
    // characters share one grid: each takes its own advance.
    qreal x = 0;
    for (const QChar ch : text) {
        path.addText(x, 0, f, QString(ch));
        x += fm.horizontalAdvance(QString(ch));
    }
    // The ink box of the line: the reference em height and the whole width.
    QRectF ink = path.boundingRect();
    QRectF em(ink.left(), ref.em.top(), ink.width(), ref.em.height());
    if (text.size() == 1 && text[0].unicode() >= 0x2E80) em = QRectF(ref.em.left(), ref.em.top(), ref.em.width(), ref.em.height());
    if (em.width() <= 0 || em.height() <= 0) return QPainterPath();
    qreal s = std::min(box.width() / (em.width() * ax), box.height() / (em.height() * ay)) * fill;
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(s * ax, s * ay);
    t.translate(-em.center().x(), -em.center().y());
    return t.map(path);
}

void drawText(QPainter& p, const QPainterPath& path, const QColor& fill, qreal weight, const QColor& outline,
              qreal outlineWidth) {
    p.save();
    if (outline.isValid() && outlineWidth > 0) {
        p.setPen(QPen(outline, weight + 2 * outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(outline);
        p.drawPath(path);
    }
    if (weight > 0)
        p.setPen(QPen(fill, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QLinearGradient vgrad(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

void buttonBody(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom, const QColor& rim,
                qreal rimWidth, bool gloss) {
    p.save();
    QRectF body = r.adjusted(rimWidth / 2, rimWidth / 2, -rimWidth / 2, -rimWidth / 2);
    p.setPen(QPen(rim, rimWidth));
    p.setBrush(vgrad(body, top, bottom));
    p.drawRoundedRect(body, radius, radius);
    if (gloss) {
        QRectF g = body.adjusted(rimWidth + 1, rimWidth + 0.5, -rimWidth - 1, -body.height() * 0.5);
        QLinearGradient lg(g.topLeft(), g.bottomLeft());
        lg.setColorAt(0, QColor(255, 255, 255, 110));
        lg.setColorAt(1, QColor(255, 255, 255, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(lg);
        p.drawRoundedRect(g, std::max<qreal>(0, radius - 1.5), std::max<qreal>(0, radius - 1.5));
    }
    p.restore();
}

QColor shade(const QColor& c, double factor) {
    auto f = [&](int v) {
        double r = factor >= 1 ? v + (255 - v) * (factor - 1) : v * factor;
        return std::clamp(static_cast<int>(r + 0.5), 0, 255);
    };
    return QColor(f(c.red()), f(c.green()), f(c.blue()), c.alpha());
}

}  // namespace gen
