// The picture-id tables in both layouts, the tile picture codes of every
// bank, the resource writer with its scratch file, and the loading protocol
// on real images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/image_resource.h"
#include "model/state.h"
#include "platform/failure.h"
#include "resources/pictures.h"
#include "tests/model/picture_sizes.h"
#include "tests/model/table_fixture.h"

namespace {

using model::state;

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> resourceBytes(int id) {
    const resources::PictureResource* p = resources::findPicture(id);
    if (!p) return {};
    return {p->data, p->data + p->size};
}

template <class Ids>
std::vector<std::string> entries(const Ids& table) {
    return {table.begin(), table.end()};
}

std::vector<std::string> range(int from, int to) {
    std::vector<std::string> ids;
    for (int id = from; id <= to; ++id) ids.push_back(std::to_string(id));
    return ids;
}

class PictureTest : public TableFixture {
protected:
    void useLayout(float scale) {
        state.table.scaleX = scale;
        state.table.scaleY = scale;
        model::InitPicIds();
    }

    // Every table with its entries, for the checks that run over all of them.
    std::vector<std::pair<std::string, std::vector<std::string>>> allTables() {
        const auto& t = state.pictures;
        return {{"picButton", entries(t.picButton)}, {"picTile", entries(t.picTile)},
                {"picAction", entries(t.picAction)}, {"picDice", entries(t.picDice)},
                {"picClaim", entries(t.picClaim)},   {"picMissing", entries(t.picMissing)},
                {"picAvatar", entries(t.picAvatar)}, {"picDialog", entries(t.picDialog)},
                {"picCompass", entries(t.picCompass)}, {"picVideoCmd", entries(t.picVideoCmd)},
                {"VideoPicId", entries(t.VideoPicId)}};
    }
};

TEST_F(PictureTest, TablesInTheFullLayout) {
    useLayout(1.0f);
    const auto& t = state.pictures;
    EXPECT_EQ(entries(t.picButton), range(101, 120));
    EXPECT_EQ(entries(t.picAction), range(141, 160));
    EXPECT_EQ(entries(t.picDice), range(161, 176));
    EXPECT_EQ(entries(t.picClaim), range(183, 190));
    EXPECT_EQ(entries(t.picMissing), range(418, 420));
    std::vector<std::string> avatars = range(191, 200);
    for (const auto& id : range(401, 410)) avatars.push_back(id);
    EXPECT_EQ(entries(t.picAvatar), avatars);
    EXPECT_EQ(entries(t.picDialog), range(130, 137));
    EXPECT_EQ(entries(t.picCompass), range(126, 129));
    EXPECT_EQ(entries(t.picVideoCmd), range(850, 862));
    EXPECT_EQ(entries(t.VideoPicId), range(870, 875));

    std::vector<std::string> tiles = range(201, 380);
    for (const auto& id : range(501, 545)) tiles.push_back(id);
    EXPECT_EQ(entries(t.picTile), tiles);
    EXPECT_EQ(t.picTile(7), "208");
    EXPECT_EQ(t.picTile(179), "380");
    EXPECT_EQ(t.picTile(180), "501");
    EXPECT_EQ(t.picTile(224), "545");
}

TEST_F(PictureTest, SmallLayoutSwapsTheButtonsOnly) {
    useLayout(1.0f);
    const auto fullTables = allTables();
    useLayout(0.78125f);
    std::vector<std::string> buttons = {"101", "102"};
    for (const auto& id : range(381, 398)) buttons.push_back(id);
    EXPECT_EQ(entries(state.pictures.picButton), buttons);
    const auto smallTables = allTables();
    for (std::size_t i = 1; i < fullTables.size(); ++i) EXPECT_EQ(smallTables[i], fullTables[i]) << fullTables[i].first;

    // Only a scale of exactly 1.0 is the full layout.
    useLayout(0.999f);
    EXPECT_EQ(entries(state.pictures.picButton), buttons);
}

// Every id the tables name is a picture of the size its role needs, in both
// layouts, except the ones that are known to be missing.
TEST_F(PictureTest, EveryTableEntryNamesAPictureOfItsSize) {
    for (float scale : {1.0f, 0.78125f}) {
        useLayout(scale);
        for (const auto& [table, ids] : allTables()) {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const int id = std::stoi(ids[i]);
                const resources::PictureResource* p = resources::findPicture(id);
                const bool missing = table == "picMissing" || (table == "picAction" && i >= 18);
                if (missing) {
                    EXPECT_EQ(p, nullptr) << table << "(" << i << ") = " << id;
                    continue;
                }
                ASSERT_NE(p, nullptr) << table << "(" << i << ") = " << id;
                EXPECT_EQ(platform::pictureIdOf(resourceBytes(id)), ids[i]) << id;
                auto size = picture_sizes::expected(id);
                if (!size) continue;
                if (size->exact) {
                    EXPECT_EQ(p->width, size->width) << table << "(" << i << ") = " << id;
                    EXPECT_EQ(p->height, size->height) << table << "(" << i << ") = " << id;
                } else {
                    EXPECT_TRUE(p->width >= 45 && p->width <= 58 && p->height >= 44 && p->height <= 56) << id;
                }
            }
        }
    }
}

