#include "placeholder.h"

#include "paint.h"

namespace gen {
void placeholder(QPainter& p, int id) {
    const QRectF r(0.5, 0.5, p.device()->width() - 1, p.device()->height() - 1);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(200, 200, 190));
    p.drawRect(r);
    drawText(p, QString::number(id), r.adjusted(2, 2, -2, -2), Qt::black, 0, 0.8);
}
}  // namespace gen
