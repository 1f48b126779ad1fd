// Avatars m1 to m10 and w1 to w10: friendly cartoon portraits, each with its
// own face, hair, clothes and background so players tell seats apart.
#include <QtMath>

#include "catalogue.h"
#include "paint.h"

namespace gen {
namespace {

enum class Hair {
    Short, Spiky, SidePart, Cap, Elder, Curly, Buzz, Headband, Hat, Boy,            // men
    Long, Ponytail, Bob, Bun, Pigtails, Wavy, Pixie, FlowerClip, Braid, Beret  // women
};

struct Look {
    Hair hair;
    QColor skin, hairColour, shirt, background;
    bool glasses = false, beard = false, moustache = false, earrings = false, blush = false;
};

const QColor kSkins[] = {QColor(255, 220, 190), QColor(246, 204, 166), QColor(226, 178, 136), QColor(196, 142, 100)};
const QColor kBlack(36, 30, 28), kBrown(104, 62, 30), kDarkBrown(64, 40, 24), kGrey(170, 170, 172), kAuburn(150, 60, 30);

Look lookOf(int n) {
    switch (n) {
        case 0: return {Hair::Short, kSkins[1], kBlack, QColor(40, 110, 200), QColor(170, 214, 246)};
        case 1: return {Hair::Spiky, kSkins[0], kBrown, QColor(240, 130, 30), QColor(255, 226, 150)};
        case 2: return {Hair::SidePart, kSkins[1], kBlack, QColor(40, 150, 90), QColor(196, 236, 200), true};
        case 3: return {Hair::Cap, kSkins[2], kDarkBrown, QColor(60, 60, 70), QColor(250, 200, 190)};
        case 4: return {Hair::Elder, kSkins[1], kGrey, QColor(140, 30, 30), QColor(236, 220, 180), false, true};
        case 5: return {Hair::Curly, kSkins[3], kBlack, QColor(120, 60, 170), QColor(214, 196, 246)};
        case 6: return {Hair::Buzz, kSkins[2], kDarkBrown, QColor(230, 190, 30), QColor(180, 230, 230)};
        case 7: return {Hair::Headband, kSkins[0], kDarkBrown, QColor(20, 130, 140), QColor(246, 236, 200)};
        case 8: return {Hair::Hat, kSkins[2], kBlack, QColor(110, 80, 50), QColor(200, 220, 170), false, false, true};
        case 9: return {Hair::Boy, kSkins[0], kBrown, QColor(220, 50, 60), QColor(190, 220, 255)};
        case 10: return {Hair::Long, kSkins[0], kBlack, QColor(210, 40, 60), QColor(255, 210, 220), false, false, false, false, true};
        case 11: return {Hair::Ponytail, kSkins[1], kBrown, QColor(250, 160, 40), QColor(255, 240, 190), false, false, false, false, true};
        case 12: return {Hair::Bob, kSkins[0], kBlack, QColor(60, 90, 180), QColor(210, 220, 250), true, false, false, false, true};
        case 13: return {Hair::Bun, kSkins[1], kGrey, QColor(100, 40, 110), QColor(236, 214, 236), false, false, false, true};
        case 14: return {Hair::Pigtails, kSkins[0], kDarkBrown, QColor(240, 110, 160), QColor(255, 224, 236), false, false, false, false, true};
        case 15: return {Hair::Wavy, kSkins[2], kAuburn, QColor(30, 140, 110), QColor(200, 240, 220), false, false, false, true, true};
        case 16: return {Hair::Pixie, kSkins[1], kBlack, QColor(230, 80, 40), QColor(255, 220, 196), false, false, false, true};
        case 17: return {Hair::FlowerClip, kSkins[0], kBlack, QColor(150, 90, 200), QColor(236, 226, 255), false, false, false, false, true};
        case 18: return {Hair::Braid, kSkins[3], kDarkBrown, QColor(200, 150, 20), QColor(250, 236, 190), false, false, false, true, true};
        default: return {Hair::Beret, kSkins[1], kBrown, QColor(40, 40, 60), QColor(214, 236, 250), false, false, false, true, true};
    }
}

// Drawn in an 85 x 90 frame.
constexpr qreal kCx = 42.5, kHeadY = 42, kHeadRx = 19, kHeadRy = 22;

void fillPath(QPainter& p, const QPainterPath& path, const QColor& c) {
    p.setPen(QPen(c.darker(135), 0.8));
    p.setBrush(c);
    p.drawPath(path);
}

QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry) {
    QPainterPath e;
    e.addEllipse(QPointF(cx, cy), rx, ry);
    return e;
}

// Hair that falls behind the head and shoulders.
void hairBehind(QPainter& p, const Look& l) {
    const QColor c = l.hairColour;
    switch (l.hair) {
        case Hair::Long: {
            QPainterPath h;
            h.addRoundedRect(QRectF(kCx - 25, kHeadY - 20, 50, 56), 18, 18);
            fillPath(p, h, c);
            break;
        }
        case Hair::Wavy: {
            QPainterPath h;
            h.moveTo(kCx - 22, kHeadY - 10);
            for (int i = 0; i < 5; ++i) h.quadTo(kCx - 30 + (i % 2) * 6, kHeadY + i * 9, kCx - 24, kHeadY + 4 + i * 9);
            h.lineTo(kCx + 24, kHeadY + 40);
            for (int i = 4; i >= 0; --i) h.quadTo(kCx + 30 - (i % 2) * 6, kHeadY + i * 9, kCx + 22, kHeadY - 10 + i * 9);
            h.closeSubpath();
            fillPath(p, h, c);
            break;
        }
        case Hair::Ponytail:
            fillPath(p, ellipse(kCx + 22, kHeadY + 6, 7, 16), c);
            break;
        case Hair::Pigtails:
            fillPath(p, ellipse(kCx - 25, kHeadY + 8, 7, 13), c);
            fillPath(p, ellipse(kCx + 25, kHeadY + 8, 7, 13), c);
            p.setBrush(QColor(240, 80, 120));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(kCx - 22, kHeadY - 4), 3, 3);
            p.drawEllipse(QPointF(kCx + 22, kHeadY - 4), 3, 3);
            break;
        case Hair::Braid:
            for (int i = 0; i < 4; ++i) fillPath(p, ellipse(kCx + 20, kHeadY + 8 + i * 8, 5, 5), c);
            break;
        case Hair::Bun:
            fillPath(p, ellipse(kCx, kHeadY - 24, 9, 8), c);
            break;
        case Hair::Bob: {
            QPainterPath h;
            h.addRoundedRect(QRectF(kCx - 23, kHeadY - 22, 46, 40), 16, 16);
            fillPath(p, h, c);
            break;
        }
        default:
            break;
    }
}

