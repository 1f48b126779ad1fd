// Pictures that the window definitions carry themselves: table surfaces,
// the window skin and title buttons, panels and marks on the table, the
// video pane frames and strips, dialog and board backgrounds.
#include <QtMath>

#include "button.h"
#include "catalogue.h"
#include "paint.h"
#include "palette.h"
#include "resources/design_pictures.h"

namespace gen {
namespace {
using namespace palette;
using namespace resources;

void add(std::vector<Picture>& out, int id, int w, int h, std::function<void(QPainter&)> draw, bool jpeg = false) {
    out.push_back({id, w, h, jpeg, std::move(draw)});
}

QRectF canvas(QPainter& p) { return QRectF(0, 0, p.device()->width(), p.device()->height()); }

// --- the table ----------------------------------------------------------------

// Green baize lit from above, darker towards the edges, with a faint woven
// lattice and a lighter square where the walls are built.
void tableSurface(QPainter& p) {
    const QRectF all = canvas(p);
    const qreal s = all.width() / 1024.0;
    QRadialGradient light(all.center() + QPointF(0, -20 * s), all.width() * 0.62);
    light.setColorAt(0, kFeltCentre);
    light.setColorAt(0.7, shade(kFeltCentre, 0.72));
    light.setColorAt(1, kFeltEdge);
    p.fillRect(all, light);
    p.setPen(QPen(QColor(255, 255, 255, 9), 1));
    for (qreal d = -all.height(); d < all.width(); d += 6 * s) {
        p.drawLine(QPointF(d, 0), QPointF(d + all.height(), all.height()));
        p.drawLine(QPointF(d + all.height(), 0), QPointF(d, all.height()));
    }
    // the playing square and a faint emblem in its middle
    const QRectF square(150 * s, 120 * s, 720 * s, 500 * s);
    p.setPen(QPen(QColor(255, 230, 160, 40), 2 * s));
    p.setBrush(QColor(255, 255, 255, 10));
    p.drawRoundedRect(square, 24 * s, 24 * s);
    p.setPen(QPen(QColor(255, 230, 160, 22), 1 * s));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(square.adjusted(8 * s, 8 * s, -8 * s, -8 * s), 18 * s, 18 * s);
    const QPointF c = square.center();
    p.setPen(QPen(QColor(255, 230, 160, 30), 3 * s));
    p.drawEllipse(c, 70 * s, 70 * s);
    drawText(p, textPath(QStringLiteral("麻将"), QRectF(c.x() - 52 * s, c.y() - 26 * s, 104 * s, 52 * s)),
             QColor(255, 230, 160, 34));
    // the dark band at the bottom where the own seat's controls sit
    QLinearGradient band(QPointF(0, all.height() - 90 * s), QPointF(0, all.height()));
    band.setColorAt(0, QColor(0, 0, 0, 0));
    band.setColorAt(1, QColor(0, 0, 0, 70));
    p.fillRect(QRectF(0, all.height() - 90 * s, all.width(), 90 * s), band);
}

// The wild-tile panel: a lacquered plaque with its title; the large face of
// the wild tile is laid over it at (20, 59).
void wildTilePanel(QPainter& p) {
    const QRectF all = canvas(p).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(kGold, 1.5));
    p.setBrush(vgrad(all, QColor(150, 30, 24), QColor(80, 12, 8)));
    p.drawRoundedRect(all, 8, 8);
    p.setPen(QPen(QColor(255, 220, 140, 120), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all.adjusted(3, 3, -3, -3), 6, 6);
    drawText(p, textPath(QStringLiteral("财神"), QRectF(14, 6, 48, 22)), kGold, 0.6, QColor(60, 10, 4), 1);
    // the bed the tile lies in
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(QRectF(17, 56, 42, 46), 5, 5);
}

void marker(QPainter& p) {
    const QRectF all = canvas(p);
    const QPointF c = all.center();
    const qreal r = std::min(all.width(), all.height()) / 2 - 2;
    p.setPen(QPen(kGold, 2.5));
    p.setBrush(QColor(255, 220, 120, 40));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(255, 240, 190, 160), 1));
    p.drawEllipse(c, r - 4, r - 4);
}

