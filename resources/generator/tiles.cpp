// Tile pictures: faces, backs and flowers in five banks. Every face is drawn
// upright in its own frame and turned to the side of the table it lies on, so
// one drawing serves all banks; the tile's body (ivory face over a blue back)
// is drawn per bank as a player at the bottom of the table sees it.
#include <QtMath>
#include <algorithm>
#include <array>

#include "catalogue.h"
#include "paint.h"
#include "palette.h"

namespace gen {
namespace {
using namespace palette;

struct Bank {
    QSize face, standingBack, wallBack;
    qreal edge;      // visible thickness below a lying tile
    qreal rotation;  // where the face's top points: 0 up, 90 right, 180 down, -90 left
    bool standing;
};
const Bank kBanks[5] = {
    {{50, 58}, {50, 77}, {38, 56}, 10, 0, false},   // own hand lying flat
    {{59, 46}, {33, 66}, {50, 44}, 9, 90, false},   // left seat: faces read from the left
    {{34, 37}, {34, 50}, {33, 37}, 6, 180, false},  // top seat: faces read from the top
    {{59, 46}, {34, 66}, {50, 44}, 9, -90, false},  // right seat: faces read from the right
    {{50, 77}, {50, 77}, {38, 56}, 0, 0, true},     // own hand standing
};

const char16_t kHonours[] = u"東南西北中發白";
const char16_t kNumerals[] = u"一二三四五六七八九";

QRectF canvas(QPainter& p) { return QRectF(0.5, 0.5, p.device()->width() - 1.0, p.device()->height() - 1.0); }

qreal cornerRadius(const QRectF& r) { return std::clamp(std::min(r.width(), r.height()) * 0.13, 2.5, 6.0); }

// A tile lying face up: the face on top, under it the thickness, ivory slab
// over the blue back. Returns the face.
QRectF lyingFaceUp(QPainter& p, qreal edge) {
    const QRectF all = canvas(p);
    const qreal r = cornerRadius(all);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(all, kBack, kBackDark));
    p.drawRoundedRect(all, r, r);
    const QRectF slab(all.left(), all.top(), all.width(), all.height() - edge * 0.5);
    p.setBrush(vgrad(slab.adjusted(0, slab.height() - edge, 0, 0), kFaceEdge, shade(kFaceEdge, 0.82)));
    p.drawRoundedRect(slab, r, r);
    const QRectF face(all.left(), all.top(), all.width(), all.height() - edge);
    p.setBrush(vgrad(face, kFaceTop, kFaceBottom));
    p.setPen(QPen(QColor(176, 162, 128), 0.8));
    p.drawRoundedRect(face, r, r);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all, r, r);
    return face;
}

// The own hand standing: the face towards the player, the top of the tile
// (ivory slab in front of the blue back) seen above it.
QRectF standingFace(QPainter& p) {
    const QRectF all = canvas(p);
    const qreal r = cornerRadius(all);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(all, kBackLight, kBack));
    p.drawRoundedRect(all, r, r);
    const QRectF slab = all.adjusted(0, 4, 0, 0);
    p.setBrush(kFaceEdge);
    p.drawRoundedRect(slab, r, r);
    const QRectF face = all.adjusted(0, 7, 0, 0);
    p.setBrush(vgrad(face, kFaceTop, kFaceBottom));
    p.setPen(QPen(QColor(176, 162, 128), 0.8));
    p.drawRoundedRect(face, r, r);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all, r, r);
    return face;
}