// The picture code of every tile and flower (with the blank) in every bank.
TEST_F(PictureTest, TilePictureCodeOfEveryTileAndFlowerInEveryBank) {
    const int suitIndex[9] = {0, 0, 1, 0, 2, 0, 0, 0, 3};
    for (int bank = 0; bank <= 4; ++bank) {
        for (int suit : {1, 2, 4, 8}) {
            for (int rank = 1; rank <= (suit == 1 ? 7 : 9); ++rank) {
                const int code = 36 * bank + 9 * suitIndex[suit] + rank - 1;
                EXPECT_EQ(model::TilePictureCode(bank, static_cast<int16_t>(suit * 16 + rank)), code)
                    << bank << " " << suit << " " << rank;
                EXPECT_EQ(state.pictures.picTile(code), std::to_string(201 + code));
            }
        }
        for (int n = 1; n <= 9; ++n) {
            const int code = 180 + 9 * bank + n - 1;
            EXPECT_EQ(model::TilePictureCode(bank, static_cast<int16_t>(n)), code) << bank << " " << n;
            EXPECT_EQ(state.pictures.picTile(code), std::to_string(501 + 9 * bank + n - 1));
        }
    }
    // Bamboo 9 of the left seat; a claim or discard mark above the low byte
    // changes nothing; the big wind tile North of the own standing bank.
    EXPECT_EQ(model::TilePictureCode(1, 0x29), 53);
    EXPECT_EQ(state.pictures.picTile(53), "254");
    EXPECT_EQ(model::TilePictureCode(1, 0x4029), 53);
    EXPECT_EQ(model::TilePictureCode(4, 0x14), 147);
}

TEST_F(PictureTest, SaveResToFileWritesTheResourceBytes) {
    const std::string path = model::ScratchFile();
    EXPECT_EQ(model::SaveResToFile("254", "GIF", path), -1);
    EXPECT_EQ(fileBytes(path), resourceBytes(254));
    EXPECT_EQ(model::SaveResToFile(545L, "GIF", path), -1);
    EXPECT_EQ(fileBytes(path), resourceBytes(545));
}

// A shorter picture written over a longer one keeps none of its tail.
TEST_F(PictureTest, SaveResToFileReplacesALongerFileWhole) {
    int longer = 0, shorter = 0;
    for (const auto& p : resources::allPictures()) {
        if (!longer || p.size > resources::findPicture(longer)->size) longer = p.id;
        if (!shorter || p.size < resources::findPicture(shorter)->size) shorter = p.id;
    }
    ASSERT_GT(resources::findPicture(longer)->size, resources::findPicture(shorter)->size);
    const std::string path = model::ScratchFile();
    ASSERT_EQ(model::SaveResToFile(longer, "GIF", path), -1);
    ASSERT_EQ(model::SaveResToFile(shorter, "GIF", path), -1);
    EXPECT_EQ(fileBytes(path), resourceBytes(shorter));
    EXPECT_EQ(std::filesystem::file_size(path), resources::findPicture(shorter)->size);
}