// The compass of the window definition: the rose without winds.
void compassRose(QPainter& p) {
    const QRectF all = canvas(p);
    const QPointF c = all.center();
    const qreal R = std::min(all.width(), all.height()) / 2 - 1;
    QRadialGradient rim(c - QPointF(R * 0.3, R * 0.3), R * 1.5);
    rim.setColorAt(0, kGold);
    rim.setColorAt(1, kGoldDark);
    p.setPen(QPen(QColor(80, 50, 10), 1));
    p.setBrush(rim);
    p.drawEllipse(c, R, R);
    p.setBrush(QColor(40, 26, 14));
    p.drawEllipse(c, R * 0.86, R * 0.86);
    for (int k = 0; k < 8; ++k) {
        p.save();
        p.translate(c);
        p.rotate(45 * k);
        QPainterPath ray;
        ray.moveTo(0, -R * (k % 2 ? 0.5 : 0.78));
        ray.lineTo(R * 0.09, 0);
        ray.lineTo(-R * 0.09, 0);
        ray.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(k == 0 ? QColor(220, 40, 30) : QColor(210, 190, 140));
        p.drawPath(ray);
        p.restore();
    }
}

// The turn countdown: an hourglass at the left; the figure is written at (48, 5).
void countdown(QPainter& p) {
    const QRectF all = canvas(p).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(kGold, 1.2));
    p.setBrush(vgrad(all, QColor(60, 40, 24, 230), QColor(24, 14, 8, 230)));
    p.drawRoundedRect(all, 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(QRectF(42, 4, 35, 30), 6, 6);
    // hourglass
    const QRectF g(12, 6, 20, 26);
    p.setPen(QPen(kGold, 1.6));
    p.drawLine(g.topLeft(), g.topRight());
    p.drawLine(g.bottomLeft(), g.bottomRight());
    QPainterPath glass;
    glass.moveTo(g.left() + 2, g.top() + 1);
    glass.lineTo(g.right() - 2, g.top() + 1);
    glass.lineTo(g.center().x() + 1.5, g.center().y());
    glass.lineTo(g.right() - 2, g.bottom() - 1);
    glass.lineTo(g.left() + 2, g.bottom() - 1);
    glass.lineTo(g.center().x() - 1.5, g.center().y());
    glass.closeSubpath();
    p.setPen(QPen(QColor(230, 240, 250), 1));
    p.setBrush(QColor(200, 230, 255, 60));
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 200, 80));
    QPainterPath sand;
    sand.moveTo(g.center().x(), g.center().y() + 3);
    sand.lineTo(g.right() - 4, g.bottom() - 2);
    sand.lineTo(g.left() + 4, g.bottom() - 2);
    sand.closeSubpath();
    p.drawPath(sand);
}

void seal(QPainter& p, const QString& text) {
    const QRectF all = canvas(p).adjusted(1, 1, -1, -1);
    p.setPen(QPen(kGold, 1.5));
    QRadialGradient g(all.center() - QPointF(4, 4), all.width());
    g.setColorAt(0, QColor(236, 60, 44));
    g.setColorAt(1, QColor(140, 14, 8));
    p.setBrush(g);
    p.drawEllipse(all);
    drawText(p, textPath(text, all.adjusted(6, 6, -6, -6)), QColor(255, 236, 170), 0.8);
}

// The ready mark: a raised hand with a green tick.
void readyMark(QPainter& p) {
    const QRectF all = canvas(p);
    const QRectF badge(2, 2, all.width() - 4, all.width() - 4);
    p.setPen(QPen(QColor(255, 255, 255), 2));
    p.setBrush(vgrad(badge, QColor(90, 210, 110), QColor(20, 130, 50)));
    p.drawEllipse(badge);
    QPainterPath tick;
    tick.moveTo(badge.left() + badge.width() * 0.25, badge.top() + badge.height() * 0.52);
    tick.lineTo(badge.left() + badge.width() * 0.44, badge.top() + badge.height() * 0.7);
    tick.lineTo(badge.left() + badge.width() * 0.76, badge.top() + badge.height() * 0.3);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    drawText(p, textPath(QStringLiteral("准备"), QRectF(1, all.width() + 1, all.width() - 2, all.height() - all.width() - 2)),
             Qt::white, 0.6, QColor(10, 90, 30), 1.4);
}

void ribbon(QPainter& p) {
    const QRectF all = canvas(p).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(kGold, 1));
    p.setBrush(vgrad(all, QColor(110, 62, 30, 220), QColor(60, 30, 12, 220)));
    p.drawRoundedRect(all, all.height() / 2, all.height() / 2);
    p.setPen(QPen(QColor(255, 220, 140, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all.adjusted(3, 3, -3, -3), all.height() / 2 - 3, all.height() / 2 - 3);
}

void smallTab(QPainter& p, const QString& text) {
    const QRectF all = canvas(p).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(200, 160, 70), 1));
    p.setBrush(vgrad(all, QColor(255, 244, 210), QColor(236, 210, 150)));
    p.drawRoundedRect(all, 4, 4);
    drawText(p, textPath(text, all.adjusted(3, 1, -3, -1)), QColor(110, 50, 10), 0.2);
}