// A soft light along the top left of a face, as on polished bone.
void gloss(QPainter& p, const QRectF& face) {
    QLinearGradient g(face.topLeft(), face.bottomRight());
    g.setColorAt(0, QColor(255, 255, 255, 120));
    g.setColorAt(0.35, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    const qreal r = cornerRadius(face);
    p.drawRoundedRect(face.adjusted(1, 1, -1, -1), r - 1, r - 1);
}

// --- face contents, drawn upright into a box -------------------------------

// One character filling a box, stretched at most `stretch` times to use an
// oblong box, thickened in proportion to its size.
void glyph(QPainter& p, QChar ch, const QRectF& box, const QColor& colour, qreal weightFactor = 0.045,
           qreal stretch = 1.35) {
    const qreal aspect = box.width() / box.height();
    const qreal ax = std::clamp(aspect, 1.0, stretch);
    const qreal ay = std::clamp(1.0 / aspect, 1.0, stretch);
    const QPainterPath path = textPath(QString(ch), box, 1.0, ax, ay);
    const qreal size = std::min(box.width(), box.height());
    drawText(p, path, colour, std::max(0.35, size * weightFactor));
}

void honour(QPainter& p, const QRectF& r, int k) {
    if (k == 6) {  // 白: the white dragon, an empty blue frame
        const QRectF f = r.adjusted(r.width() * 0.14, r.height() * 0.12, -r.width() * 0.14, -r.height() * 0.12);
        const qreal t = std::max(1.0, std::min(f.width(), f.height()) * 0.09);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kBlue, t, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRoundedRect(f, t * 0.8, t * 0.8);
        if (f.width() > 16) {
            p.setPen(QPen(kBlue, t * 0.45));
            const qreal in = t * 2.2;
            p.drawRoundedRect(f.adjusted(in, in, -in, -in), t * 0.5, t * 0.5);
        }
        return;
    }
    const QColor c = k == 4 ? kRed : k == 5 ? kGreen : kInk;
    glyph(p, QChar(kHonours[k]), r.adjusted(r.width() * 0.04, r.height() * 0.05, -r.width() * 0.04, -r.height() * 0.05), c,
          0.05);
}

void characters(QPainter& p, const QRectF& r, int rank) {
    // small faces give the numeral a little more room so it stays legible
    const qreal split = r.top() + r.height() * (r.height() < 30 ? 0.44 : 0.4);
    const QRectF top(r.left() + r.width() * 0.12, r.top(), r.width() * 0.76, split - r.top() - r.height() * 0.03);
    const QRectF bottom(r.left(), split + r.height() * 0.03, r.width(), r.bottom() - split - r.height() * 0.03);
    glyph(p, QChar(kNumerals[rank - 1]), top, kInk, r.height() < 30 ? 0.08 : 0.06, 1.6);
    glyph(p, QChar(u'萬'), bottom, kRed, 0.04, 1.5);
}

// A dot: coloured ring, ivory ring, coloured heart, like the engraved circles of a real set.
void dot(QPainter& p, QPointF c, qreal r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.3);
    g.setColorAt(0, shade(colour, 1.25));
    g.setColorAt(1, shade(colour, 0.8));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    if (r >= 2.6) {
        p.setBrush(kFaceTop);
        p.drawEllipse(c, r * 0.62, r * 0.62);
        p.setBrush(colour);
        p.drawEllipse(c, r * 0.36, r * 0.36);
    } else {
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(c, r * 0.4, r * 0.4);
    }
}

void bigDot(QPainter& p, const QRectF& r) {
    const QPointF c = r.center();
    const qreal R = std::min(r.width(), r.height()) * 0.48;
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(c, R, R);
    p.setBrush(kFaceTop);
    p.drawEllipse(c, R * 0.84, R * 0.84);
    // a wreath of small petals
    p.setBrush(kBlue);
    for (int i = 0; i < 12; ++i) {
        const qreal a = i * M_PI / 6;
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * R * 0.66, R * 0.11, R * 0.11);
    }
    p.setBrush(kRed);
    p.drawEllipse(c, R * 0.45, R * 0.45);
    p.setBrush(kFaceTop);
    p.drawEllipse(c, R * 0.3, R * 0.3);
    p.setBrush(kGreen);
    p.drawEllipse(c, R * 0.17, R * 0.17);
}

struct Spot {
    qreal x, y;
    char colour;  // 'r', 'g', 'b'
};

QColor inkOf(char c) { return c == 'r' ? kRed : c == 'g' ? kGreen : kBlue; }

