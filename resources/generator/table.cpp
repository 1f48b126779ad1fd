// Table pictures: dice, compass, claim banners, speech bubbles, the video
// pane icons and the backgrounds of the pop-out video windows.
#include <QtMath>
#include <algorithm>

#include "catalogue.h"
#include "paint.h"
#include "palette.h"

namespace gen {
namespace {
using namespace palette;

void add(std::vector<Picture>& out, int id, int w, int h, std::function<void(QPainter&)> draw, bool jpeg = false) {
    out.push_back({id, w, h, jpeg, std::move(draw)});
}

QRectF canvas(QPainter& p) { return QRectF(0, 0, p.device()->width(), p.device()->height()); }

// --- dice -------------------------------------------------------------------

// Pips of a die face in a square: 1 and 4 red as on Chinese dice.
void pips(QPainter& p, const QRectF& f, int value) {
    static const qreal kPos[7][6][2] = {
        {},
        {{.5, .5}},
        {{.27, .27}, {.73, .73}},
        {{.25, .25}, {.5, .5}, {.75, .75}},
        {{.28, .28}, {.72, .28}, {.28, .72}, {.72, .72}},
        {{.25, .25}, {.75, .25}, {.5, .5}, {.25, .75}, {.75, .75}},
        {{.3, .22}, {.7, .22}, {.3, .5}, {.7, .5}, {.3, .78}, {.7, .78}},
    };
    const bool red = value == 1 || value == 4;
    const qreal r = f.width() * (value == 1 ? 0.17 : 0.085);
    for (int i = 0; i < value; ++i) {
        const QPointF c(f.left() + kPos[value][i][0] * f.width(), f.top() + kPos[value][i][1] * f.height());
        QRadialGradient g(c + QPointF(r * 0.3, r * 0.3), r * 1.2);
        const QColor ink = red ? QColor(210, 20, 30) : QColor(24, 24, 40);
        g.setColorAt(0, shade(ink, 0.6));
        g.setColorAt(1, shade(ink, 1.3));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

// A resting die seen from the front and a little from above.
void dieFace(QPainter& p, int value) {
    const QRectF all = canvas(p);
    const qreal w = all.width(), h = all.height();
    const qreal topH = h - w + 2;  // the top face shows above a square front
    QPainterPath top;
    top.moveTo(w * 0.14, 1);
    top.lineTo(w * 0.86, 1);
    top.lineTo(w - 1.5, topH + 3);
    top.lineTo(1.5, topH + 3);
    top.closeSubpath();
    p.setPen(QPen(QColor(120, 110, 100), 1));
    p.setBrush(vgrad(QRectF(0, 0, w, topH), QColor(250, 250, 246), QColor(222, 218, 208)));
    p.drawPath(top);
    const QRectF front(1.5, topH, w - 3, h - topH - 1.5);
    p.setBrush(vgrad(front, QColor(255, 255, 252), QColor(226, 222, 212)));
    p.drawRoundedRect(front, 7, 7);
    pips(p, front.adjusted(2, 2, -2, -2), value);
}

// A die in mid-air: turned, one side showing, with a trail of motion.
void tumblingDie(QPainter& p, int i) {
    const QRectF all = canvas(p);
    const qreal angle = 17 + i * 37 % 70 - 35;
    const qreal s = std::min(all.width(), all.height()) * 0.7;
    // motion trail
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 3; ++k) {
        const qreal y = all.height() * (0.3 + 0.2 * k);
        p.drawArc(QRectF(1, y - 8, all.width() * 0.6, 16), (150 + i * 7) * 16, 50 * 16);
    }
    p.save();
    p.translate(all.center() + QPointF(all.width() * 0.08, 0));
    p.rotate(angle);
    const QRectF front(-s / 2, -s / 2, s, s);
    const qreal d = s * 0.22;
    QPainterPath side;  // the side face, to the right and below
    side.moveTo(front.topRight() + QPointF(-3, 3));
    side.lineTo(front.topRight() + QPointF(d - 3, d * 0.6));
    side.lineTo(front.bottomRight() + QPointF(d - 3, d * 0.6 - 3));
    side.lineTo(front.bottomRight() + QPointF(-3, 0));
    side.closeSubpath();
    p.setPen(QPen(QColor(120, 110, 100), 1));
    p.setBrush(QColor(205, 200, 190));
    p.drawPath(side);
    p.setBrush(vgrad(front, QColor(255, 255, 252), QColor(224, 220, 210)));
    p.drawRoundedRect(front, s * 0.16, s * 0.16);
    pips(p, front.adjusted(1.5, 1.5, -1.5, -1.5), i % 6 + 1);
    p.restore();
}

// --- compass ----------------------------------------------------------------

// The compass of the own seat index o (0 North, 1 West, 2 South, 3 East): the
// own wind at the bottom, the seat before it in index order on the left, the
// seat after it on the right, the one across at the top.
void compass(QPainter& p, int own) {
    const QRectF all = canvas(p);
    const QPointF c = all.center();
    const qreal R = all.width() / 2 - 1;
    static const char16_t kWinds[] = u"北西南东";
    // bronze rim and dark face
    QRadialGradient rim(c - QPointF(R * 0.3, R * 0.3), R * 1.5);
    rim.setColorAt(0, kGold);
    rim.setColorAt(1, kGoldDark);
    p.setPen(QPen(QColor(80, 50, 10), 1));
    p.setBrush(rim);
    p.drawEllipse(c, R, R);
    QRadialGradient face(c, R);
    face.setColorAt(0, QColor(60, 40, 24));
    face.setColorAt(1, QColor(24, 14, 8));
    p.setBrush(face);
    p.drawEllipse(c, R * 0.86, R * 0.86);
    // the needle: a four-pointed star, the point to the own seat in red
    for (int k = 0; k < 4; ++k) {
        p.save();
        p.translate(c);
        p.rotate(90 * k);
        QPainterPath ray;
        ray.moveTo(0, R * 0.5);
        ray.lineTo(R * 0.1, 0);
        ray.lineTo(-R * 0.1, 0);
        ray.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(k == 0 ? QColor(220, 40, 30) : QColor(200, 180, 130));
        p.drawPath(ray);
        p.restore();
    }
    p.setBrush(kGold);
    p.drawEllipse(c, R * 0.08, R * 0.08);
    // winds: bottom own, left own - 1, top own + 2, right own + 1
    const int seatAt[4] = {own, (own + 3) % 4, (own + 2) % 4, (own + 1) % 4};
    const QPointF at[4] = {c + QPointF(0, R * 0.62), c + QPointF(-R * 0.62, 0), c + QPointF(0, -R * 0.62),
                           c + QPointF(R * 0.62, 0)};
    const qreal g = R * 0.3;
    for (int side = 0; side < 4; ++side) {
        const QRectF box(at[side] - QPointF(g, g), QSizeF(2 * g, 2 * g));
        if (side == 0) {
            p.setPen(QPen(kGold, 1));
            p.setBrush(QColor(200, 30, 24));
            p.drawEllipse(box.adjusted(-1, -1, 1, 1));
        }
        drawText(p, textPath(QString(QChar(kWinds[seatAt[side]])), box.adjusted(2, 2, -2, -2)),
                 side == 0 ? QColor(255, 236, 160) : kCream, 0.6);
    }
}

// --- banners and bubbles ------------------------------------------------------

// A claim word: big calligraphic letters with a gold outline, on nothing.
void banner(QPainter& p, const QString& text, const QColor& colour) {
    const QRectF box = canvas(p).adjusted(3, 2, -3, -2);
    const QPainterPath path = textPath(text, box, 1.0, 1.0, 1.0);
    p.save();
    p.translate(1.5, 1.5);
    drawText(p, path, QColor(0, 0, 0, 110), 3.5);
    p.restore();
    drawText(p, path, colour, 1.0, kGold, 1.6);
}

// A speech bubble whose tail points to the speaker: side 1 left, 2 up (the
// top seat's avatar above it, to the left), 3 right.
void bubble(QPainter& p, int side, const QString& text, const QColor& ink) {
    const QRectF all = canvas(p);
    QRectF body = all.adjusted(3, 3, -3, -3);
    QPainterPath tail;
    switch (side) {
        case 1:
            body.setLeft(18);
            tail.moveTo(30, 60);
            tail.lineTo(2, 92);
            tail.lineTo(44, 74);
            break;
        case 2:
            body.setTop(20);
            tail.moveTo(30, 34);
            tail.lineTo(10, 2);
            tail.lineTo(52, 28);
            break;
        default:
            body.setRight(all.width() - 18);
            tail.moveTo(all.width() - 30, 60);
            tail.lineTo(all.width() - 2, 92);
            tail.lineTo(all.width() - 44, 74);
            break;
    }
    tail.closeSubpath();
    QPainterPath shape;
    shape.addEllipse(body);
    shape = shape.united(tail).simplified();
    p.setPen(QPen(QColor(140, 100, 40), 2));
    p.setBrush(vgrad(body, QColor(255, 255, 250), QColor(255, 238, 196)));
    p.drawPath(shape);
    const QRectF textBox = QRectF(body.center().x() - body.width() * 0.34, body.center().y() - body.height() * 0.26,
                                  body.width() * 0.68, body.height() * 0.52);
    drawText(p, textPath(text, textBox), ink, 1.4, QColor(255, 230, 140), 1.2);
}

// --- video pane icons -----------------------------------------------------------

// The icon glyphs, drawn in a 16 x 14 box: light at rest, gold under the mouse.
enum class Icon { Close, Zoom, Snapshot, Music, Friend, Album, Enlarge, Shrink };

void icon(QPainter& p, Icon kind, bool hover) {
    const QRectF all = canvas(p);
    p.setPen(QPen(hover ? QColor(255, 210, 80) : QColor(110, 120, 130), 1));
    p.setBrush(vgrad(all, hover ? QColor(120, 70, 10) : QColor(70, 78, 88), hover ? QColor(70, 36, 4) : QColor(30, 34, 40)));
    p.drawRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const QColor ink = hover ? QColor(255, 220, 110) : QColor(236, 240, 244);
    const qreal w = all.width(), h = all.height();
    const QPointF c = all.center();
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
        case Icon::Close:
            p.drawLine(QPointF(w * 0.3, h * 0.28), QPointF(w * 0.7, h * 0.72));
            p.drawLine(QPointF(w * 0.7, h * 0.28), QPointF(w * 0.3, h * 0.72));
            break;
        case Icon::Zoom:
            p.drawEllipse(QPointF(w * 0.43, h * 0.43), w * 0.2, w * 0.2);
            p.drawLine(QPointF(w * 0.57, h * 0.6), QPointF(w * 0.78, h * 0.82));
            p.setPen(QPen(ink, 1));
            p.drawLine(QPointF(w * 0.33, h * 0.43), QPointF(w * 0.53, h * 0.43));
            p.drawLine(QPointF(w * 0.43, h * 0.3), QPointF(w * 0.43, h * 0.56));
            break;
        case Icon::Snapshot:
            p.setBrush(ink);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(w * 0.18, h * 0.32, w * 0.64, h * 0.48), 1.5, 1.5);
            p.drawRect(QRectF(w * 0.38, h * 0.22, w * 0.24, h * 0.14));
            p.setBrush(hover ? QColor(90, 50, 6) : QColor(44, 50, 58));
            p.drawEllipse(QPointF(c.x(), h * 0.56), w * 0.15, w * 0.15);
            break;
        case Icon::Music:
            p.setBrush(ink);
            p.drawLine(QPointF(w * 0.42, h * 0.72), QPointF(w * 0.42, h * 0.22));
            p.drawLine(QPointF(w * 0.42, h * 0.22), QPointF(w * 0.72, h * 0.16));
            p.drawLine(QPointF(w * 0.72, h * 0.16), QPointF(w * 0.72, h * 0.62));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(w * 0.34, h * 0.74), w * 0.1, h * 0.1);
            p.drawEllipse(QPointF(w * 0.64, h * 0.64), w * 0.1, h * 0.1);
            break;
        case Icon::Friend:
            p.setBrush(ink);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(w * 0.4, h * 0.36), w * 0.13, w * 0.13);
            p.drawChord(QRectF(w * 0.16, h * 0.55, w * 0.48, h * 0.5), 0, 180 * 16);
            p.setPen(QPen(ink, 1.3));
            p.drawLine(QPointF(w * 0.72, h * 0.3), QPointF(w * 0.72, h * 0.62));
            p.drawLine(QPointF(w * 0.58, h * 0.46), QPointF(w * 0.86, h * 0.46));
            break;
        case Icon::Album:
            p.drawRect(QRectF(w * 0.2, h * 0.22, w * 0.6, h * 0.56));
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            {
                QPainterPath hill;
                hill.moveTo(w * 0.22, h * 0.76);
                hill.lineTo(w * 0.42, h * 0.46);
                hill.lineTo(w * 0.56, h * 0.62);
                hill.lineTo(w * 0.66, h * 0.52);
                hill.lineTo(w * 0.78, h * 0.76);
                hill.closeSubpath();
                p.drawPath(hill);
            }
            p.drawEllipse(QPointF(w * 0.64, h * 0.36), 1.2, 1.2);
            break;
        case Icon::Enlarge:
            p.drawRect(QRectF(w * 0.24, h * 0.26, w * 0.52, h * 0.48));
            p.drawLine(QPointF(w * 0.24, h * 0.34), QPointF(w * 0.76, h * 0.34));
            break;
        case Icon::Shrink:
            p.drawLine(QPointF(w * 0.26, h * 0.68), QPointF(w * 0.74, h * 0.68));
            break;
    }
}