void chatOpener(QPainter& p) {
    const QRectF all = canvas(p);
    QPainterPath b;
    b.addRoundedRect(QRectF(1.5, 4, all.width() - 3, 18), 6, 6);
    QPainterPath tail;
    tail.moveTo(6, 20);
    tail.lineTo(4, 29);
    tail.lineTo(13, 21);
    tail.closeSubpath();
    b = b.united(tail);
    p.setPen(QPen(QColor(140, 100, 40), 1.2));
    p.setBrush(vgrad(all, QColor(255, 252, 240), QColor(250, 226, 170)));
    p.drawPath(b);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 90, 30));
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(7.5 + i * 5, 13), 1.6, 1.6);
}

// The web panel's placeholder: a little bird on a branch.
void webPlaceholder(QPainter& p) {
    const QRectF all = canvas(p).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(120, 150, 180), 1));
    p.setBrush(vgrad(all, QColor(206, 232, 250), QColor(236, 246, 255)));
    p.drawRoundedRect(all, 6, 6);
    p.setPen(QPen(QColor(110, 70, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 64), QPointF(74, 58));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 70));
    p.drawEllipse(QPointF(62, 54), 7, 3.5);
    p.drawEllipse(QPointF(18, 60), 6, 3);
    p.setBrush(QColor(240, 160, 40));
    p.drawEllipse(QPointF(40, 42), 15, 13);
    p.setBrush(QColor(255, 220, 140));
    p.drawEllipse(QPointF(44, 47), 8, 7);
    p.setBrush(QColor(220, 120, 20));
    p.drawEllipse(QPointF(31, 40), 8, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(47, 36), 3.5, 3.5);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(48, 36), 1.8, 1.8);
    QPainterPath beak;
    beak.moveTo(54, 38);
    beak.lineTo(61, 41);
    beak.lineTo(54, 43);
    beak.closeSubpath();
    p.setBrush(QColor(230, 90, 20));
    p.drawPath(beak);
}

void paneFrame(QPainter& p) {
    const QRectF all = canvas(p);
    QPainterPath frame;
    frame.addRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QPainterPath hole;
    hole.addRect(all.adjusted(5, 5, -5, -5));
    p.setPen(QPen(QColor(40, 20, 8), 1));
    p.setBrush(vgrad(all, kGold, kGoldDark));
    p.drawPath(frame.subtracted(hole));
    p.setBrush(QColor(20, 24, 30));
    p.setPen(Qt::NoPen);
    p.drawRect(all.adjusted(5, 5, -5, -5));
}

void iconStrip(QPainter& p) {
    const QRectF all = canvas(p);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(all, QColor(60, 66, 76), QColor(22, 26, 32)));
    p.drawRect(all);
    p.setPen(QPen(QColor(200, 160, 70), 1));
    p.drawLine(QPointF(0, 0.5), QPointF(all.width(), 0.5));
}

void reopenVideo(QPainter& p) {
    const QRectF all = canvas(p);
    p.setPen(QPen(QColor(110, 120, 130), 1));
    p.setBrush(vgrad(all, QColor(70, 78, 88), QColor(30, 34, 40)));
    p.drawRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 240, 244));
    p.drawRoundedRect(QRectF(2.5, 4, 7.5, 6), 1.2, 1.2);
    QPainterPath lens;
    lens.moveTo(10, 6.2);
    lens.lineTo(13.5, 4);
    lens.lineTo(13.5, 10);
    lens.lineTo(10, 7.8);
    lens.closeSubpath();
    p.drawPath(lens);
}

// A pointing hand, white with a black outline, the fingertip at (12, 4).
void handCursor(QPainter& p) {
    QPainterPath h;
    h.moveTo(10, 4);
    h.cubicTo(10, 1.5, 14, 1.5, 14, 4);
    h.lineTo(14, 13);
    h.cubicTo(14, 11, 18, 11, 18, 13.5);
    h.cubicTo(18, 11.5, 22, 11.5, 22, 14.5);
    h.cubicTo(22, 12.5, 26, 12.5, 26, 15.5);
    h.lineTo(26, 23);
    h.cubicTo(26, 27, 23, 30, 19, 30);
    h.lineTo(15, 30);
    h.cubicTo(12, 30, 10.5, 28, 9, 26);
    h.lineTo(4.5, 19.5);
    h.cubicTo(3, 17, 6, 15, 8, 17);
    h.lineTo(10, 19);
    h.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(h);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(14, 13), QPointF(14, 19));
    p.drawLine(QPointF(18, 13.5), QPointF(18, 19));
    p.drawLine(QPointF(22, 14.5), QPointF(22, 19.5));
}