// Hair and hats on top of the head.
void hairOnTop(QPainter& p, const Look& l) {
    const QColor c = l.hairColour;
    QPainterPath cap;  // the crown of the head, shared by most styles
    cap.moveTo(kCx - kHeadRx - 1, kHeadY - 2);
    cap.cubicTo(kCx - kHeadRx - 2, kHeadY - 30, kCx + kHeadRx + 2, kHeadY - 30, kCx + kHeadRx + 1, kHeadY - 2);
    switch (l.hair) {
        case Hair::Short:
        case Hair::Boy: {
            cap.quadTo(kCx + 10, kHeadY - 16, kCx - 4, kHeadY - 15);
            cap.quadTo(kCx - 14, kHeadY - 14, kCx - kHeadRx - 1, kHeadY - 2);
            fillPath(p, cap, c);
            if (l.hair == Hair::Boy) {  // a cowlick
                QPainterPath t;
                t.moveTo(kCx, kHeadY - 22);
                t.quadTo(kCx + 2, kHeadY - 32, kCx + 8, kHeadY - 30);
                t.quadTo(kCx + 3, kHeadY - 28, kCx + 3, kHeadY - 22);
                fillPath(p, t, c);
            }
            break;
        }
        case Hair::Spiky: {
            QPainterPath s;
            s.moveTo(kCx - kHeadRx - 1, kHeadY - 4);
            for (int i = 0; i <= 6; ++i) {
                const qreal x = kCx - kHeadRx + i * (2 * kHeadRx / 6.0);
                s.lineTo(x - 3, kHeadY - 20 - (i % 2 ? 4 : 10) - (i == 3 ? 2 : 0));
                s.lineTo(x + 2, kHeadY - 18);
            }
            s.lineTo(kCx + kHeadRx + 1, kHeadY - 4);
            s.quadTo(kCx, kHeadY - 18, kCx - kHeadRx - 1, kHeadY - 4);
            fillPath(p, s, c);
            break;
        }
        case Hair::SidePart: {
            cap.quadTo(kCx + 4, kHeadY - 20, kCx - 8, kHeadY - 13);
            cap.quadTo(kCx - 14, kHeadY - 10, kCx - kHeadRx - 1, kHeadY - 2);
            fillPath(p, cap, c);
            break;
        }
        case Hair::Cap: {
            QPainterPath h;
            h.moveTo(kCx - kHeadRx - 1, kHeadY - 8);
            h.cubicTo(kCx - kHeadRx, kHeadY - 34, kCx + kHeadRx, kHeadY - 34, kCx + kHeadRx + 1, kHeadY - 8);
            h.closeSubpath();
            fillPath(p, h, QColor(220, 40, 40));
            QPainterPath brim;
            brim.addRoundedRect(QRectF(kCx - 4, kHeadY - 11, 30, 6), 3, 3);
            fillPath(p, brim, QColor(190, 30, 30));
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(kCx - 4, kHeadY - 22), 4, 4);
            break;
        }
        case Hair::Elder: {
            fillPath(p, ellipse(kCx - kHeadRx + 2, kHeadY - 8, 6, 8), c);
            fillPath(p, ellipse(kCx + kHeadRx - 2, kHeadY - 8, 6, 8), c);
            break;
        }
        case Hair::Curly: {
            for (int i = 0; i < 9; ++i) {
                const qreal a = M_PI + i * M_PI / 8;
                fillPath(p, ellipse(kCx + std::cos(a) * 18, kHeadY - 8 + std::sin(a) * 18, 7, 7), c);
            }
            break;
        }
        case Hair::Buzz: {
            QPainterPath h = cap;
            h.quadTo(kCx, kHeadY - 20, kCx - kHeadRx - 1, kHeadY - 2);
            p.setOpacity(0.85);
            fillPath(p, h, c);
            p.setOpacity(1);
            break;
        }
        case Hair::Headband: {
            cap.quadTo(kCx, kHeadY - 14, kCx - kHeadRx - 1, kHeadY - 2);
            fillPath(p, cap, c);
            QPainterPath band;
            band.addRoundedRect(QRectF(kCx - kHeadRx - 1, kHeadY - 17, 2 * kHeadRx + 2, 5), 2, 2);
            fillPath(p, band, QColor(230, 40, 50));
            break;
        }
        case Hair::Hat: {
            QPainterPath brim;
            brim.addEllipse(QPointF(kCx, kHeadY - 14), 30, 6);
            fillPath(p, brim, QColor(200, 160, 70));
            QPainterPath crown;
            crown.addRoundedRect(QRectF(kCx - 15, kHeadY - 34, 30, 20), 8, 8);
            fillPath(p, crown, QColor(216, 178, 86));
            p.fillRect(QRectF(kCx - 15, kHeadY - 20, 30, 4), QColor(120, 40, 30));
            break;
        }
        case Hair::Long:
        case Hair::Wavy:
        case Hair::Bob:
        case Hair::FlowerClip:
        case Hair::Braid:
        case Hair::Ponytail:
        case Hair::Pigtails: {
            // a fringe parted to one side
            cap.quadTo(kCx + 12, kHeadY - 8, kCx + 2, kHeadY - 16);
            cap.quadTo(kCx - 10, kHeadY - 8, kCx - kHeadRx - 1, kHeadY + 4);
            fillPath(p, cap, c);
            if (l.hair == Hair::FlowerClip) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 120, 160));
                for (int i = 0; i < 5; ++i) {
                    const qreal a = i * 2 * M_PI / 5;
                    p.drawEllipse(QPointF(kCx + 14 + std::cos(a) * 3.5, kHeadY - 18 + std::sin(a) * 3.5), 2.8, 2.8);
                }
                p.setBrush(QColor(255, 220, 80));
                p.drawEllipse(QPointF(kCx + 14, kHeadY - 18), 2, 2);
            }
            break;
        }
        case Hair::Bun: {
            cap.quadTo(kCx, kHeadY - 18, kCx - kHeadRx - 1, kHeadY - 2);
            fillPath(p, cap, c);
            break;
        }
        case Hair::Pixie: {
            cap.quadTo(kCx + 6, kHeadY - 10, kCx - 6, kHeadY - 12);
            cap.quadTo(kCx - 16, kHeadY - 8, kCx - kHeadRx - 1, kHeadY + 2);
            fillPath(p, cap, c);
            break;
        }
        case Hair::Beret: {
            cap.quadTo(kCx, kHeadY - 10, kCx - kHeadRx - 1, kHeadY + 6);
            fillPath(p, cap, c);
            QPainterPath beret;
            beret.addEllipse(QPointF(kCx + 4, kHeadY - 22), 22, 9);
            fillPath(p, beret, QColor(200, 30, 50));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(160, 20, 40));
            p.drawEllipse(QPointF(kCx + 6, kHeadY - 31), 2.5, 2.5);
            break;
        }
    }
}

