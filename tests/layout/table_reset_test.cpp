// The table clear and the table view reset: the 144 wall places by side,
// column and layer with their stacking, the seat origins, the flower trays
// and what is shown afterwards, at both scales; and the state both leave
// after a table full of tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/forms/talk.h"
#include "tests/layout/layout_fixture.h"

namespace {

using forms::MainForm;
using layout_test::LayoutFixture;
using layout_test::stackIndex;

class TableReset : public LayoutFixture {
protected:
    // What a hand leaves: every tile image shown with a face, slots filled,
    // claim buttons offered, names, the wild tile and the dealer.
    void fillTable() {
        MainForm& f = form();
        for (int i = 0; i <= 143; ++i) {
            model::ShowTilePicture(static_cast<int16_t>(i), static_cast<int16_t>(9 + i % 27));
            f.MJ_Image(i).setLeft(100);
        }
        for (int s = 0; s <= 3; ++s) {
            for (int i = 0; i <= 20; ++i) {
                model::TileSlot& slot = model::state.table.custom(s).mj(i);
                slot.typ = model::SLOT_CONCEALED;
                slot.value = 0x41;
                slot.ind = static_cast<int16_t>(36 * s + i);
            }
        }
        for (int i = 0; i <= 4; ++i) {
            f.Operation(i).setEnabled(true);
            f.Operation(i).setVisible(true);
        }
        for (int i = 0; i <= 3; ++i) session::state.seatNames(i) = "p" + std::to_string(i);
        f.VQ_Image.setVisible(true);
        f.Zhuang.setCaption("庄");
        f.Zhuang.setVisible(true);
        f.ZhiNan.setVisible(true);
        f.Time_Img.setVisible(true);
        f.Number.setVisible(true);
        f.Host.setVisible(true);
        f.Words.setVisible(true);
        for (int i = 0; i <= 2; ++i) f.Speak(i).setVisible(true);
        for (int i = 0; i <= 5; ++i) f.Chi(i).setVisible(true);
        for (int i = 0; i <= 4; ++i) f.Gang(i).setVisible(true);
        for (int i = 0; i <= 31; ++i) f.imgHua(i).setVisible(true);
        session::state.lastInd = 17;
        session::state.blinkPrev = 18;
    }

    // Where wall image 36 x side + 3 x column + layer lies.
    struct Spot {
        double x, y;
    };
    Spot wallSpot(int s, int c, int l) {
        const double k = scale();
        const int w0 = small() ? 28 : 36, w2 = small() ? 23 : 30;
        switch (s) {
            case 0: return {699 * k - c * w0, (476 + 22 * l) * k};
            case 1: return {(178 + 4 * c) * k, (425 - 15 * c + 20 * l) * k};
            case 2: return {342 * k + c * w2, (192 + 16 * l) * k};
            default: return {(765 + 4 * c) * k, (244 + 15 * c + 20 * l) * k};
        }
    }
};

TEST_P(TableReset, WallSizesPerSide) {
    layout::ResetTableView();
    // Bottom, left, top, right; rounded half to even in the small layout.
    const int fullW[4] = {36, 48, 30, 48}, fullH[4] = {50, 35, 36, 35};
    const int smallW[4] = {28, 38, 23, 38}, smallH[4] = {39, 27, 28, 27};
    for (int s = 0; s <= 3; ++s) {
        EXPECT_EQ(model::state.table.tileW(s), small() ? smallW[s] : fullW[s]) << s;
        EXPECT_EQ(model::state.table.tileH(s), small() ? smallH[s] : fullH[s]) << s;
        for (int i = 36 * s; i <= 36 * s + 35; ++i) {
            EXPECT_FLOAT_EQ(form().MJ_Image(i).width(), model::state.table.tileW(s)) << i;
            EXPECT_FLOAT_EQ(form().MJ_Image(i).height(), model::state.table.tileH(s)) << i;
        }
    }
}

TEST_P(TableReset, EveryWallImageBySideColumnAndLayer) {
    layout::ResetTableView();
    for (int s = 0; s <= 3; ++s)
        for (int c = 0; c <= 11; ++c)
            for (int l = 0; l <= 2; ++l) {
                const int p = 36 * s + 3 * c + l;
                const Spot want = wallSpot(s, c, l);
                EXPECT_FLOAT_EQ(form().MJ_Image(p).left(), static_cast<float>(want.x)) << p;
                EXPECT_FLOAT_EQ(form().MJ_Image(p).top(), static_cast<float>(want.y)) << p;
            }
}

TEST_P(TableReset, WallCornersAsTheTableShowsThem) {
    layout::ResetTableView();
    struct Corner {
        int image;
        float x, y;
    };
    // The far ends of the four walls at scale 1.
    const Corner full[] = {{33, 303, 476}, {35, 303, 520}, {69, 222, 260}, {107, 672, 224}, {141, 809, 409}, {143, 809, 449}};
    // The bottom and top walls step by the rounded widths 28 and 23.
    const Corner smallCorners[] = {{33, 238.09375f, 371.875f}, {105, 520.1875f, 150}, {0, 546.09375f, 371.875f}, {72, 267.1875f, 150}};
    if (small()) {
        for (const Corner& c : smallCorners) {
            EXPECT_FLOAT_EQ(form().MJ_Image(c.image).left(), c.x) << c.image;
            EXPECT_FLOAT_EQ(form().MJ_Image(c.image).top(), c.y) << c.image;
        }
    } else {
        for (const Corner& c : full) {
            EXPECT_FLOAT_EQ(form().MJ_Image(c.image).left(), c.x) << c.image;
            EXPECT_FLOAT_EQ(form().MJ_Image(c.image).top(), c.y) << c.image;
        }
    }
}

TEST_P(TableReset, WallStackingSameEveryTime) {
    MainForm& f = form();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        layout::ResetTableView();
        auto at = [&](int s, int c, int l) { return stackIndex(f.MJ_Image(36 * s + 3 * c + l)); };
        for (int s = 0; s <= 3; ++s) {
            for (int c = 0; c <= 11; ++c) {
                // Layer 0 covers layer 1, layer 1 covers layer 2.
                EXPECT_GT(at(s, c, 0), at(s, c, 1));
                EXPECT_GT(at(s, c, 1), at(s, c, 2));
                if (c == 0) continue;
                // Bottom, top and right: each column covers the one before;
                // left: each covers the one after.
                if (s == 1) EXPECT_LT(at(s, c, 2), at(s, c - 1, 0)) << c;
                else EXPECT_GT(at(s, c, 2), at(s, c - 1, 0)) << s << " " << c;
            }
        }
        // The left wall as a whole in front of the other three.
        int highestOther = -1;
        for (int p = 0; p <= 143; ++p)
            if (p / 36 != 1) highestOther = std::max(highestOther, stackIndex(f.MJ_Image(p)));
        EXPECT_GT(at(1, 11, 2), highestOther);
    }
}

