// Pictures are decoded once and shared: the same bytes give the same decoded
// picture, other bytes (a file changed on disk) a fresh one, and the store
// keeps within its bound without taking a picture from a control.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "platform/controls.h"
#include "platform/failure.h"
#include "platform/forms.h"
#include "platform/shared_picture.h"

using namespace platform;

namespace {

// A PNG of one colour, carrying a resource id as the generator's pictures do.
Bytes Png(QColor colour, const char* id, int width = 6, int height = 4) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    image.setText("resource", id);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(bytes.begin(), bytes.end());
}

void WriteFile(const QString& path, const Bytes& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
}

// The colour the control shows at its top left corner, as painted.
QColor Shown(const Control& c) { return c.widget()->grab().toImage().pixelColor(1, 1); }

class PictureForm : public Form {
public:
    PictureForm() : Form("PictureForm"), A(*this, "A"), B(*this, "B") {
        setScaleMode(vbPixels);
        move(0, 0, 200, 200);
        A.move(0, 0);
        B.move(20, 0);
    }
    Image A;
    Image B;
};

TEST(SharedPictures, AFileChangedOnDiskBetweenTwoLoadsShowsItsNewPicture) {
    QTemporaryDir dir;
    const QString scratch = dir.filePath("tmp.GIF");
    PictureForm f;
    const Bytes red = Png(Qt::red, "301");
    const Bytes blue = Png(Qt::blue, "302", 8, 5);

    WriteFile(scratch, red);
    f.A.loadPicture(scratch.toStdString());
    EXPECT_EQ(f.A.pictureId(), "301");
    EXPECT_EQ(Shown(f.A), QColor(Qt::red));

    // The same file name, other bytes: never the picture decoded before.
    WriteFile(scratch, blue);
    f.A.loadPicture(scratch.toStdString());
    EXPECT_EQ(f.A.pictureId(), "302");
    EXPECT_EQ(f.A.pictureWidth(), 8);
    EXPECT_FLOAT_EQ(f.A.width(), 8) << "an unstretched image takes the new picture's size";
    EXPECT_EQ(Shown(f.A), QColor(Qt::blue));

    // And back: the first bytes again give the first picture, not decoded again.
    WriteFile(scratch, red);
    const PictureStoreCounts before = pictureStoreCounts();
    f.B.loadPicture(scratch.toStdString());
    f.A.loadPicture(scratch.toStdString());
    EXPECT_EQ(Shown(f.A), QColor(Qt::red));
    EXPECT_EQ(Shown(f.B), QColor(Qt::red));
    EXPECT_EQ(f.A.pictureWidth(), 6);
    const PictureStoreCounts after = pictureStoreCounts();
    EXPECT_EQ(after.made, before.made);
    EXPECT_EQ(after.decodes, before.decodes) << "the red picture was decoded once, for both images";
}

TEST(SharedPictures, ControlsShowingTheSameBytesShareOneDecodedPicture) {
    PictureForm f;
    const Bytes green = Png(Qt::green, "303");
    const PictureStoreCounts before = pictureStoreCounts();
    f.A.setPicture(green);
    f.B.setPicture(f.A.pictureData());
    Image& copy = *new Image(f, "Copy");  // owned by the test below
    copy.copyFrom(f.A);
    EXPECT_EQ(Shown(f.A), QColor(Qt::green));
    EXPECT_EQ(Shown(f.B), QColor(Qt::green));
    EXPECT_EQ(Shown(copy), QColor(Qt::green));
    const PictureStoreCounts after = pictureStoreCounts();
    EXPECT_EQ(after.made - before.made, 1);
    EXPECT_EQ(after.decodes - before.decodes, 1);
    delete &copy;
}

TEST(SharedPictures, BytesThatAreNoPictureFailAndKeepThePictureShown) {
    PictureForm f;
    f.A.setPicture(Png(Qt::red, "304"));
    const std::string junk = "not a picture at all";
    for (const Bytes& bad : {Bytes{}, Bytes(junk.begin(), junk.end())}) {
        try {
            f.A.setPicture(bad);
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::File);
        }
        EXPECT_EQ(f.A.pictureId(), "304");
        EXPECT_EQ(Shown(f.A), QColor(Qt::red));
    }
}

// A picture only needs decoding once it is painted: a hidden control's
// picture (the other layout's background, a board never opened) is not.
TEST(SharedPictures, APictureIsDecodedWhenFirstShown) {
    PictureForm f;
    f.B.setVisible(false);
    f.B.setPicture(Png(QColor(10, 20, 30), "305", 9, 9));
    f.A.setPicture(Png(QColor(30, 20, 10), "306", 9, 9));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.A.widget()->window()));
    QCoreApplication::processEvents();  // the window paints what it shows
    EXPECT_EQ(f.B.pictureWidth(), 9) << "the size comes from the header";
    const PictureRef held = sharedPicture(f.B.pictureData());
    EXPECT_FALSE(held->decoded());
    f.B.setVisible(true);
    EXPECT_EQ(Shown(f.B), QColor(10, 20, 30));
    EXPECT_TRUE(held->decoded());
}