void dots(QPainter& p, const QRectF& r, int rank) {
    if (rank == 1) return bigDot(p, r);
    static const std::array<std::vector<Spot>, 10> kLayouts = {{
        {},
        {},
        {{.5, .25, 'g'}, {.5, .75, 'b'}},
        {{.2, .18, 'b'}, {.5, .5, 'r'}, {.8, .82, 'g'}},
        {{.27, .25, 'b'}, {.73, .25, 'g'}, {.27, .75, 'g'}, {.73, .75, 'b'}},
        {{.22, .2, 'b'}, {.78, .2, 'g'}, {.5, .5, 'r'}, {.22, .8, 'g'}, {.78, .8, 'b'}},
        {{.27, .16, 'g'}, {.73, .16, 'g'}, {.27, .54, 'r'}, {.73, .54, 'r'}, {.27, .85, 'r'}, {.73, .85, 'r'}},
        {{.2, .1, 'g'}, {.5, .2, 'g'}, {.8, .3, 'g'}, {.27, .6, 'r'}, {.73, .6, 'r'}, {.27, .88, 'r'}, {.73, .88, 'r'}},
        {{.27, .12, 'b'}, {.73, .12, 'b'}, {.27, .37, 'b'}, {.73, .37, 'b'}, {.27, .63, 'b'}, {.73, .63, 'b'},
         {.27, .88, 'b'}, {.73, .88, 'b'}},
        {{.18, .16, 'b'}, {.5, .16, 'b'}, {.82, .16, 'b'}, {.18, .5, 'r'}, {.5, .5, 'r'}, {.82, .5, 'r'},
         {.18, .84, 'g'}, {.5, .84, 'g'}, {.82, .84, 'g'}},
    }};
    static const int kCols[10] = {0, 0, 1, 3, 2, 3, 2, 3, 2, 3};
    static const int kRows[10] = {0, 0, 2, 3, 2, 3, 3, 4, 4, 3};
    const qreal cell = std::min(r.width() / kCols[rank], r.height() / kRows[rank]);
    const qreal radius = cell * (rank == 2 ? 0.44 : rank == 3 ? 0.62 : rank >= 7 && rank <= 8 ? 0.56 : 0.46);
    for (const Spot& s : kLayouts[rank])
        dot(p, QPointF(r.left() + s.x * r.width(), r.top() + s.y * r.height()), std::min(radius, cell * 0.5),
            inkOf(s.colour));
}

// One bamboo stick: a jointed green stem, turned by `angle` degrees.
void stick(QPainter& p, QPointF c, qreal length, qreal width, qreal angle, const QColor& colour) {
    p.save();
    p.translate(c);
    p.rotate(angle);
    const QRectF body(-width / 2, -length / 2, width, length);
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, shade(colour, 0.75));
    g.setColorAt(0.4, shade(colour, 1.3));
    g.setColorAt(1, shade(colour, 0.7));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(body, width * 0.45, width * 0.45);
    // joints: a dark waist and a light band at the ends and in the middle
    p.setBrush(shade(colour, 0.55));
    const qreal jh = std::max(0.6, length * 0.05);
    for (qreal y : {-length * 0.5 + jh, 0.0, length * 0.5 - jh})
        p.drawRect(QRectF(-width / 2, y - jh / 2, width, jh));
    p.restore();
}