TEST_P(TableReset, SeatOriginsRoundedIntoTheSeatRecords) {
    layout::ResetTableView();
    struct Origin {
        int handX, handY, riverX, riverY;
    };
    const Origin full[4] = {{19, 564, 358, 438}, {163, 192, 287, 238}, {842, 122, 635, 238}, {942, 560, 758, 438}};
    // 560 x 0.78125 = 437.5 goes to the even 438.
    const Origin smallOrigins[4] = {{15, 441, 280, 342}, {127, 150, 224, 186}, {658, 95, 496, 186}, {736, 438, 592, 342}};
    for (int s = 0; s <= 3; ++s) {
        const Origin& want = small() ? smallOrigins[s] : full[s];
        const model::SeatHand& hand = model::state.table.custom(s);
        EXPECT_EQ(hand.handX, want.handX) << s;
        EXPECT_EQ(hand.handY, want.handY) << s;
        EXPECT_EQ(hand.riverX, want.riverX) << s;
        EXPECT_EQ(hand.riverY, want.riverY) << s;
        EXPECT_EQ(hand.riverX0, want.riverX) << s;
        EXPECT_EQ(hand.riverY0, want.riverY) << s;
    }
}

TEST_P(TableReset, FlowerTraysInTheCorners) {
    layout::ResetTableView();
    struct Flower {
        int image;
        float left, top, width, height;
    };
    // First and last image of a few groups: each next one a step below.
    const Flower cases[] = {{0, 47, 497, 45, 60},   {3, 47, 563, 45, 60},   {4, 2, 497, 45, 60},
                            {11, 166, 187, 45, 35}, {12, 172, 115, 45, 35}, {19, 849, 122, 34, 40},
                            {20, 815, 74, 34, 40},  {27, 950, 618, 45, 35}, {31, 944, 599, 45, 35}};
    for (const Flower& c : cases) {
        const platform::Image& flower = form().imgHua(c.image);
        EXPECT_FLOAT_EQ(flower.left(), c.left * scale()) << c.image;
        EXPECT_FLOAT_EQ(flower.top(), c.top * scale()) << c.image;
        EXPECT_FLOAT_EQ(flower.width(), c.width * scale()) << c.image;
        EXPECT_FLOAT_EQ(flower.height(), c.height * scale()) << c.image;
    }
}