// --- pop-out video window background -------------------------------------------

void videoBackground(QPainter& p) {
    const QRectF all = canvas(p);
    p.fillRect(all, vgrad(all, QColor(44, 58, 74), QColor(14, 20, 28)));
    // a soft light in the middle, where the picture will be
    QRadialGradient g(all.center(), all.width() * 0.6);
    g.setColorAt(0, QColor(90, 120, 150, 90));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(all, g);
    // a thin gold frame and a faint camera in the centre
    const qreal m = std::max(3.0, all.width() * 0.02);
    p.setPen(QPen(QColor(200, 160, 70, 200), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all.adjusted(m, m, -m, -m), 4, 4);
    const qreal s = std::min(all.width(), all.height()) * 0.28;
    const QPointF c = all.center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(c.x() - s * 0.7, c.y() - s * 0.4, s * 1.1, s * 0.8), s * 0.12, s * 0.12);
    QPainterPath lens;
    lens.moveTo(c.x() + s * 0.45, c.y() - s * 0.1);
    lens.lineTo(c.x() + s * 0.75, c.y() - s * 0.35);
    lens.lineTo(c.x() + s * 0.75, c.y() + s * 0.35);
    lens.lineTo(c.x() + s * 0.45, c.y() + s * 0.1);
    lens.closeSubpath();
    p.drawPath(lens);
}

}  // namespace