void bird(QPainter& p, const QRectF& r) {
    // A little peacock: fanned tail, round body, crested head, on a twig.
    const qreal w = r.width(), h = r.height();
    auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * w, r.top() + y * h); };
    p.setPen(Qt::NoPen);
    // tail feathers
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(at(0.38, 0.62));
        p.rotate(120 + i * 28);
        const qreal L = std::min(w, h) * 0.55, W = L * 0.34;
        p.setBrush(i == 1 ? kBlue : kGreen);
        p.drawEllipse(QRectF(0, -W / 2, L, W));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(L * 0.78, 0), W * 0.22, W * 0.22);
        p.restore();
    }
    // body
    QRadialGradient g(at(0.5, 0.48), w * 0.4);
    g.setColorAt(0, shade(kGreen, 1.35));
    g.setColorAt(1, shade(kGreen, 0.8));
    p.setBrush(g);
    p.drawEllipse(at(0.52, 0.55), w * 0.26, h * 0.2);
    p.setBrush(kRed);
    p.drawEllipse(at(0.62, 0.58), w * 0.13, h * 0.12);
    // head, crest, eye, beak
    const QPointF head = at(0.7, 0.3);
    const qreal hr = std::min(w, h) * 0.13;
    p.setBrush(kBlue);
    p.drawEllipse(head, hr, hr);
    p.setBrush(kRed);
    for (int i = -1; i <= 1; ++i) p.drawEllipse(head + QPointF(i * hr * 0.5, -hr * 1.25), hr * 0.22, hr * 0.35);
    p.setBrush(kFaceTop);
    p.drawEllipse(head + QPointF(hr * 0.3, -hr * 0.15), hr * 0.32, hr * 0.32);
    p.setBrush(Qt::black);
    p.drawEllipse(head + QPointF(hr * 0.35, -hr * 0.15), hr * 0.16, hr * 0.16);
    QPainterPath beak;
    beak.moveTo(head + QPointF(hr * 0.8, -hr * 0.35));
    beak.lineTo(head + QPointF(hr * 1.9, hr * 0.1));
    beak.lineTo(head + QPointF(hr * 0.8, hr * 0.4));
    p.setBrush(QColor(230, 140, 20));
    p.drawPath(beak);
    // twig
    p.setPen(QPen(QColor(120, 70, 30), std::max(0.8, h * 0.035), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(0.3, 0.86), at(0.85, 0.8));
    p.setPen(QPen(QColor(120, 70, 30), std::max(0.6, h * 0.02)));
    p.drawLine(at(0.5, 0.72), at(0.48, 0.84));
    p.drawLine(at(0.6, 0.72), at(0.62, 0.83));
}

struct Stick {
    qreal x, y, len, angle;
    char colour;
};

void bamboo(QPainter& p, const QRectF& r, int rank) {
    if (rank == 1) return bird(p, r);
    static const std::array<std::vector<Stick>, 10> kLayouts = {{
        {},
        {},
        {{.5, .26, .42, 0, 'g'}, {.5, .74, .42, 0, 'b'}},
        {{.5, .26, .42, 0, 'b'}, {.27, .74, .42, 0, 'g'}, {.73, .74, .42, 0, 'g'}},
        {{.28, .26, .42, 0, 'b'}, {.72, .26, .42, 0, 'g'}, {.28, .74, .42, 0, 'g'}, {.72, .74, .42, 0, 'b'}},
        {{.18, .26, .42, 0, 'g'}, {.82, .26, .42, 0, 'b'}, {.5, .5, .42, 0, 'r'}, {.18, .74, .42, 0, 'b'},
         {.82, .74, .42, 0, 'g'}},
        {{.18, .26, .42, 0, 'g'}, {.5, .26, .42, 0, 'g'}, {.82, .26, .42, 0, 'g'}, {.18, .74, .42, 0, 'b'},
         {.5, .74, .42, 0, 'b'}, {.82, .74, .42, 0, 'b'}},
        {{.5, .15, .27, 0, 'r'}, {.18, .5, .28, 0, 'g'}, {.5, .5, .28, 0, 'b'}, {.82, .5, .28, 0, 'g'},
         {.18, .84, .28, 0, 'g'}, {.5, .84, .28, 0, 'b'}, {.82, .84, .28, 0, 'g'}},
        {{.13, .26, .42, 0, 'g'}, {.37, .26, .44, -24, 'g'}, {.63, .26, .44, 24, 'g'}, {.87, .26, .42, 0, 'g'},
         {.13, .74, .42, 0, 'b'}, {.37, .74, .44, 24, 'b'}, {.63, .74, .44, -24, 'b'}, {.87, .74, .42, 0, 'b'}},
        {{.18, .17, .29, 0, 'g'}, {.5, .17, .29, 0, 'r'}, {.82, .17, .29, 0, 'b'}, {.18, .5, .29, 0, 'g'},
         {.5, .5, .29, 0, 'r'}, {.82, .5, .29, 0, 'b'}, {.18, .83, .29, 0, 'g'}, {.5, .83, .29, 0, 'r'},
         {.82, .83, .29, 0, 'b'}},
    }};
    static const int kCols[10] = {0, 0, 1, 2, 2, 3, 3, 3, 4, 3};
    const qreal colW = r.width() / kCols[rank];
    const qreal width = std::clamp(std::min(colW * 0.55, r.height() * 0.17), 2.0, 8.0);
    for (const Stick& s : kLayouts[rank]) {
        const QColor c = s.colour == 'r' ? kRed : s.colour == 'b' ? QColor(18, 96, 110) : kGreen;
        stick(p, QPointF(r.left() + s.x * r.width(), r.top() + s.y * r.height()), s.len * r.height(), width, s.angle, c);
    }
}