TEST_P(TableReset, ResetHidesTheHandAndKeepsPicturesAndBetButtons) {
    fillTable();
    MainForm& f = form();
    f.Image1.setVisible(true);
    f.imgCircle.setVisible(true);
    forms::talk->show();  // the chat history window, opened during the hand
    layout::ResetTableView();
    EXPECT_FALSE(forms::talk->visible());
    forms::talk.reset();
    for (int i = 0; i <= 143; ++i) {
        EXPECT_FALSE(f.MJ_Image(i).visible()) << i;
        // Leaving the table runs no clear: the pictures of the hand stay.
        EXPECT_TRUE(f.MJ_Image(i).hasPicture()) << i;
    }
    for (int i = 0; i <= 31; ++i) EXPECT_FALSE(f.imgHua(i).visible()) << i;
    for (int i = 0; i <= 4; ++i) {
        EXPECT_FALSE(f.Operation(i).visible()) << i;
        EXPECT_TRUE(f.Operation(i).enabled()) << i;  // enabling is left as it was
    }
    for (int i = 0; i <= 5; ++i) EXPECT_FALSE(f.Chi(i).visible()) << i;
    for (int i = 0; i <= 4; ++i) EXPECT_FALSE(f.Gang(i).visible()) << i;
    for (int i = 0; i <= 2; ++i) EXPECT_FALSE(f.Speak(i).visible()) << i;
    for (platform::Control* c : {static_cast<platform::Control*>(&f.Words), static_cast<platform::Control*>(&f.ZhiNan),
                                 static_cast<platform::Control*>(&f.Host), static_cast<platform::Control*>(&f.Zhuang),
                                 static_cast<platform::Control*>(&f.Time_Img), static_cast<platform::Control*>(&f.Number)})
        EXPECT_FALSE(c->visible()) << c->name();
    EXPECT_FALSE(f.imgCircle.hasPicture());
    // The bet buttons get fresh pictures and keep their visibility.
    EXPECT_TRUE(f.Image1.visible());
    EXPECT_FALSE(f.Image2.visible());
    EXPECT_EQ(f.Image1.pictureId(), "451");
    EXPECT_EQ(f.Image2.pictureId(), "450");
    EXPECT_EQ(f.Image3.pictureId(), "452");
    EXPECT_FLOAT_EQ(f.Image1.left(), 458 * scale());
    EXPECT_FLOAT_EQ(f.Image2.left(), 458 * scale());
    EXPECT_FLOAT_EQ(f.Image3.left(), 558 * scale());
    EXPECT_FLOAT_EQ(f.Image3.top(), 400 * scale());
    EXPECT_FLOAT_EQ(f.Image3.width(), 75 * scale());
    EXPECT_FLOAT_EQ(f.Image3.height(), 45 * scale());
    // The slots are the hand reset's business.
    EXPECT_EQ(model::state.table.custom(2).mj(5).value, 0x41);
}

TEST_P(TableReset, ClearEmptiesEveryTileImageAndSlotCode) {
    fillTable();
    MainForm& f = form();
    layout::ClearTable();
    for (int i = 0; i <= 143; ++i) {
        EXPECT_FALSE(f.MJ_Image(i).visible()) << i;
        EXPECT_FALSE(f.MJ_Image(i).hasPicture()) << i;
    }
    for (int s = 0; s <= 3; ++s) {
        for (int i = 0; i <= 20; ++i) {
            const model::TileSlot& slot = model::state.table.custom(s).mj(i);
            EXPECT_EQ(slot.value, 0);
            // State and image link are kept for the hand reset.
            EXPECT_EQ(slot.typ, model::SLOT_CONCEALED);
            EXPECT_EQ(slot.ind, 36 * s + i);
        }
        EXPECT_EQ(session::state.seatNames(s), "");
    }
    for (int i = 0; i <= 4; ++i) {
        EXPECT_FALSE(f.Operation(i).visible()) << i;
        EXPECT_FALSE(f.Operation(i).enabled()) << i;
    }
    EXPECT_FALSE(f.VQ_Image.visible());
    EXPECT_EQ(f.Zhuang.caption(), "");
    EXPECT_EQ(session::state.lastInd, -1);
    EXPECT_EQ(session::state.blinkPrev, -1);
    EXPECT_EQ(model::state.table.tileW(0), small() ? 28 : 36);
    EXPECT_EQ(model::state.table.tileH(2), small() ? 28 : 36);
}

TEST_P(TableReset, WatcherKeepsTheDealerCaption) {
    fillTable();
    session::state.watchMode = -1;
    layout::ClearTable();
    EXPECT_EQ(form().Zhuang.caption(), "庄");
}

TEST_P(TableReset, HandStartSequenceLeavesHiddenWallsWithoutPictures) {
    fillTable();
    layout::ClearTable();
    layout::ResetTableView();
    model::ResetHandState();
    for (int p = 0; p <= 143; ++p) {
        EXPECT_FALSE(form().MJ_Image(p).visible()) << p;
        EXPECT_FALSE(form().MJ_Image(p).hasPicture()) << p;
        const Spot want = wallSpot(p / 36, p % 36 / 3, p % 3);
        EXPECT_FLOAT_EQ(form().MJ_Image(p).left(), static_cast<float>(want.x)) << p;
    }
    EXPECT_EQ(model::state.table.custom(1).mj(7).ind, -1);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, TableReset, ::testing::Values(false, true), layout_test::layoutName);

}  // namespace
