#pragma once
// Drawing helpers shared by every picture of the generator: the one font,
// text turned into outlines fitted to a box, gradients, glossy button bodies
// and shades. Everything is drawn with anti-aliasing on a QPainter.
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace gen {

// The only font of the set (Chinese glyphs and Latin digits alike).
QFont font(qreal pixelSize);

// The outline of a line of text, scaled so that a full CJK em box of every
// character fits `box` (times `fill`) and centred in it. `ax` and `ay`
// stretch the result horizontally and vertically after fitting.
QPainterPath textPath(const QString& text, const QRectF& box, qreal fill = 1.0, qreal ax = 1.0, qreal ay = 1.0);

// Fills a text path and thickens it by `weight` pixels (a stroke in the fill
// colour), with an optional outline drawn under it.
void drawText(QPainter& p, const QPainterPath& path, const QColor& fill, qreal weight = 0.0,
              const QColor& outline = QColor(), qreal outlineWidth = 0.0);

// A vertical gradient between two colours over a rectangle.
QLinearGradient vgrad(const QRectF& r, const QColor& top, const QColor& bottom);

// A glossy rounded button body (gradient, rim, highlight).
void buttonBody(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom,
                const QColor& rim, qreal rimWidth = 1.0, bool gloss = true);

// Lighter or darker shades of a colour (factor > 1 lighter).
QColor shade(const QColor& c, double factor);

}  // namespace gen