TEST_F(PictureTest, SaveResToFileFailsQuietly) {
    const std::string path = model::ScratchFile();
    struct Case {
        std::string id, type, path;
    };
    const std::vector<Case> cases = {
        {"418", "GIF", path},                       // an id no resource has
        {"159", "GIF", path},                       // picAction(18)
        {"", "GIF", path},                          // no number at all
        {"25x", "GIF", path},                       // not a whole number
        {"254", "WAV", path},                       // another resource type
        {"254", "GIF", dir.path().toStdString() + "/no/such/folder/tmp.GIF"},  // not writable
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model::SaveResToFile(c.id, c.type, c.path), 0) << c.id << " " << c.type << " " << c.path;
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.id;
    }
    EXPECT_EQ(model::SaveResToFile(-1L, "GIF", path), 0);
    EXPECT_EQ(model::SaveResToFile(4294967297L, "GIF", path), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PictureTest, LoadResPictureFollowsTheProtocol) {
    platform::Image& image = forms::mainForm->VQ_Image;
    ASSERT_EQ(model::LoadResPicture(image, state.pictures.picClaim(2)), -1);
    EXPECT_EQ(image.pictureId(), "185");
    EXPECT_FALSE(scratchFileExists());
    ASSERT_EQ(model::LoadResPicture(image, 161), -1);  // a fixed id of the caller
    EXPECT_EQ(image.pictureId(), "161");

    // A failed write leaves the picture and visibility, and a scratch file
    // that an earlier failed load left behind is not deleted.
    std::ofstream(model::ScratchFile()) << "left behind";
    image.setVisible(false);
    EXPECT_EQ(model::LoadResPicture(image, state.pictures.picMissing(0)), 0);
    EXPECT_EQ(model::LoadResPicture(image, 159), 0);
    EXPECT_EQ(image.pictureId(), "161");
    EXPECT_FALSE(image.visible());
    EXPECT_TRUE(scratchFileExists());

    // The next write reuses it.
    platform::Form& form = *forms::mainForm;
    ASSERT_EQ(model::LoadResPicture(form, state.pictures.VideoPicId(0)), -1);
    EXPECT_EQ(form.pictureId(), "870");
    EXPECT_FALSE(scratchFileExists());
}

TEST_F(PictureTest, ShowTilePictureShowsTheCodeOnTheTileImage) {
    platform::Image& image = tile(17);
    image.setVisible(false);
    model::ShowTilePicture(17, 53);
    EXPECT_EQ(image.pictureId(), "254");
    EXPECT_TRUE(image.visible());
    EXPECT_FALSE(scratchFileExists());

    model::ShowTilePicture(17, 224);
    EXPECT_EQ(image.pictureId(), "545");
    EXPECT_TRUE(image.visible());
}

TEST_F(PictureTest, ShowTilePictureIgnoresElementsAndCodesBeyondItsTables) {
    platform::Image& image = tile(143);
    model::ShowTilePicture(143, 20);
    image.setVisible(false);
    model::ShowTilePicture(144, 20);
    model::ShowTilePicture(143, 225);
    model::ShowTilePicture(32767, 32767);
    EXPECT_EQ(image.pictureId(), "221");
    EXPECT_FALSE(image.visible());
    EXPECT_FALSE(scratchFileExists());
}

TEST_F(PictureTest, ShowTilePictureKeepsThePictureWhenTheWriteFails) {
    platform::Image& image = tile(5);
    model::ShowTilePicture(5, 10);
    image.setVisible(false);
    state.pictures.picTile(11) = state.pictures.picMissing(1);
    model::ShowTilePicture(5, 11);
    EXPECT_EQ(image.pictureId(), "211");
    EXPECT_FALSE(image.visible());
    EXPECT_FALSE(scratchFileExists());
}

TEST_F(PictureTest, ShowTilePictureFailsOnNegativeArguments) {
    tile(5);
    EXPECT_THROW(model::ShowTilePicture(5, -1), platform::Failure);
    EXPECT_THROW(model::ShowTilePicture(-1, 5), platform::Failure);
}

}  // namespace