// --- the window frame -----------------------------------------------------------

// The skin: a strip the frame painter cuts into the title bar (20 pixels)
// and the borders (8 pixels): red lacquer with a gold line.
void skin(QPainter& p) {
    const QRectF all = canvas(p);
    p.fillRect(QRectF(0, 0, all.width(), 20), vgrad(QRectF(0, 0, 1, 20), QColor(196, 50, 36), QColor(110, 18, 10)));
    p.fillRect(QRectF(0, 20, all.width(), all.height() - 20), QColor(110, 18, 10));
    p.setPen(QPen(kGold, 1));
    p.drawLine(QPointF(0, 19.5), QPointF(all.width(), 19.5));
    for (qreal x : {3.5, all.width() - 3.5}) p.drawLine(QPointF(x, 20), QPointF(x, all.height()));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawLine(QPointF(0, 0.5), QPointF(all.width(), 0.5));
}

void windowIcon(QPainter& p) {
    const QRectF t(5.5, 1.5, 21, 29);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kBack);
    p.drawRoundedRect(t, 4, 4);
    p.setBrush(vgrad(t, kFaceTop, kFaceBottom));
    p.drawRoundedRect(t.adjusted(0, 0, 0, -4), 4, 4);
    drawText(p, textPath(QStringLiteral("中"), t.adjusted(2, 3, -2, -7)), kRed, 0.8);
}

void titleButton(QPainter& p, bool close, int state) {
    const QRectF all = canvas(p).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor top = state == 0 ? QColor(200, 70, 50) : state == 1 ? QColor(240, 110, 80) : QColor(130, 30, 20);
    const QColor bottom = state == 0 ? QColor(120, 24, 12) : state == 1 ? QColor(170, 40, 20) : QColor(90, 14, 6);
    buttonBody(p, all, 3, top, bottom, state == 1 ? kGold : QColor(70, 10, 4), 1, state != 2);
    p.setPen(QPen(QColor(255, 240, 200), 1.8, Qt::SolidLine, Qt::RoundCap));
    const qreal o = state == 2 ? 0.5 : 0;
    if (close) {
        p.drawLine(QPointF(5 + o, 5 + o), QPointF(11 + o, 11 + o));
        p.drawLine(QPointF(11 + o, 5 + o), QPointF(5 + o, 11 + o));
    } else {
        p.drawLine(QPointF(4.5 + o, 11 + o), QPointF(11.5 + o, 11 + o));
    }
}

// --- dialogs and boards ------------------------------------------------------------

// Dark wood with a gold border.
void woodPanel(QPainter& p) {
    const QRectF all = canvas(p).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(40, 18, 6), 1));
    p.setBrush(vgrad(all, QColor(120, 70, 36), QColor(70, 36, 16)));
    p.drawRoundedRect(all, 10, 10);
    // grain
    p.setPen(QPen(QColor(255, 220, 170, 14), 1));
    for (qreal y = 6; y < all.height(); y += 5) {
        const qreal wobble = std::sin(y * 0.07) * 3;
        p.drawLine(QPointF(8, y + wobble), QPointF(all.width() - 8, y - wobble));
    }
    p.setPen(QPen(kGold, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all.adjusted(4, 4, -4, -4), 8, 8);
}

void creamPanel(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(150, 110, 50), 1));
    p.setBrush(QColor(255, 246, 222, 235));
    p.drawRoundedRect(r, 6, 6);
}

// Dialogs and cards: dark text on a cream page inside the wooden frame.
void card(QPainter& p) {
    woodPanel(p);
    creamPanel(p, canvas(p).adjusted(12, 12, -12, -12));
}

// The boards keep their light names and avatars on the wood along the top;
// the history board's totals (red writing) lie on a cream band at the foot.
void scoreBoard(QPainter& p) { woodPanel(p); }

void historyBoard(QPainter& p) {
    woodPanel(p);
    creamPanel(p, QRectF(12, 402, canvas(p).width() - 24, 36));
}

