#pragma once
// A table for the input tests: the main window with its 144 tile images and
// five claim buttons as the layout leaves them, the table-input events bound,
// the session live, and the own hand dealt onto real images. What the input
// queues is read back from the send ring as the frames' bytes.
#include <QTest>
#include <initializer_list>
#include <vector>

#include "input/kong.h"
#include "input/requests.h"
#include "session/frame_codec.h"
#include "input/state.h"
#include "input/wiring.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "resources/forms/main_form.h"
#include "session/frame_codec.h"
#include "session/state.h"
#include "tests/support/session_fixture.h"

namespace inputtest {

using session::FrameBytes;

constexpr uint8_t kOwnSeat = 4;
constexpr int kHandX = 100, kHandY = 600;
constexpr int kFirstImage = 100;  // the own hand's tiles are images 100, 101, ...
constexpr int16_t kClaimedImage = 60;  // the image of another seat's last discard

// Tile codes by suit: 0x8r dots, 0x4r characters, 0x2r bamboo, 0x1r honours.
constexpr int16_t Dots(int r) { return static_cast<int16_t>(0x80 + r); }
constexpr int16_t Chars(int r) { return static_cast<int16_t>(0x40 + r); }
constexpr int16_t Bamboo(int r) { return static_cast<int16_t>(0x20 + r); }
constexpr int16_t Honour(int r) { return static_cast<int16_t>(0x10 + r); }

// Claim-button offers as MSG_TURN's value(0) has them.
using session::OP_CHOW;
using session::OP_CONCEALED_KONG;
using session::OP_EXPOSED_KONG;
using session::OP_PASS;
using session::OP_PUNG;
using session::OP_SINGLE_KONG;
using session::OP_WIN;

// A request frame as the server must see it from the own seat.
inline FrameBytes Request(int16_t itype, int16_t v0, int16_t v1 = 0, int16_t v2 = 0, int16_t v3 = 0) {
    FrameBytes frame{};
    frame[3] = static_cast<uint8_t>(itype);
    frame[6] = kOwnSeat;
    const int16_t values[4] = {v0, v1, v2, v3};
    for (int i = 0; i < 4; ++i) {
        frame[static_cast<std::size_t>(8 + 2 * i)] = static_cast<uint8_t>(static_cast<uint16_t>(values[i]) >> 8);
        frame[static_cast<std::size_t>(9 + 2 * i)] = static_cast<uint8_t>(values[i] & 0xFF);
    }
    return frame;
}
inline FrameBytes Pass() { return Request(session::MSG_OPERATION, OP_PASS); }
inline FrameBytes Discard(int16_t tile) { return Request(session::MSG_DISCARD, 0, 0, 0, static_cast<int16_t>(tile | 0x4000)); }
inline FrameBytes Claim(int16_t kind, int16_t a, int16_t b, int16_t c) {
    auto mark = [](int16_t t) { return t == 0 ? int16_t{0} : static_cast<int16_t>(t | 0x2000); };
    return Request(session::MSG_OPERATION, kind, mark(a), mark(b), mark(c));
}

class InputFixture : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        forms::MainForm& f = *forms::mainForm;
        for (int i = 1; i <= 143; ++i)
            if (!f.MJ_Image.exists(i)) f.MJ_Image.load(i);
        input::WireTableInput(f);
        f.show();
        session::state.turnRunning = -1;
        session::state.turnTime = 8;
        session::state.btnDone(2) = true;
        model::state.table.tileW(0) = 48;
        model::state.table.tileH(0) = 78;
        model::SeatHand& own = Own();
        own.seatMask = kOwnSeat;
        own.handX = kHandX;
        own.handY = kHandY;
        own.firstConcealed = 4;
        own.meldEnd = 3;
        // Another seat's discard waits in the middle of the table.
        model::state.table.lastTile = 0;
        session::state.lastInd = kClaimedImage;
        f.MJ_Image(kClaimedImage).move(490, 340, 36, 50);
        f.MJ_Image(kClaimedImage).setVisible(true);
    }

    static model::SeatHand& Own() { return model::state.table.custom(0); }
    static forms::MainForm& Form() { return *forms::mainForm; }
    static platform::Image& Tile(int image) { return Form().MJ_Image(image); }

    // The concealed hand, in the order given, on images kFirstImage on at
    // the hand row's slot places.
    static void Deal(std::initializer_list<int16_t> codes) {
        model::SeatHand& own = Own();
        int k = own.firstConcealed;
        for (int16_t code : codes) {
            const int image = kFirstImage + (k - own.firstConcealed);
            own.mj(k) = {model::SLOT_CONCEALED, code, static_cast<int16_t>(image)};
            Tile(image).move(static_cast<float>(kHandX + k * 48), kHandY, 48, 78);
            model::ShowTilePicture(static_cast<int16_t>(image), model::TilePictureCode(4, code));
            ++k;
        }
        own.concealedCount = static_cast<int16_t>(codes.size());
    }
    // The image of the own concealed slot i counted from the first one.
    static int HandImage(int i) { return Own().mj(Own().firstConcealed + i).ind; }
    static std::vector<int16_t> HandCodes() {
        std::vector<int16_t> codes;
        for (int i = 0; i < Own().concealedCount; ++i) codes.push_back(Own().mj(Own().firstConcealed + i).value);
        return codes;
    }

    // What the dispatcher does at a turn message to the own seat.
    static void OfferTurn(int16_t offer) {
        forms::MainForm& f = Form();
        input::State& in = input::state;
        in.opSent = 0;
        session::state.claimState = 0;
        in.opOffered.fill(0);
        const int buttons[8] = {4, -1, 0, 1, 2, 2, 2, 3};
        for (int bit = 0; bit < 8; ++bit) {
            const int b = buttons[bit];
            if ((offer & (1 << bit)) == 0 || b < 0) continue;
            f.Operation(b).setEnabled(true);
            in.opOffered(b) = 2;
            if (bit >= 4 && bit <= 6) in.allowedOps = offer;
        }
        for (int i = 0; i <= 4; ++i) {
            f.Operation(i).setVisible(true);
            if (in.opOffered(i) == 0) f.Operation(i).setEnabled(false);
        }
        if ((Own().concealedCount - 2) % 3 == 0) in.canDiscard = -1;
        session::state.timeLeft = session::state.turnTime;
        session::state.turnCountOn = true;
        f.Number.setVisible(true);
        f.Time_Img.setVisible(true);
    }

    // Another seat discarded this tile, on kClaimedImage.
    static void Discarded(int16_t tile) { model::state.table.lastTile = tile; }

    static void Press(int image, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(Tile(image).widget(), button, {}, QPoint(3, 3));
        QTest::mouseRelease(Tile(image).widget(), button, {}, QPoint(3, 3));
    }
    static void Click(platform::Control& c) { QTest::mouseClick(c.widget(), Qt::LeftButton, {}, QPoint(3, 3)); }
    static void RightClickTable() { QTest::mouseClick(Form().Pic1.widget(), Qt::RightButton, {}, QPoint(5, 5)); }

    // Every frame waiting in the send ring, oldest first.
    static std::vector<FrameBytes> Queued() {
        const session::Rings& rings = session::state.rings;
        std::vector<FrameBytes> frames;
        for (int32_t at = rings.sendRead; at != rings.sendWrite; at = (at + session::frameSize) % session::ringSize) {
            FrameBytes frame{};
            for (int i = 0; i < session::frameSize; ++i)
                frame[static_cast<std::size_t>(i)] = rings.sendRing(at + i);
            frames.push_back(frame);
        }
        return frames;
    }
};

}  // namespace inputtest