void addTable(std::vector<Picture>& out) {
    for (int o = 0; o < 4; ++o) add(out, 126 + o, 77, 77, [o](QPainter& p) { compass(p, o); });
    for (int v = 1; v <= 6; ++v) add(out, 160 + v, 50, 56, [v](QPainter& p) { dieFace(p, v); });
    // The tumbling dice, each caught at another angle, hence another size.
    const int tumble[10][2] = {{52, 50}, {48, 54}, {56, 46}, {45, 52}, {58, 48},
                               {50, 44}, {54, 56}, {47, 50}, {55, 53}, {49, 47}};
    for (int i = 0; i < 10; ++i) add(out, 167 + i, tumble[i][0], tumble[i][1], [i](QPainter& p) { tumblingDie(p, i); });

    // Claim banners: chow, pung, kong, concealed kong, the red dragon's kong,
    // the wild tile's kong, a one-tile kong, win.
    const QColor red(214, 28, 24), blue(24, 80, 180), green(14, 130, 60), purple(120, 40, 160);
    add(out, 183, 56, 56, [=](QPainter& p) { banner(p, QStringLiteral("吃"), green); });
    add(out, 184, 56, 56, [=](QPainter& p) { banner(p, QStringLiteral("碰"), blue); });
    add(out, 185, 58, 58, [=](QPainter& p) { banner(p, QStringLiteral("杠"), purple); });
    add(out, 186, 78, 38, [=](QPainter& p) { banner(p, QStringLiteral("暗杠"), purple); });
    add(out, 187, 84, 27, [=](QPainter& p) { banner(p, QStringLiteral("红中杠"), red); });
    add(out, 188, 83, 27, [=](QPainter& p) { banner(p, QStringLiteral("财神杠"), red); });
    add(out, 189, 78, 38, [=](QPainter& p) { banner(p, QStringLiteral("补杠"), purple); });
    add(out, 190, 43, 32, [=](QPainter& p) { banner(p, QStringLiteral("胡"), red); });

    // Speech bubbles for the left, top and right seats: chow, kong, win,
    // pung, bet as the dealer, bet against the dealer, flower replaced.
    const struct {
        int first;
        const char* text;
        QColor ink;
    } bubbles[] = {{429, "吃", green}, {435, "杠", purple}, {438, "胡", red}, {441, "碰", blue},
                   {444, "蹲庄", red},  {447, "拉庄", red}, {453, "补花", green}};
    for (const auto& b : bubbles)
        for (int side = 1; side <= 3; ++side) {
            const QString text = QString::fromUtf8(b.text);
            const QColor ink = b.ink;
            add(out, b.first + side - 1, 131, 102, [side, text, ink](QPainter& p) { bubble(p, side, text, ink); });
        }

    // Video pane icons: at rest 850-853 (close, zoom, snapshot, music), under
    // the mouse 854-857, add friend 858/859, the pop-out window's close,
    // enlarge and shrink 860-862, album 863/864.
    const Icon four[4] = {Icon::Close, Icon::Zoom, Icon::Snapshot, Icon::Music};
    for (int k = 0; k < 4; ++k) {
        const Icon kind = four[k];
        add(out, 850 + k, 16, 14, [kind](QPainter& p) { icon(p, kind, false); });
        add(out, 854 + k, 16, 14, [kind](QPainter& p) { icon(p, kind, true); });
    }
    add(out, 858, 16, 14, [](QPainter& p) { icon(p, Icon::Friend, false); });
    add(out, 859, 16, 14, [](QPainter& p) { icon(p, Icon::Friend, true); });
    add(out, 860, 17, 16, [](QPainter& p) { icon(p, Icon::Close, false); });
    add(out, 861, 17, 16, [](QPainter& p) { icon(p, Icon::Enlarge, false); });
    add(out, 862, 17, 16, [](QPainter& p) { icon(p, Icon::Shrink, false); });
    add(out, 863, 16, 14, [](QPainter& p) { icon(p, Icon::Album, false); });
    add(out, 864, 16, 14, [](QPainter& p) { icon(p, Icon::Album, true); });

    // Pop-out video backgrounds (JPEG): small, normal, large for each layout.
    const int sizes[6][2] = {{175, 138}, {276, 215}, {434, 341}, {137, 108}, {216, 168}, {339, 266}};
    for (int i = 0; i < 6; ++i) add(out, 870 + i, sizes[i][0], sizes[i][1], videoBackground, true);
}

}  // namespace gen
