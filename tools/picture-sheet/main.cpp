// picture-sheet [--sheet FILE.png]
// Prints one line per picture resource of the program, "id width height",
// in id order; with --sheet also writes a contact sheet of the whole set,
// each picture with its id under it.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resources/pictures.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: picture-sheet [--sheet FILE.png]\n");
    return 2;
}

bool writeSheet(const QString& path) {
    const auto& all = resources::allPictures();
    constexpr int kSheetWidth = 1600, kGap = 8, kLabel = 14, kMargin = 10;
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(11);
    const QFontMetrics fm(font);

    struct Cell {
        QImage image;
        QString label;
        int x, y, w, h;
    };
    std::vector<Cell> cells;
    int x = kMargin, y = kMargin, rowHeight = 0;
    bool ok = true;
    for (const auto& pic : all) {
        QImage img;
        if (!img.loadFromData(pic.data, static_cast<int>(pic.size))) {
            std::fprintf(stderr, "picture %d does not decode\n", pic.id);
            ok = false;
            img = QImage(pic.width, pic.height, QImage::Format_ARGB32);
            img.fill(Qt::red);
        }
        const QString label = QString::number(pic.id);
        const int w = std::max(img.width(), fm.horizontalAdvance(label));
        const int h = img.height() + kLabel;
        if (x + w > kSheetWidth - kMargin && x > kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        cells.push_back({img, label, x, y, w, h});
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    QImage sheet(kSheetWidth, y + rowHeight + kMargin, QImage::Format_RGB32);
    sheet.fill(QColor(92, 96, 100));
    QPainter p(&sheet);
    p.setFont(font);
    p.setPen(Qt::white);
    for (const Cell& c : cells) {
        p.drawImage(c.x + (c.w - c.image.width()) / 2, c.y, c.image);
        p.drawText(QRect(c.x, c.y + c.image.height(), c.w, kLabel), Qt::AlignCenter, c.label);
    }
    p.end();
    if (!sheet.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QString sheet;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc)
            sheet = QString::fromLocal8Bit(argv[++i]);
        else
            return usage();
    }
    for (const auto& pic : resources::allPictures()) std::printf("%d %d %d\n", pic.id, pic.width, pic.height);
    std::fflush(stdout);
    if (sheet.isEmpty()) return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return writeSheet(sheet) ? 0 : 1;
}
