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
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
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
// was painted, also after many pieces, a window that grew, and a clear.
TEST(FormPainting, PaintedPiecesShowWhereTheyWerePaintedAndNowhereElse) {
    Form f("PaintedForm");
    f.setScaleMode(vbPixels);
    f.move(0, 0, 200 * 15, 150 * 15);
    f.setBackColor(0x804020);  // BGR: the colour (32, 64, 128)
    const QColor back(32, 64, 128);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.area()));
    const auto shown = [&f](int x, int y) { return f.area()->grab().toImage().pixelColor(x, y); };

    const Bytes red = Png(QColor(200, 0, 0), "1", 10, 10);
    const Bytes green = Png(QColor(0, 200, 0), "2", 2, 2);
    f.paintPicture(red, 5, 5, 10, 10, 0, 0, 10, 10);
    // More small pieces than are kept apart: they merge into one rectangle,
    // whose transparent gaps must still show the form.
    for (int i = 0; i < 40; ++i) f.paintPicture(green, 20 + 4 * i, 100, 2, 2, 0, 0, 2, 2);
    EXPECT_EQ(shown(9, 9), QColor(200, 0, 0));
    EXPECT_EQ(shown(50, 50), back);
    for (int i : {0, 17, 39}) {
        EXPECT_EQ(shown(21 + 4 * i, 101), QColor(0, 200, 0)) << i;
        EXPECT_EQ(shown(23 + 4 * i, 101), back) << "the gap after piece " << i;
    }

    // The window grows; what was painted stays and a piece beyond the old
    // size shows too.
    f.move(0, 0, 300 * 15, 150 * 15);
    f.paintPicture(red, 250, 20, 10, 10, 0, 0, 10, 10);
    EXPECT_EQ(shown(255, 25), QColor(200, 0, 0));
    EXPECT_EQ(shown(9, 9), QColor(200, 0, 0));

    f.clearPainting();
    EXPECT_EQ(shown(9, 9), back);
    EXPECT_EQ(shown(21, 101), back);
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
