// Clearing the table between hands and laying the 144 tiles out as the four
// walls, with each seat's hand and discard origins and its flower trays.
#include "layout/layout.h"
#include "layout/scale.h"
#include "layout/state.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "resources/forms/main_form.h"
#include "resources/forms/talk.h"
#include "session/state.h"

namespace layout {

namespace {

using forms::MainForm;

// The wall tile sizes per side: bottom, left, top, right.
constexpr int kWallW[4] = {36, 48, 30, 48};
constexpr int kWallH[4] = {50, 35, 36, 35};

void setWallTileSizes() {
    for (int s = 0; s <= 3; ++s) {
        model::state.table.tileW(s) = sx16(kWallW[s]);
        model::state.table.tileH(s) = sy16(kWallH[s]);
    }
}

// Layer 0 of column 0 per side, and the step down from one layer to the next.
constexpr float kFirstX[4] = {699, 178, 342, 765};
constexpr float kFirstY[4] = {476, 425, 192, 244};
constexpr float kLayerStep[4] = {22, 20, 16, 20};

// Places column c of side s. Layer 0 of a column follows layer 0 of the
// column before from that image's place and width: the bottom wall runs to
// the left, the top wall to the right, the side walls slant by 4 across and
// 15 along.
void placeColumn(MainForm& f, int s, int c) {
    platform::Image& first = f.MJ_Image(36 * s + 3 * c);
    if (c == 0) {
        first.setLeft(sx(kFirstX[s]));
        first.setTop(sy(kFirstY[s]));
    } else {
        const platform::Image& before = f.MJ_Image(36 * s + 3 * (c - 1));
        switch (s) {
            case 0:
                first.setLeft(before.left() - before.width());
                first.setTop(before.top());
                break;
            case 1:
                first.setLeft(before.left() + sx(4));
                first.setTop(before.top() - sy(15));
                break;
            case 2:
                first.setLeft(before.left() + before.width());
                first.setTop(before.top());
                break;
            default:
                first.setLeft(before.left() + sx(4));
                first.setTop(before.top() + sy(15));
                break;
        }
    }
    for (int l = 1; l <= 2; ++l) {
        platform::Image& layer = f.MJ_Image(36 * s + 3 * c + l);
        const platform::Image& above = f.MJ_Image(36 * s + 3 * c + l - 1);
        layer.setLeft(above.left());
        layer.setTop(above.top() + sy(kLayerStep[s]));
    }
}

// Lower layers first, so layer 0 lies on top of its column.
void bringColumnToFront(MainForm& f, int s, int c) {
    for (int l = 2; l >= 0; --l) f.MJ_Image(36 * s + 3 * c + l).zOrder(0);
}

// The left wall is drawn from its far end, so its nearer columns cover the
// farther ones; the other walls cover as they are placed.
void layOutWalls(MainForm& f) {
    for (int s = 0; s <= 3; ++s) {
        placeColumn(f, s, 0);
        if (s != 1) bringColumnToFront(f, s, 0);
    }
    for (int c = 1; c <= 11; ++c) {
        for (int s = 0; s <= 3; ++s) {
            placeColumn(f, s, c);
            if (s != 1) bringColumnToFront(f, s, c);
        }
    }
    for (int c = 11; c >= 0; --c) bringColumnToFront(f, 1, c);
}

// Hand origin and first discard place per relative seat.
constexpr int kHand[4][2] = {{19, 564}, {163, 192}, {842, 122}, {942, 560}};
constexpr int kRiver[4][2] = {{358, 438}, {287, 238}, {635, 238}, {758, 438}};

void setSeatOrigins() {
    for (int s = 0; s <= 3; ++s) {
        model::SeatHand& hand = model::state.table.custom(s);
        hand.handX = sx16(kHand[s][0]);
        hand.handY = sy16(kHand[s][1]);
        hand.riverX = sx16(kRiver[s][0]);
        hand.riverY = sy16(kRiver[s][1]);
        hand.riverX0 = hand.riverX;
        hand.riverY0 = hand.riverY;
    }
}

// Eight groups of four flower images, two groups in the corner beside each seat.
struct FlowerGroup {
    float width, height, left, top, step;
};
constexpr FlowerGroup kFlowers[8] = {
    {45, 60, 47, 497, 22},  {45, 60, 2, 497, 22},   // seat 0, bottom left
    {45, 35, 166, 133, 18}, {45, 35, 172, 115, 18},  // seat 1, top left
    {34, 40, 849, 74, 16},  {34, 40, 815, 74, 16},   // seat 2, top right
    {45, 35, 950, 564, 18}, {45, 35, 944, 545, 18},  // seat 3, bottom right
};

void placeFlowers(MainForm& f) {
    for (int g = 0; g < 8; ++g) {
        const FlowerGroup& group = kFlowers[g];
        for (int k = 4 * g; k < 4 * g + 4; ++k) {
            platform::Image& flower = f.imgHua(k);
            flower.setVisible(false);
            flower.setWidth(sx(group.width));
            flower.setHeight(sy(group.height));
            if (k == 4 * g) {
                flower.setLeft(sx(group.left));
                flower.setTop(sy(group.top));
            } else {
                flower.setLeft(f.imgHua(k - 1).left());
                flower.setTop(f.imgHua(k - 1).top() + sy(group.step));
            }
        }
    }
}

}  // namespace

void ClearTable() {
    MainForm& f = *forms::mainForm;
    session::state.lastInd = -1;
    session::state.blinkPrev = -1;
    setWallTileSizes();
    for (int i = 0; i <= 143; ++i) {
        f.MJ_Image(i).setVisible(false);
        f.MJ_Image(i).clearPicture();
    }
    // Only the codes: the slot states and image links go with the hand reset.
    for (int s = 0; s <= 3; ++s)
        for (int i = 0; i <= 20; ++i) model::state.table.custom(s).mj(i).value = 0;
    for (int i = 0; i <= 4; ++i) {
        f.Operation(i).setEnabled(false);
        f.Operation(i).setVisible(false);
    }
    for (int i = 0; i <= 3; ++i) session::state.seatNames(i) = "";
    f.VQ_Image.setVisible(false);
    // A watcher keeps the dealer caption of the seat it watches.
    if (session::state.watchMode == 0) f.Zhuang.setCaption("");
}

void ResetTableView() {
    MainForm& f = *forms::mainForm;
    // 1. and 2. Nothing of a hand stays in view.
    for (int i = 0; i <= 143; ++i) f.MJ_Image(i).setVisible(false);
    f.Time_Img.setVisible(false);
    f.Number.setVisible(false);
    for (int i = 0; i <= 4; ++i) f.Operation(i).setVisible(false);
    f.ZhiNan.setVisible(false);
    f.Host.setVisible(false);
    f.Zhuang.setVisible(false);
    for (int i = 0; i <= 2; ++i) f.Speak(i).setVisible(false);
    f.Words.setVisible(false);
    for (int i = 0; i <= 5; ++i) f.Chi(i).setVisible(false);
    for (int i = 0; i <= 4; ++i) f.Gang(i).setVisible(false);
    // The chat history window, when it was ever opened, does not stand over
    // a new hand or over the hall.
    if (forms::talk.loaded()) forms::talk->hide();

    // 3. and 4. The wall tile sizes.
    setWallTileSizes();
    for (int s = 0; s <= 3; ++s) {
        for (int i = 36 * s; i <= 36 * s + 35; ++i) {
            f.MJ_Image(i).setWidth(model::state.table.tileW(s));
            f.MJ_Image(i).setHeight(model::state.table.tileH(s));
        }
    }

    // 5. to 7.
    layOutWalls(f);
    setSeatOrigins();
    placeFlowers(f);

    // 8.
    f.imgCircle.clearPicture();

    // 9. The dealer-bet prompt: two bets sharing one place, and pass.
    for (platform::Image* bet : {&f.Image1, &f.Image2, &f.Image3}) {
        bet->setWidth(sx(75));
        bet->setHeight(sy(45));
        bet->setTop(sy(400));
    }
    f.Image1.setLeft(sx(458));
    f.Image2.setLeft(sx(458));
    f.Image3.setLeft(sx(558));
    model::LoadResPicture(f.Image1, 451L);
    model::LoadResPicture(f.Image2, 450L);
    model::LoadResPicture(f.Image3, 452L);
}

}  // namespace layout
