// The compiled-in picture set: every id the client loads is there at the
// size its control expects, every picture decodes and names itself (a PNG
// text chunk, a JPEG comment), and the ids the client relies on being absent
// are absent.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QBuffer>
#include <string>
#include <vector>

#include "resources/design_pictures.h"
#include "resources/pictures.h"

namespace {

struct Range {
    int first;
    int last;
    int width;
    int height;
    const char* what;
};

// The pictures the client loads by id, with their sizes.
const Range kLoaded[] = {
    {101, 102, 48, 30, "send button, normal and hover"},
    {103, 120, 55, 31, "toolbar buttons of the normal layout"},
    {126, 129, 77, 77, "compass per own seat"},
    {130, 133, 70, 29, "OK and Cancel, normal and lit"},
    {134, 137, 64, 26, "dialog toggles"},
    {141, 158, 50, 71, "claim buttons, three pictures each"},
    {161, 166, 50, 56, "dice faces"},
    {183, 184, 56, 56, "chow and pung banners"},
    {185, 185, 58, 58, "kong banner"},
    {186, 186, 78, 38, "concealed kong banner"},
    {187, 187, 84, 27, "red dragon kong banner"},
    {188, 188, 83, 27, "wild tile kong banner"},
    {189, 189, 78, 38, "one-tile kong banner"},
    {190, 190, 43, 32, "win banner"},
    {191, 191, 85, 90, "avatar m1"},
    {192, 192, 87, 92, "avatar m2"},
    {193, 200, 85, 90, "avatars m3 to m10"},
    {381, 398, 43, 24, "toolbar buttons of the small layout"},
    {401, 410, 85, 90, "avatars w1 to w10"},
    {429, 431, 131, 102, "chow bubbles of the three other sides"},
    {435, 443, 131, 102, "kong, win and pung bubbles of the three other sides"},
    {444, 449, 131, 102, "dealer-bet bubbles"},
    {450, 452, 66, 38, "dealer-bet buttons"},
    {453, 455, 131, 102, "flower bubbles"},
    {850, 859, 16, 14, "video pane icons"},
    {860, 862, 17, 16, "pop-out video window buttons"},
    {863, 864, 16, 14, "album icon, rest and hover"},
    {870, 870, 175, 138, "pop-out video background, small"},
    {871, 871, 276, 215, "pop-out video background, normal"},
    {872, 872, 434, 341, "pop-out video background, large"},
    {873, 873, 137, 108, "pop-out video background, small layout, small"},
    {874, 874, 216, 168, "pop-out video background, small layout, normal"},
    {875, 875, 339, 266, "pop-out video background, small layout, large"},
};

// Tile banks: face, standing back (position 7) and wall back (position 8).
struct Bank {
    int faceW, faceH, standW, standH, wallW, wallH;
};
const Bank kBanks[5] = {
    {50, 58, 50, 77, 38, 56},  // own hand lying flat
    {59, 46, 33, 66, 50, 44},  // left seat
    {34, 37, 34, 50, 33, 37},  // top seat
    {59, 46, 34, 66, 50, 44},  // right seat
    {50, 77, 50, 77, 38, 56},  // own hand standing
};

void expectPicture(int id, int width, int height, const std::string& what) {
    SCOPED_TRACE("id " + std::to_string(id) + ": " + what);
    const resources::PictureResource* pic = resources::findPicture(id);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->id, id);
    EXPECT_EQ(pic->width, width);
    EXPECT_EQ(pic->height, height);
}

TEST(Pictures, EveryLoadedIdExistsAtItsSize) {
    for (const Range& r : kLoaded)
        for (int id = r.first; id <= r.last; ++id) expectPicture(id, r.width, r.height, r.what);
}

TEST(Pictures, TumblingDiceAreDiceSized) {
    for (int id = 167; id <= 176; ++id) {
        SCOPED_TRACE(id);
        const resources::PictureResource* pic = resources::findPicture(id);
        ASSERT_NE(pic, nullptr);
        EXPECT_GE(pic->width, 45);
        EXPECT_LE(pic->width, 58);
        EXPECT_GE(pic->height, 44);
        EXPECT_LE(pic->height, 56);
    }
}