TEST(SharedPictures, TheStoreKeepsWithinItsLimitAndControlsKeepTheirPictures) {
    PictureForm f;
    setPictureStoreLimit(4096);
    f.A.setPicture(Png(QColor(1, 2, 3), "308", 20, 20));
    for (int i = 0; i < 20; ++i) f.B.setPicture(Png(QColor(i, 100, 200), "307", 20, 20));
    const PictureStoreCounts counts = pictureStoreCounts();
    EXPECT_LE(counts.cost, 4096u);
    EXPECT_GE(counts.held, 1u);
    EXPECT_EQ(Shown(f.A), QColor(1, 2, 3)) << "a picture dropped from the store stays on its control";
    EXPECT_EQ(Shown(f.B), QColor(19, 100, 200));
    setPictureStoreLimit(32u << 20);
}

}  // namespace

// What paintPicture leaves shows over the form's back colour exactly where it
// was painted, in the order painted, also after many pieces, a window that
// grew, and a clear.
TEST(FormPainting, PaintedPiecesShowWhereTheyWerePaintedAndNowhereElse) {
    Form f("PaintedForm");
    f.setScaleMode(vbPixels);
    f.move(0, 0, 200 * 15, 150 * 15);
    f.setBackColor(0x804020);  // BGR: the colour (32, 64, 128)
    const QColor back(32, 64, 128);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.area()));
    const auto shown = [&f](int x, int y) { return f.area()->grab().toImage().pixelColor(x, y); };
    const auto bgr = [](QColor c) { return static_cast<uint32_t>(c.red() | c.green() << 8 | c.blue() << 16); };
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 && std::abs(a.blue() - b.blue()) <= 1;
    };

    const Bytes red = Png(QColor(200, 0, 0), "1", 10, 10);
    const Bytes green = Png(QColor(0, 200, 0), "2", 2, 2);
    const Bytes glass = Png(QColor(0, 0, 255, 128), "3", 10, 10);
    f.paintPicture(red, 5, 5, 10, 10, 0, 0, 10, 10);
    f.paintPicture(glass, 10, 10, 10, 10, 0, 0, 10, 10);  // half over the red
    f.paintPicture(Png(QColor(90, 90, 90), "4", 4, 4), 3, 3, 4, 4, 0, 0, 4, 4);  // over the red's corner
    // Glass laid exactly over a red piece hides none of it: only an opaque
    // piece may take the place of what it covers.
    f.paintPicture(red, 40, 5, 10, 10, 0, 0, 10, 10);
    f.paintPicture(glass, 40, 5, 10, 10, 0, 0, 10, 10);
    // More small pieces than are kept apart: they are flattened into one,
    // whose transparent gaps must still show the form.
    const auto greenAt = [](int i) { return QPoint(10 + 4 * (i % 35), 100 + 20 * (i / 35)); };
    for (int i = 0; i < 70; ++i) f.paintPicture(green, greenAt(i).x(), greenAt(i).y(), 2, 2, 0, 0, 2, 2);

    // The glass over the red over the form, as one layer painted in order.
    QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
    expected.fill(back);
    {
        QPainter p(&expected);
        p.fillRect(0, 0, 1, 1, QColor(200, 0, 0));
        p.fillRect(0, 0, 1, 1, QColor(0, 0, 255, 128));
    }
    EXPECT_EQ(shown(4, 4), QColor(90, 90, 90));
    EXPECT_TRUE(near(shown(45, 10), expected.pixelColor(0, 0))) << shown(45, 10).name().toStdString();
    EXPECT_EQ(shown(8, 8), QColor(200, 0, 0));
    EXPECT_TRUE(near(shown(12, 12), expected.pixelColor(0, 0))) << shown(12, 12).name().toStdString();
    EXPECT_EQ(shown(50, 50), back);
    EXPECT_EQ(f.point(8, 8), bgr(QColor(200, 0, 0)));
    EXPECT_TRUE(near(QColor::fromRgb(f.point(12, 12) & 0xFF, f.point(12, 12) >> 8 & 0xFF, f.point(12, 12) >> 16),
                     QColor(expected.pixelColor(0, 0))))
        << "the painting at a point is its pieces in order";
    EXPECT_EQ(f.point(17, 17), bgr(QColor(0, 0, 255))) << "glass alone: its own colour";
    EXPECT_EQ(f.point(50, 50), 0x804020u);
    for (int i : {0, 33, 69}) {
        const QPoint at = greenAt(i) + QPoint(1, 1);
        EXPECT_EQ(shown(at.x(), at.y()), QColor(0, 200, 0)) << i;
        EXPECT_EQ(shown(at.x() + 2, at.y()), back) << "the gap after piece " << i;
    }

    // The window grows; what was painted stays and a piece beyond the old
    // size shows too. One painted twice over in the same place shows once.
    f.move(0, 0, 300 * 15, 150 * 15);
    f.paintPicture(red, 250, 20, 10, 10, 0, 0, 10, 10);
    f.paintPicture(red, 250, 20, 10, 10, 0, 0, 10, 10);
    EXPECT_EQ(shown(255, 25), QColor(200, 0, 0));
    EXPECT_EQ(shown(8, 8), QColor(200, 0, 0));

    f.clearPainting();
    EXPECT_EQ(shown(8, 8), back);
    EXPECT_EQ(shown(11, 101), back);
    EXPECT_EQ(f.point(7, 7), 0x804020u);
}