void closeMark(QPainter& p, bool round) {
    const QRectF all = canvas(p).adjusted(1, 1, -1, -1);
    const qreal s = std::min(all.width(), all.height());
    const QRectF box(all.center().x() - s / 2, all.center().y() - s / 2, s, s);
    p.setPen(QPen(kGold, 1));
    p.setBrush(vgrad(box, QColor(220, 70, 50), QColor(130, 20, 10)));
    if (round)
        p.drawEllipse(box);
    else
        p.drawRoundedRect(box, 3, 3);
    p.setPen(QPen(Qt::white, std::max(1.4, s * 0.12), Qt::SolidLine, Qt::RoundCap));
    const qreal m = s * 0.3;
    p.drawLine(box.topLeft() + QPointF(m, m), box.bottomRight() - QPointF(m, m));
    p.drawLine(box.topRight() + QPointF(-m, m), box.bottomLeft() + QPointF(m, -m));
}

}  // namespace

void addDesign(std::vector<Picture>& out) {
    // The table surfaces are painted before the client logs in: as JPEG they
    // decode in about half the time a PNG takes, and the felt's soft shading
    // loses nothing a player could see (44 dB at quality 90).
    add(out, kDesignTableBackground, 1024, 768, tableSurface, true);
    add(out, kDesignSmallTableBackground, 800, 600, tableSurface, true);
    add(out, kDesignSkin, 46, 220, skin);
    add(out, kDesignWindowIcon, 32, 32, windowIcon);
    for (int s = 0; s < 3; ++s) {
        add(out, kDesignCloseNormal + s, 16, 16, [s](QPainter& p) { titleButton(p, true, s); });
        add(out, kDesignMinNormal + s, 16, 16, [s](QPainter& p) { titleButton(p, false, s); });
    }
    add(out, kDesignVantor, 76, 105, wildTilePanel);
    add(out, kDesignCircle, 33, 41, marker);
    add(out, kDesignCompass, 81, 79, compassRose);
    add(out, kDesignCountdown, 81, 38, countdown);
    add(out, kDesignDealerMark, 36, 36, [](QPainter& p) { seal(p, QStringLiteral("庄")); });
    add(out, kDesignReadyMark, 45, 61, readyMark);
    add(out, kDesignLocation, 394, 39, ribbon);
    add(out, kDesignPhrases1, 57, 13, [](QPainter& p) { smallTab(p, QStringLiteral("常用语")); });
    add(out, kDesignPhrases2, 57, 13, [](QPainter& p) { smallTab(p, QStringLiteral("快捷语")); });
    add(out, kDesignChatHistory, 25, 33, chatOpener);
    add(out, kDesignWebPlaceholder, 82, 80, webPlaceholder);
    add(out, kDesignPaneFrame, 126, 105, paneFrame);
    add(out, kDesignOwnStrip, 87, 17, iconStrip);
    add(out, kDesignPaneStrip, 145, 17, iconStrip);
    add(out, kDesignReopenVideo, 16, 14, reopenVideo);
    add(out, kDesignHandCursor, 32, 32, handCursor);
    add(out, kDesignDialogBackground, 300, 150, card);
    add(out, kDesignReturnToHall, 70, 30, [](QPainter& p) { captionButton(p, QStringLiteral("返回大厅"), lacquer(false)); });
    add(out, kDesignStayAtTable, 70, 30, [](QPainter& p) { captionButton(p, QStringLiteral("继续游戏"), jade(false)); });
    add(out, kDesignInformationCard, 220, 330, card);
    add(out, kDesignSoundDialog, 220, 330, card);
    const char* rows[4] = {"背景音乐", "系统声音", "功能声音", "方言选择"};
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::fromUtf8(rows[i]);
        add(out, kDesignSoundRowMusic + i, 91, 35, [text](QPainter& p) { captionButton(p, text, wood(false), 0.6); });
    }
    add(out, kDesignScoreBoard, 640, 480, scoreBoard);
    add(out, kDesignHistoryBoard, 655, 454, historyBoard);
    add(out, kDesignScoreClose0, 19, 23, [](QPainter& p) { closeMark(p, true); });
    add(out, kDesignScoreClose1, 23, 21, [](QPainter& p) { closeMark(p, true); });
    add(out, kDesignHistoryClose0, 17, 17, [](QPainter& p) { closeMark(p, false); });
    add(out, kDesignHistoryClose1, 21, 17, [](QPainter& p) { closeMark(p, false); });
}

}  // namespace gen