TEST(Pictures, EveryTilePictureOfEveryBankExistsAtTheBanksSize) {
    for (int b = 0; b < 5; ++b) {
        const Bank& s = kBanks[b];
        for (int k = 0; k < 36; ++k) {
            const int w = k == 7 ? s.standW : k == 8 ? s.wallW : s.faceW;
            const int h = k == 7 ? s.standH : k == 8 ? s.wallH : s.faceH;
            expectPicture(201 + 36 * b + k, w, h, "bank " + std::to_string(b) + " position " + std::to_string(k));
        }
        for (int n = 1; n <= 9; ++n)
            expectPicture(500 + 9 * b + n, s.faceW, s.faceH, "bank " + std::to_string(b) + " flower " + std::to_string(n));
    }
}

TEST(Pictures, WindowDefinitionPicturesExist) {
    using namespace resources;
    const struct {
        int id, w, h;
    } cases[] = {
        {kDesignTableBackground, 1024, 768}, {kDesignSmallTableBackground, 800, 600}, {kDesignVantor, 76, 105},
        {kDesignCircle, 33, 41},            {kDesignCompass, 81, 79},              {kDesignReadyMark, 45, 61},
        {kDesignScoreBoard, 640, 480},       {kDesignHistoryBoard, 655, 454},       {kDesignInformationCard, 220, 330},
        {kDesignWebPlaceholder, 82, 80},     {kDesignReopenVideo, 16, 14},          {kDesignReturnToHall, 70, 30},
        {kDesignStayAtTable, 70, 30},        {kDesignSkin, 46, 220},                {kDesignCloseNormal, 16, 16},
    };
    for (const auto& c : cases) expectPicture(c.id, c.w, c.h, "window definition");
    for (int id = kFirstDesignPicture; id <= kLastDesignPicture; ++id) EXPECT_NE(findPicture(id), nullptr) << id;
}

QImage decode(int id) {
    const resources::PictureResource* pic = resources::findPicture(id);
    if (!pic) return {};
    QImage img;
    img.loadFromData(pic->data, static_cast<int>(pic->size));
    return img.convertToFormat(QImage::Format_ARGB32);
}

// A picture drawn twice under two ids would show the player a wrong tile.
TEST(Pictures, NoTwoPicturesOfABankAreAlike) {
    for (int b = 0; b < 5; ++b) {
        std::vector<int> ids;
        for (int k = 0; k < 36; ++k) ids.push_back(201 + 36 * b + k);
        for (int n = 1; n <= 9; ++n) ids.push_back(500 + 9 * b + n);
        std::vector<QImage> images;
        for (int id : ids) images.push_back(decode(id));
        for (std::size_t i = 0; i < ids.size(); ++i)
            for (std::size_t j = i + 1; j < ids.size(); ++j)
                EXPECT_NE(images[i], images[j]) << "ids " << ids[i] << " and " << ids[j];
    }
}

// Loads through these ids must fail so that the control keeps its picture.
TEST(Pictures, IdsTheClientExpectsToMissAreAbsent) {
    for (int id : {0, 100, 159, 160, 546, 865, 876, -1})
        EXPECT_EQ(resources::findPicture(id), nullptr) << id;
    for (int id = 411; id <= 420; ++id) EXPECT_EQ(resources::findPicture(id), nullptr) << id;
}

TEST(Pictures, SetIsInStrictIdOrder) {
    const auto& all = resources::allPictures();
    ASSERT_FALSE(all.empty());
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].id, all[i].id);
    for (const auto& pic : all) EXPECT_EQ(resources::findPicture(pic.id), &pic);
}

TEST(Pictures, EveryPictureDecodesAtItsSizeAndCarriesItsId) {
    for (const auto& pic : resources::allPictures()) {
        SCOPED_TRACE(pic.id);
        QByteArray bytes(reinterpret_cast<const char*>(pic.data), static_cast<qsizetype>(pic.size));
        QBuffer buf(&bytes);
        QImageReader reader(&buf);
        const bool jpeg = (pic.id >= 870 && pic.id <= 875) || pic.id == resources::kDesignTableBackground ||
                          pic.id == resources::kDesignSmallTableBackground;
        EXPECT_EQ(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("png"));
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(img.width(), pic.width);
        EXPECT_EQ(img.height(), pic.height);
        EXPECT_EQ(img.text(QStringLiteral("resource")), QString::number(pic.id));
    }
}

}  // namespace