// A picture where every pixel differs from its neighbours, so a picture
// shown one pixel off, or a piece of it taken from the wrong place, shows.
Bytes Gradient(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor((x * 7 + seed) % 256, (y * 5 + seed) % 256, (x * y + seed) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(bytes.begin(), bytes.end());
}

QImage Decoded(const Bytes& png) { return QImage::fromData(png.data(), static_cast<int>(png.size())); }

// Opaque controls over a form cut the area left to paint into many
// rectangles. The form's picture, what was painted on it and an image on it
// still show pixel for pixel around them.
TEST(FormPainting, PicturesAroundOpaqueControlsShowPixelForPixel) {
    class CutForm : public Form {
    public:
        CutForm() : Form("CutForm"), Tile(*this, "Tile"), Over1(*this, "Over1"), Over2(*this, "Over2") {
            setScaleMode(vbPixels);
            move(0, 0, 160 * 15, 120 * 15);
            Tile.move(30, 20);
            Over1.move(50, 35, 30, 20);  // over the tile and the form
            Over2.move(100, 60, 40, 50);
            Over1.setBackColor(0x0000FF);
            Over2.setBackColor(0x00FF00);
        }
        Image Tile;
        PictureBox Over1, Over2;
    } f;
    const Bytes back = Gradient(160, 120, 0);
    const Bytes tile = Gradient(90, 70, 100);
    const Bytes piece = Gradient(20, 20, 200);
    f.setPicture(back);
    f.Tile.setPicture(tile);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.area()));
    f.paintPicture(piece, 5, 80, 20, 20, 0, 0, 20, 20);

    const QImage shown = f.area()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage backPixels = Decoded(back), tilePixels = Decoded(tile), piecePixels = Decoded(piece);
    const QRect tileAt(30, 20, 90, 70), pieceAt(5, 80, 20, 20);
    const QRect covered[] = {QRect(50, 35, 30, 20), QRect(100, 60, 40, 50)};
    int wrong = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            const QPoint at(x, y);
            if (covered[0].contains(at) || covered[1].contains(at)) continue;
            const QRgb want = tileAt.contains(at)    ? tilePixels.pixel(at - tileAt.topLeft())
                              : pieceAt.contains(at) ? piecePixels.pixel(at - pieceAt.topLeft())
                                                     : backPixels.pixel(at);
            if (shown.pixel(at) != want && wrong++ < 5) ADD_FAILURE() << "at " << x << "," << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The custom pointer shows its icon with the hot spot at the top left; the
// controls that show the same icon share one cursor, and another icon gets
// a cursor of its own.
TEST(SharedPictures, ControlsWithTheSameCustomPointerShareOneCursor) {
    PictureForm f;
    const Bytes hand = Png(QColor(250, 200, 0), "1026", 8, 8);
    const Bytes other = Png(QColor(0, 90, 250), "1027", 8, 8);
    for (Image* c : {&f.A, &f.B}) {
        c->setMouseIcon(hand);
        c->setMousePointer(vbCustom);
    }
    const QCursor a = f.A.widget()->cursor();
    const QCursor b = f.B.widget()->cursor();
    EXPECT_EQ(a.shape(), Qt::BitmapCursor);
    EXPECT_EQ(a.hotSpot(), QPoint(0, 0));
    EXPECT_EQ(a.pixmap().toImage().pixelColor(3, 3), QColor(250, 200, 0));
    EXPECT_EQ(a.pixmap().cacheKey(), b.pixmap().cacheKey()) << "both show the one decoded icon";

    f.B.setMouseIcon(other);
    EXPECT_EQ(f.B.widget()->cursor().pixmap().toImage().pixelColor(3, 3), QColor(0, 90, 250));
    EXPECT_EQ(f.A.widget()->cursor().pixmap().toImage().pixelColor(3, 3), QColor(250, 200, 0));
    f.B.setMouseIcon(hand);
    EXPECT_EQ(f.B.widget()->cursor().pixmap().toImage().pixelColor(3, 3), QColor(250, 200, 0));

    f.A.setMousePointer(vbDefault);
    EXPECT_FALSE(f.A.widget()->testAttribute(Qt::WA_SetCursor));
}