// Flowers 1 to 8 (spring, summer, autumn, winter, plum, bamboo, orchid,
// chrysanthemum) each in its colour with its number in its group, as printed
// on real sets (seasons 1 to 4; plum 1, orchid 2, chrysanthemum 3, bamboo 4).
void flower(QPainter& p, const QRectF& r, int n) {
    if (n == 9) return;  // the blank tile
    static const char16_t kNames[] = u"春夏秋冬梅竹蘭菊";
    static const int kNumber[] = {1, 2, 3, 4, 1, 4, 2, 3};
    static const QColor kColours[] = {QColor(20, 140, 60),  QColor(214, 40, 40),  QColor(200, 110, 10),
                                      QColor(30, 90, 190),  QColor(220, 50, 110), QColor(16, 120, 70),
                                      QColor(130, 50, 170), QColor(210, 150, 0)};
    const QColor c = kColours[n - 1];
    // the number in the top corner, the name filling the rest
    const qreal ns = std::min(r.width(), r.height()) * 0.36;
    const QRectF numBox(r.left(), r.top(), ns * 0.8, ns);
    drawText(p, textPath(QString::number(kNumber[n - 1]), numBox, 1.0), c, std::max(0.3, ns * 0.06));
    // a small blossom in the opposite corner
    const QPointF b(r.right() - ns * 0.45, r.top() + ns * 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(shade(c, 1.4));
    for (int i = 0; i < 5; ++i) {
        const qreal a = i * 2 * M_PI / 5 - M_PI / 2;
        p.drawEllipse(b + QPointF(std::cos(a), std::sin(a)) * ns * 0.2, ns * 0.15, ns * 0.15);
    }
    p.setBrush(kGold);
    p.drawEllipse(b, ns * 0.1, ns * 0.1);
    const QRectF nameBox(r.left(), r.top() + ns * 0.85, r.width(), r.height() - ns * 0.85);
    glyph(p, QChar(kNames[n - 1]), nameBox.adjusted(0, 0, 0, -r.height() * 0.04), c, 0.035, 1.2);
}

// Draws `content` upright into the face, turned to the bank's side.
template <typename F>
void onFace(QPainter& p, const QRectF& face, qreal rotation, qreal margin, F content) {
    const bool sideways = rotation == 90 || rotation == -90;
    const QRectF inner = face.adjusted(margin, margin, -margin, -margin);
    const qreal w = sideways ? inner.height() : inner.width();
    const qreal h = sideways ? inner.width() : inner.height();
    p.save();
    p.translate(inner.center());
    p.rotate(rotation);
    content(p, QRectF(-w / 2, -h / 2, w, h));
    p.restore();
}

template <typename F>
void tileFace(QPainter& p, const Bank& bank, F content) {
    const QRectF face = bank.standing ? standingFace(p) : lyingFaceUp(p, bank.edge);
    const qreal margin = std::max(1.8, std::min(face.width(), face.height()) * 0.085);
    onFace(p, face, bank.rotation, margin, content);
    gloss(p, face);
}

// Backs. A standing tile shows its blue back with its top above; a wall tile
// lies face down: blue on top, the ivory face slab at the bottom of its edge.
void standingBack(QPainter& p, int bank) {
    const QRectF all = canvas(p);
    const qreal r = cornerRadius(all);
    p.setPen(Qt::NoPen);
    if (bank == 1 || bank == 3) {
        // a side seat's tile seen from the table's centre: the back with
        // the ivory face slab towards its owner
        const bool left = bank == 1;
        p.setBrush(kFaceEdge);
        p.drawRoundedRect(all, r, r);
        const QRectF back = left ? all.adjusted(6, 0, 0, 0) : all.adjusted(0, 0, -6, 0);
        QLinearGradient g(back.topLeft(), back.topRight());
        g.setColorAt(0, left ? kBackDark : kBackLight);
        g.setColorAt(1, left ? kBackLight : kBackDark);
        p.setBrush(g);
        p.drawRoundedRect(back, r, r);
        p.setBrush(QColor(255, 255, 255, 50));
        p.drawRoundedRect(QRectF(back.left() + 2, back.top() + 1.5, back.width() - 4, 6), 2, 2);
    } else {
        // the own or the top seat's tile: the back, with the top of the tile above it
        p.setBrush(kFaceEdge);
        p.drawRoundedRect(all, r, r);
        const QRectF top = all.adjusted(0, 2.5, 0, 0);
        p.setBrush(kBackLight);
        p.drawRoundedRect(top, r, r);
        const QRectF back = all.adjusted(0, bank == 2 ? 6 : 7, 0, 0);
        p.setBrush(vgrad(back, kBack, kBackDark));
        p.drawRoundedRect(back, r, r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 45), 1));
        const qreal in = std::max(2.5, back.width() * 0.12);
        p.drawRoundedRect(back.adjusted(in, in, -in, -in), r * 0.6, r * 0.6);
    }
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all, r, r);
}

