// Pictures are decoded once and shared: the same bytes give the same decoded
// picture, other bytes (a file changed on disk) a fresh one, and the store
// keeps within its bound without taking a picture from a control.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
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
