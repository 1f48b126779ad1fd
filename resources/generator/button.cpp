#include "button.h"

#include <algorithm>

#include "paint.h"
#include "palette.h"

namespace gen {
using namespace palette;

ButtonStyle lacquer(bool hover) {
    if (hover) return {QColor(232, 74, 52), QColor(150, 24, 14), kGold, QColor(255, 240, 170), QColor(110, 20, 6), true};
    return {QColor(190, 44, 32), QColor(112, 18, 10), kGoldDark, QColor(246, 214, 128), QColor(80, 14, 4)};
}

ButtonStyle jade(bool lit) {
    if (lit) return {QColor(86, 196, 134), QColor(20, 120, 70), kGold, Qt::white, QColor(8, 70, 40), true};
    return {QColor(54, 160, 104), QColor(14, 92, 54), QColor(10, 60, 34), QColor(250, 250, 236), QColor(8, 60, 32)};
}

ButtonStyle wood(bool lit) {
    if (lit) return {QColor(170, 104, 52), QColor(96, 50, 20), kGold, QColor(255, 236, 170), QColor(60, 26, 6), true};
    return {QColor(140, 82, 40), QColor(76, 38, 14), kWoodDark, QColor(240, 208, 130), QColor(50, 22, 4)};
}

void captionButton(QPainter& p, const QString& caption, const ButtonStyle& s, qreal textFill) {
    const QRectF all(0, 0, p.device()->width(), p.device()->height());
    const qreal radius = std::min(all.height() * 0.32, 8.0);
    QRectF body = all.adjusted(0.5, 0.5, -0.5, -0.5);
    if (s.glow) {
        // a warm halo inside the rim
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 226, 120, 150));
        p.drawRoundedRect(body, radius, radius);
        body = body.adjusted(1, 1, -1, -1);
    }
    const QColor top = s.pressed ? shade(s.top, 0.8) : s.top;
    const QColor bottom = s.pressed ? shade(s.bottom, 0.8) : s.bottom;
    buttonBody(p, body, radius - (s.glow ? 1 : 0), top, bottom, s.rim, 1.2, !s.pressed);
    const qreal pad = std::max(2.0, all.height() * 0.14);
    QRectF textBox = body.adjusted(pad + 1, pad, -pad - 1, -pad);
    if (s.pressed) textBox.translate(0, 1);
    const qreal h = textBox.height() * textFill;
    textBox = QRectF(textBox.left(), textBox.center().y() - h / 2, textBox.width(), h);
    const QPainterPath path = textPath(caption, textBox, 1.0);
    drawText(p, path, s.text, std::max(0.3, h * 0.04), s.textOutline, std::max(0.8, h * 0.08));
}

}  // namespace gen