void face(QPainter& p, const Look& l, int n) {
    const bool woman = n >= 10;
    // eyes: friendly round eyes, some smiling closed
    const bool closed = n == 4 || n == 13 || n == 7;
    for (int s : {-1, 1}) {
        const QPointF e(kCx + s * 7.5, kHeadY + 1);
        if (closed) {
            p.setPen(QPen(QColor(40, 30, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(e.x() - 3.5, e.y() - 2, 7, 5), 20 * 16, 140 * 16);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(e, 3.6, woman ? 4.2 : 3.8);
            p.setBrush(QColor(50, 36, 30));
            p.drawEllipse(e + QPointF(0.3, 0.6), 2.4, 2.6);
            p.setBrush(Qt::white);
            p.drawEllipse(e + QPointF(1.1, -0.4), 0.9, 0.9);
            if (woman) {
                p.setPen(QPen(QColor(40, 30, 30), 1.1, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(e + QPointF(s * 3.2, -2.8), e + QPointF(s * 4.8, -4));
            }
        }
        // eyebrows
        p.setPen(QPen(l.hairColour == kGrey ? QColor(120, 120, 120) : l.hairColour.darker(120), woman ? 1.0 : 1.7,
                      Qt::SolidLine, Qt::RoundCap));
        p.drawLine(e + QPointF(-3.5, -6.5 + (s > 0 ? 0.3 : 0)), e + QPointF(3.5, -7.2));
    }
    if (l.glasses) {
        p.setPen(QPen(QColor(40, 40, 50), 1.3));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(QRectF(kCx - 13.5, kHeadY - 3.5, 11, 9), 3, 3);
        p.drawRoundedRect(QRectF(kCx + 2.5, kHeadY - 3.5, 11, 9), 3, 3);
        p.drawLine(QPointF(kCx - 2.5, kHeadY), QPointF(kCx + 2.5, kHeadY));
    }
    if (l.blush) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 120, 120, 90));
        p.drawEllipse(QPointF(kCx - 12, kHeadY + 9), 4, 2.5);
        p.drawEllipse(QPointF(kCx + 12, kHeadY + 9), 4, 2.5);
    }
    // nose
    p.setPen(QPen(l.skin.darker(130), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(kCx - 2, kHeadY + 5, 4, 4), 200 * 16, 140 * 16);
    if (l.beard) {
        QPainterPath b;
        b.moveTo(kCx - 16, kHeadY + 6);
        b.quadTo(kCx - 14, kHeadY + 28, kCx, kHeadY + 30);
        b.quadTo(kCx + 14, kHeadY + 28, kCx + 16, kHeadY + 6);
        b.quadTo(kCx, kHeadY + 18, kCx - 16, kHeadY + 6);
        fillPath(p, b, l.hairColour);
    }
    if (l.moustache || l.beard) {
        QPainterPath m;
        m.moveTo(kCx, kHeadY + 11);
        m.quadTo(kCx - 7, kHeadY + 9, kCx - 9, kHeadY + 14);
        m.quadTo(kCx - 4, kHeadY + 12, kCx, kHeadY + 13);
        m.quadTo(kCx + 4, kHeadY + 12, kCx + 9, kHeadY + 14);
        m.quadTo(kCx + 7, kHeadY + 9, kCx, kHeadY + 11);
        fillPath(p, m, l.hairColour.darker(110));
    }
    // smile
    QPainterPath mouth;
    mouth.moveTo(kCx - 6, kHeadY + 13.5);
    mouth.quadTo(kCx, kHeadY + 20, kCx + 6, kHeadY + 13.5);
    mouth.quadTo(kCx, kHeadY + 16, kCx - 6, kHeadY + 13.5);
    p.setPen(QPen(QColor(150, 50, 50), 1));
    p.setBrush(woman ? QColor(220, 70, 90) : QColor(190, 80, 80));
    p.drawPath(mouth);
    if (l.earrings) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 215, 90));
        p.drawEllipse(QPointF(kCx - kHeadRx - 0.5, kHeadY + 9), 2, 2);
        p.drawEllipse(QPointF(kCx + kHeadRx + 0.5, kHeadY + 9), 2, 2);
    }
}