void wallBack(QPainter& p, qreal edge) {
    const QRectF all = canvas(p);
    const qreal r = cornerRadius(all);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(all, kFaceTop, kFaceEdge));
    p.drawRoundedRect(all, r, r);
    const QRectF slab(all.left(), all.top(), all.width(), all.height() - edge * 0.45);
    p.setBrush(kBackDark);
    p.drawRoundedRect(slab, r, r);
    const QRectF top(all.left(), all.top(), all.width(), all.height() - edge);
    QLinearGradient g(top.topLeft(), top.bottomRight());
    g.setColorAt(0, kBackLight);
    g.setColorAt(1, kBack);
    p.setBrush(g);
    p.setPen(QPen(shade(kBackDark, 0.8), 0.8));
    p.drawRoundedRect(top, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 55));
    p.drawRoundedRect(QRectF(top.left() + 2, top.top() + 1.5, top.width() - 4, top.height() * 0.3), r * 0.6, r * 0.6);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all, r, r);
}

}  // namespace

void addTiles(std::vector<Picture>& out) {
    for (int b = 0; b < 5; ++b) {
        const Bank& bank = kBanks[b];
        for (int k = 0; k < 36; ++k) {
            const int id = 201 + 36 * b + k;
            if (k == 7) {
                out.push_back({id, bank.standingBack.width(), bank.standingBack.height(), false,
                               [b](QPainter& p) { standingBack(p, b); }});
            } else if (k == 8) {
                const qreal edge = b == 2 ? 7 : b == 1 || b == 3 ? 8 : 9;
                out.push_back({id, bank.wallBack.width(), bank.wallBack.height(), false,
                               [edge](QPainter& p) { wallBack(p, edge); }});
            } else {
                out.push_back({id, bank.face.width(), bank.face.height(), false, [bank, k](QPainter& p) {
                                   tileFace(p, bank, [k](QPainter& q, const QRectF& r) {
                                       if (k < 7)
                                           honour(q, r, k);
                                       else if (k < 18)
                                           bamboo(q, r, k - 8);
                                       else if (k < 27)
                                           characters(q, r, k - 17);
                                       else
                                           dots(q, r, k - 26);
                                   });
                               }});
            }
        }
        for (int n = 1; n <= 9; ++n) {
            out.push_back({501 + 9 * b + n - 1, bank.face.width(), bank.face.height(), false, [bank, n](QPainter& p) {
                               tileFace(p, bank, [n](QPainter& q, const QRectF& r) { flower(q, r, n); });
                           }});
        }
    }
}

}  // namespace gen
