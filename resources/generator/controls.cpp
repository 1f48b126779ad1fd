// Buttons: the toolbar in both layouts, the dialog buttons and toggles, the
// claim buttons and the dealer-bet prompt.
#include <QtMath>

#include "button.h"
#include "catalogue.h"
#include "paint.h"
#include "palette.h"

namespace gen {
namespace {
using namespace palette;

void add(std::vector<Picture>& out, int id, int w, int h, std::function<void(QPainter&)> draw) {
    out.push_back({id, w, h, false, std::move(draw)});
}

// The toolbar pictures in table order: two per button, normal then hover.
const char16_t* const kToolbarFaces[10] = {u"发送", u"聊天", u"开始", u"继续", u"设置",
                                           u"隐藏", u"战绩", u"历史", u"规则", u"退出"};

// A claim button: a tall tablet with its character. Rest: grey stone;
// offered: the claim's own colour, glowing; the third state: red.
void claimButton(QPainter& p, QChar ch, const QColor& colour, int state) {
    const QRectF all(0.5, 0.5, p.device()->width() - 1.0, p.device()->height() - 1.0);
    QColor top, bottom, rim, ink, outline;
    switch (state) {
        case 0:
            top = QColor(196, 196, 190), bottom = QColor(128, 128, 122), rim = QColor(84, 84, 80);
            ink = QColor(92, 92, 88), outline = QColor(230, 230, 224);
            break;
        case 1:
            top = shade(colour, 1.35), bottom = shade(colour, 0.7), rim = kGold;
            ink = Qt::white, outline = shade(colour, 0.45);
            break;
        default:
            top = QColor(236, 70, 56), bottom = QColor(150, 16, 12), rim = kGold;
            ink = QColor(255, 236, 160), outline = QColor(96, 8, 4);
            break;
    }
    QRectF body = all;
    if (state == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 222, 110, 170));
        p.drawRoundedRect(body, 9, 9);
        body = body.adjusted(1.5, 1.5, -1.5, -1.5);
    }
    buttonBody(p, body, 8, top, bottom, rim, state == 1 ? 2 : 1.4);
    // an inner frame like the border of a seal
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(state == 0 ? QColor(255, 255, 255, 90) : QColor(255, 236, 170, 170), 1));
    p.drawRoundedRect(body.adjusted(4, 4, -4, -4), 5, 5);
    const QRectF box = body.adjusted(8, 14, -8, -14);
    drawText(p, textPath(QString(ch), box, 1.0, 1.0, 1.15), ink, 1.0, outline, 1.1);
}

}  // namespace

void addControls(std::vector<Picture>& out) {
    // Toolbar: 101 and 102 (send) serve both layouts; 103-120 the normal
    // layout, 381-398 the same faces smaller.
    for (int e = 0; e < 20; ++e) {
        const QString face = QString::fromUtf16(kToolbarFaces[e / 2]);
        const bool hover = e % 2 == 1;
        auto draw = [face, hover](QPainter& p) { captionButton(p, face, lacquer(hover)); };
        if (e < 2)
            add(out, 101 + e, 48, 30, draw);
        else {
            add(out, 101 + e, 55, 31, draw);
            add(out, 379 + e, 43, 24, draw);
        }
    }
    // Dialog buttons: OK and Cancel with their lit forms, then the toggles
    // (switch off, switch on) and the two dialects.
    add(out, 130, 70, 29, [](QPainter& p) { captionButton(p, QStringLiteral("确定"), jade(false)); });
    add(out, 131, 70, 29, [](QPainter& p) { captionButton(p, QStringLiteral("确定"), jade(true)); });
    add(out, 132, 70, 29, [](QPainter& p) { captionButton(p, QStringLiteral("取消"), wood(false)); });
    add(out, 133, 70, 29, [](QPainter& p) { captionButton(p, QStringLiteral("取消"), wood(true)); });
    add(out, 134, 64, 26, [](QPainter& p) { captionButton(p, QStringLiteral("关闭"), wood(false)); });
    add(out, 135, 64, 26, [](QPainter& p) { captionButton(p, QStringLiteral("开启"), jade(false)); });
    add(out, 136, 64, 26, [](QPainter& p) { captionButton(p, QStringLiteral("普通话"), lacquer(false)); });
    add(out, 137, 64, 26, [](QPainter& p) { captionButton(p, QStringLiteral("方言"), lacquer(false)); });
    // Claim buttons, three pictures each: chow, pung, kong, a set no claim
    // uses (ready hand), win, pass.
    const struct {
        char16_t ch;
        QColor colour;
    } claims[6] = {{u'吃', QColor(30, 150, 80)},  {u'碰', QColor(30, 100, 190)}, {u'杠', QColor(130, 60, 170)},
                   {u'听', QColor(0, 140, 150)}, {u'胡', QColor(220, 120, 10)}, {u'过', QColor(120, 100, 80)}};
    for (int b = 0; b < 6; ++b)
        for (int s = 0; s < 3; ++s) {
            const QChar ch(claims[b].ch);
            const QColor c = claims[b].colour;
            add(out, 141 + 3 * b + s, 50, 71, [ch, c, s](QPainter& p) { claimButton(p, ch, c, s); });
        }
    // The dealer-bet prompt: bet against the dealer, bet as the dealer, pass.
    add(out, 450, 66, 38, [](QPainter& p) { captionButton(p, QStringLiteral("拉庄"), lacquer(false), 0.66); });
    add(out, 451, 66, 38, [](QPainter& p) { captionButton(p, QStringLiteral("蹲庄"), lacquer(false), 0.66); });
    add(out, 452, 66, 38, [](QPainter& p) { captionButton(p, QStringLiteral("过"), wood(false), 0.66); });
}

}  // namespace gen