void avatar(QPainter& p, int n) {
    const Look l = lookOf(n);
    const QRectF all(0, 0, p.device()->width(), p.device()->height());
    p.scale(all.width() / 85.0, all.height() / 90.0);
    const QRectF frame(0.5, 0.5, 84, 89);
    // background: a soft colour with a light behind the head
    QRadialGradient bg(QPointF(kCx, 36), 60);
    bg.setColorAt(0, l.background.lighter(115));
    bg.setColorAt(1, l.background.darker(115));
    p.setPen(QPen(l.background.darker(160), 1));
    p.setBrush(bg);
    p.drawRoundedRect(frame, 8, 8);
    QPainterPath clip;
    clip.addRoundedRect(frame, 8, 8);
    p.setClipPath(clip);

    hairBehind(p, l);
    // shoulders and neck
    QPainterPath body;
    body.addEllipse(QPointF(kCx, 98), 36, 28);
    fillPath(p, body, l.shirt);
    p.setPen(Qt::NoPen);
    p.setBrush(l.skin.darker(108));
    p.drawRect(QRectF(kCx - 6, kHeadY + 14, 12, 14));
    QPainterPath collar;
    collar.moveTo(kCx - 9, 72);
    collar.lineTo(kCx, 80);
    collar.lineTo(kCx + 9, 72);
    p.setPen(QPen(l.shirt.lighter(140), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(collar);
    // ears and head
    fillPath(p, ellipse(kCx - kHeadRx, kHeadY + 2, 3.5, 5), l.skin);
    fillPath(p, ellipse(kCx + kHeadRx, kHeadY + 2, 3.5, 5), l.skin);
    QRadialGradient skin(QPointF(kCx - 6, kHeadY - 8), 30);
    skin.setColorAt(0, l.skin.lighter(106));
    skin.setColorAt(1, l.skin.darker(106));
    p.setPen(QPen(l.skin.darker(135), 0.8));
    p.setBrush(skin);
    p.drawEllipse(QPointF(kCx, kHeadY), kHeadRx, kHeadRy);
    face(p, l, n);
    hairOnTop(p, l);
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 7, 7);
}

}  // namespace

void addAvatars(std::vector<Picture>& out) {
    for (int n = 0; n < 20; ++n) {
        const int id = n < 10 ? 191 + n : 391 + n;
        const bool big = id == 192;
        out.push_back({id, big ? 87 : 85, big ? 92 : 90, false, [n](QPainter& p) { avatar(p, n); }});
    }
}

}  // namespace gen
