// Pictures for a reviewer, into the build folder's artifacts/: the main
// window in the middle of a scripted hand (discards in their rows, melds
// laid, a bubble showing), the score board and the round history after it.
#include <QPixmap>
#include <QString>
#include <cstdio>
#include <filesystem>

#include "dispatch/hand_cases.h"
#include "display/score.h"
#include "display_fixture.h"

namespace {

class Artifacts : public DisplayFixture {
protected:
    void save(QWidget* window, const std::string& name) {
        const std::string folder = std::string(DORVANA_BINARY_DIR) + "/artifacts";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        const QPixmap picture = window->grab();
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG")) << path;
        std::printf("snapshot: %s\n", path.c_str());
    }

    // The own tile click's share: the tile to the table centre.
    void ownDiscardLast() {
        model::SeatHand& h = hand(0);
        const int slot = h.firstConcealed + h.concealedCount - 1;
        platform::Image& image = tile(h.mj(slot).ind);
        image.move((1024 - image.width()) / 2, (768 - image.height()) / 2);
        session::state.lastInd = h.mj(slot).ind;
        model::state.table.lastSeat = 0;
        h.concealedCount--;
        display::ShowDiscard(kSeatMask[0], h.mj(slot).value);
    }

    void discard(int r, int tileCode) { display::ShowDiscard(kSeatMask[r], static_cast<int16_t>(tileCode)); }
};

TEST_F(Artifacts, HandInProgressAndTheBoards) {
    // Names of 16 characters (or 16 bytes) on the boards.
    const char* names[4] = {"player1234567890", "西门吹雪南宫问天", "MahjongMaster_16", "北冥有鱼"};
    for (int s = 0; s <= 3; ++s) {
        form().Nid(s).setCaption(std::string("[新手] ") + names[s]);
        form().Cash(s).setCaption("12800金币");
        forms::scoreForm->ID(s).setCaption(names[s]);
        forms::heroForm->ID(s).setCaption(names[s]);
    }
    dealThirteen({0x81, 0x82, 0x83, 0x45, 0x46, 0x47, 0x23, 0x24, 0x27, 0x27, 0x11, 0x11, 0x15});
    // The wild tile, the 9 of dots, shown large beside the table.
    session::MessageInfo wild;
    wild.itype = session::MSG_WILD_TILE;
    wild.value(2) = 0x89;
    wild.value(3) = 0x88;
    dispatch::OnWildTile(wild);
    draw(0, 0x29);

    const int rounds[5][4] = {{0x29, 0x17, 0x86, 0x41}, {0x88, 0x43, 0x21, 0x14},
                              {0x84, 0x16, 0x49, 0x26}, {0x13, 0x87, 0x22, 0x44},
                              {0x12, 0x25, 0x48, 0x89}};
    const int ownDraws[5] = {0x28, 0x26, 0x85, 0x42, 0x16};
    for (int r = 0; r < 5; ++r) {
        ownDiscardLast();
        draw(3, 0);
        discard(3, rounds[r][1]);
        draw(2, 0);
        discard(2, rounds[r][2]);
        draw(1, 0);
        discard(1, rounds[r][3]);
        draw(0, ownDraws[r]);
    }
    // The own pung of the right seat's East wind.
    ownDiscardLast();
    draw(3, 0);
    discard(3, 0x11);
    int pair = hand(0).firstConcealed;
    while (hand(0).mj(pair).value != 0x11) ++pair;
    prepareOwnMeld({pair, pair + 1}, model::SLOT_PUNG, true);
    Meld east;
    east(0) = east(1) = east(2) = 0x11;
    display::ApplyOperation(display::OP_PUNG, kSeatMask[0], east);
    ownDiscardLast();
    // The right seat: a concealed kong and its replacement from the back.
    draw(3, 0);
    Meld dots;
    dots(0) = dots(1) = dots(2) = 0x85;
    display::ApplyOperation(display::OP_CONCEALED_KONG, kSeatMask[3], dots);
    draw(3, 0);
    discard(3, 0x27);
    // The top seat discards a character five and the left seat chows it.
    draw(2, 0);
    discard(2, 0x45);
    Meld run;
    run(0) = 0x43;
    run(1) = 0x44;
    run(2) = 0x45;
    display::ApplyOperation(display::OP_CHOW, kSeatMask[1], run);
    ASSERT_TRUE(messages.empty());
    ASSERT_TRUE(form().Speak(0).visible());
    ASSERT_EQ(form().Speak(0).pictureId(), "429");
    ASSERT_TRUE(form().VQ_Image.visible());
    form().show();
    save(form().area(), "hand-player.png");

    // The end of the hand: the top seat won on the left seat's discard.
    for (int s = 0; s <= 3; ++s)
        for (int n = 0; n <= 50; ++n) ds().roundItems(s)(n) = 0;
    ds().roundItems(1)(14) = 1;
    ds().roundItems(1)(6) = 1;
    ds().roundItems(2)(3) = 1;
    ds().roundItems(2)(8) = 1;
    for (int s = 0; s <= 3; ++s) ds().roundItems(s)(0) = 3;
    ds().roundItems(2)(23) = 0x10;
    ds().roundItems(2)(24) = 0x27;
    ds().roundItems(2)(31) = 1;
    ds().roundItems(1)(23) = 0x10;
    ds().roundItems(1)(24) = 0x27;
    ds().roundItems(1)(31) = 2;
    hand(2).huScore = 16;
    session::state.juNum = 1;
    display::ShowScoreSheet();
    ASSERT_TRUE(forms::scoreForm->visible());
    save(forms::scoreForm->area(), "score-board.png");
    forms::heroForm->show();
    save(forms::heroForm->area(), "history-board.png");
}

}  // namespace
