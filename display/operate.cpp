// The player path of the table display: discards, dealt and drawn tiles,
// the own melds, announced operations with the other seats' melds, and the
// revealed hands.
#include "display/operate.h"

#include <exception>
#include <string>

#include "dispatch/state.h"
#include "display/checked_index.h"
#include "display/state.h"
#include "display/table_access.h"
#include "input/state.h"
#include "model/debug_log.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/table.h"
#include "model/voice_names.h"
#include "model/waits.h"
#include "platform/failure.h"
#include "platform/message_box.h"
#include "platform/vb_math.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/frame_codec.h"
#include "session/state.h"

namespace display {

namespace {

// Sets a side's tile size from its constants at the layout scale.
void setTileSize(int side, double width, double height) {
    table().tileW(side) = platform::cint(width * sx());
    table().tileH(side) = platform::cint(height * sy());
}

uint8_t relativeSeat(uint8_t seatMask) {
    return static_cast<uint8_t>((model::BitToIndex(hand(0).seatMask) + 4 - model::BitToIndex(seatMask)) % 4);
}

int suitIndex(int16_t tile) { return model::BitToIndex(static_cast<uint8_t>((tile / 16) % 16)); }

// The face of a tile in a bank: 36 x bank + 9 x suit index + rank - 1.
int16_t facePicture(int bank, int16_t tile) {
    return static_cast<int16_t>(36 * bank + 9 * suitIndex(tile) + tile % 16 - 1);
}

// The own hand's large picture of a value: a flower 215 + n, a tile its face in bank 4.
int16_t largePicture(int16_t value) {
    if (value < 10) return static_cast<int16_t>(215 + value);
    return static_cast<int16_t>(144 + 9 * suitIndex(value) + value % 16 - 1);
}

void advanceFront() { dispatch::state.MJPOINT = static_cast<int16_t>((dispatch::state.MJPOINT + 1) % 144); }
// The back of the wall is used column by column, each column from its first
// to its last position, the columns going backwards.
void advanceBack() {
    int16_t& p = dispatch::state.MJFIRST;
    p = static_cast<int16_t>(p % 3 == 2 ? (p + 139) % 144 : (p + 1) % 144);
}

// ---- discard rows ---------------------------------------------------------

void moveDiscardToRows(int d) {
    State& st = state;
    model::SeatHand& h = hand(d);
    static const double discardSize[4][2] = {{36, 50}, {48, 35}, {30, 36}, {48, 35}};
    setTileSize(d, discardSize[d][0], discardSize[d][1]);
    const int w = table().tileW(d), ht = table().tileH(d);
    platform::Image& image = tileImage(session::state.lastInd);
    image.move(h.riverX, h.riverY, static_cast<float>(w), static_cast<float>(ht));
    if (d == 0) {
        image.zOrder(1);
    } else if (d == 1 || d == 2) {
        image.zOrder(0);
    } else {
        image.zOrder(1);
        // The right seat's rows lie one over the other in discard order, and
        // within a row each tile over the one discarded after it. The list
        // holds 24 images; later discards still go to the rows but are not
        // layered.
        if (st.riverCount < static_cast<int16_t>(st.riverInd.count)) {
            st.riverInd(st.riverCount) = session::state.lastInd;
            st.riverCount = static_cast<int16_t>(st.riverCount + 1);
        }
        const int n = st.riverCount;
        if (n <= 8) {
            for (int i = n - 1; i >= 0; --i) tileImage(st.riverInd(i)).zOrder(0);
        } else if (n <= 16) {
            for (int i = n - 1; i >= 8; --i) tileImage(st.riverInd(i)).zOrder(0);
        } else {
            for (int i = 15; i >= 8; --i) tileImage(st.riverInd(i)).zOrder(0);
            for (int i = n - 1; i >= 16; --i) tileImage(st.riverInd(i)).zOrder(0);
        }
    }
    // Rows of eight; the side seats shift 5 pixels left per tile (unscaled).
    switch (d) {
    case 0:
        h.riverX = platform::narrow16(h.riverX + w);
        if ((h.riverX - h.riverX0) / w == 8) {
            h.riverX = h.riverX0;
            h.riverY = platform::cint(h.riverY - ht + 18.0 * sy());
        }
        break;
    case 1: {
        h.riverY = platform::cint(h.riverY + ht - 17.0 * sy());
        h.riverX = platform::narrow16(h.riverX - 5);
        const int step = platform::cint(ht - 17.0 * sy());
        if (step != 0 && (h.riverY - h.riverY0) / step == 8) {
            h.riverY = h.riverY0;
            h.riverX = platform::cint(h.riverX + 40 + w - 5.0 * sx());
        }
        break;
    }
    case 2:
        h.riverX = platform::narrow16(h.riverX - w);
        if ((h.riverX0 - h.riverX) / w == 8) {
            h.riverX = h.riverX0;
            h.riverY = platform::cint(h.riverY + ht - 14.0 * sy());
        }
        break;
    default: {
        h.riverY = platform::cint(h.riverY - ht + 17.0 * sy());
        h.riverX = platform::narrow16(h.riverX - 5);
        const int step = platform::cint(ht - 17.0 * sy());
        if (step != 0 && (h.riverY0 - h.riverY) / step == 8) {
            h.riverY = h.riverY0;
            h.riverX = platform::cint(h.riverX + 40 - w + 5.0 * sx());
        }
        break;
    }
    }
}

// ---- the other seats' hand rows -------------------------------------------

// Where slot n of another seat's concealed row stands.
void placeOtherHandTile(int s, platform::Image& image, int n, bool gap) {
    const model::SeatHand& h = hand(s);
    const float w = table().tileW(s), ht = table().tileH(s);
    float left = 0, top = 0;
    int16_t back = 0;
    switch (s) {
    case 1:
        left = h.handX - 5 * sx() * n;
        top = h.handY + 0.5f * w * n + (gap ? 10 * sy() : 0);
        back = 43;
        break;
    case 2:
        left = h.handX - n * w - (gap ? 10 * sx() : 0);
        top = h.handY;
        back = 79;
        break;
    default:
        left = h.handX - 5 * sx() * (n + 1);
        top = h.handY - 0.5f * w * (n + 1) - (gap ? 10 * sy() : 0);
        back = 115;
        break;
    }
    image.move(left, top, w, ht);
    model::ShowTilePicture(static_cast<int16_t>(image.index()), back);
    if (s == 1) image.zOrder(0);
    if (s == 3) image.zOrder(1);
}

void receiveForOtherSeat(int s, uint8_t count) {
    model::SeatHand& h = hand(s);
    auto& flowerCount = dispatch::state.flowerCount;
    if (flowerCount(s) > 0) {
        // A flower's replacement: the tile leaves the back of the wall, the
        // seat's row keeps its count.
        tileImage(dispatch::state.MJFIRST).setVisible(false);
        advanceBack();
        flowerCount(s) = static_cast<int16_t>(flowerCount(s) - 1);
        return;
    }
    int n = h.firstConcealed + h.concealedCount;
    checkedSlot(n + count - 1);
    h.concealedCount = platform::narrow16(h.concealedCount + count);
    if (count == 1 && state.frontDraw == 0) {
        platform::Image& image = tileImage(dispatch::state.MJFIRST);
        placeOtherHandTile(s, image, n, true);
        h.mj(n).typ = model::SLOT_CONCEALED;
        h.mj(n).ind = dispatch::state.MJFIRST;
        advanceBack();
        return;
    }
    for (int i = 0; i < count; ++i) {
        platform::Image& image = tileImage(dispatch::state.MJPOINT);
        const bool gap = count == 1 && (dispatch::state.wildTile > 0 || h.concealedCount == 14);
        placeOtherHandTile(s, image, n, gap);
        h.mj(n).typ = model::SLOT_CONCEALED;
        h.mj(n).ind = dispatch::state.MJPOINT;
        advanceFront();
        ++n;
    }
}

void receiveForOwnSeat(uint8_t count, platform::Array<int16_t, 0, 11>& tiles) {
    model::SeatHand& h = hand(0);
    const int16_t w = table().tileW(0), ht = table().tileH(0);
    const int f = h.firstConcealed, c = h.concealedCount;
    if (count != 1) {
        // A deal block of six: faces up, unsorted until the hand is complete.
        int n = f + c;
        checkedSlot(n + 5);
        h.concealedCount = platform::narrow16(h.concealedCount + count);
        for (int i = 0; i <= 5; ++i) {
            const int16_t v = static_cast<int16_t>(tiles(i) & 0xFF);
            model::TileSlot& slot = h.mj(n);
            slot.value = v;
            slot.typ = model::SLOT_CONCEALED;
            slot.ind = dispatch::state.MJPOINT;
            const bool flower = (v / 16) % 16 == 0 && v >= 1 && v <= 9;
            model::ShowTilePicture(dispatch::state.MJPOINT, flower ? static_cast<int16_t>(215 + v) : largePicture(v));
            platform::Image& image = tileImage(dispatch::state.MJPOINT);
            image.zOrder(0);
            image.move(static_cast<float>(h.handX + n * w), h.handY, w, ht);
            image.zOrder(0);
            advanceFront();
            ++n;
        }
        return;
    }
    auto& dispatchState = dispatch::state;
    int found = -1;
    if (dispatchState.flowerPending != 0) {
        // The replacement of a flower goes where the flower stood.
        for (int j = f; j <= f + c - 1; ++j) {
            if (h.mj(j).value < 10) {
                found = j;
                break;
            }
        }
        if (found < 0) {
            // No flower to replace: the game goes on, the tile joins the
            // hand as a draw from the back of the wall, where replacements
            // come from.
            const int16_t v = static_cast<int16_t>(tiles(3) & 0xFF);
            platform::skipFailure([&] {
                model::WriteLog("flower replacement with no flower in the hand: tile " + std::to_string(v) +
                                    " taken in as a draw", 0);
            });
            dispatchState.flowerPending = static_cast<int16_t>(dispatchState.flowerPending - 1);
            state.frontDraw = 0;
        }
    }
    if (found >= 0) {
        const int16_t v = static_cast<int16_t>(tiles(3) & 0xFF);
        platform::Image& wallTile = tileImage(dispatch::state.MJFIRST);
        model::TileSlot& slot = h.mj(found);
        slot.value = v;
        slot.typ = model::SLOT_CONCEALED;
        model::ShowTilePicture(slot.ind, largePicture(v));
        wallTile.setVisible(false);
        advanceBack();
        dispatchState.flowerPending = static_cast<int16_t>(dispatchState.flowerPending - 1);
        if (session::state.autoFollow == 0) model::SortHand(0, h.concealedCount);
    } else {
        const int n = checkedSlot(f + c);
        h.concealedCount = platform::narrow16(h.concealedCount + 1);
        if (dispatchState.wildTile > 0) {
            for (int slot = f; slot <= n - 1; ++slot) {
                platform::Image& image = tileImage(h.mj(slot).ind);
                image.move(static_cast<float>(h.handX + slot * w), h.handY);
                image.zOrder(0);
            }
            if (state.frontDraw == 0) model::SortHand(0, static_cast<int16_t>(h.concealedCount - 1));
        }
        const int16_t v = static_cast<int16_t>(tiles(3) & 0xFF);
        model::TileSlot& slot = h.mj(n);
        slot.value = v;
        slot.typ = model::SLOT_CONCEALED;
        if (state.frontDraw != 0) {
            slot.ind = dispatch::state.MJPOINT;
            platform::Image& image = tileImage(slot.ind);
            model::ShowTilePicture(slot.ind, largePicture(v));
            image.move(static_cast<float>(h.handX + n * w), h.handY, w, ht);
            // Once the wild tile is known the drawn tile stands half a tile apart.
            if (dispatchState.wildTile > 0) image.setLeft(image.left() + w / 2.0f);
            advanceFront();
        } else {
            slot.ind = dispatch::state.MJFIRST;
            platform::Image& image = tileImage(slot.ind);
            model::ShowTilePicture(slot.ind, largePicture(v));
            image.move(h.handX + n * w + w / 2.0f, h.handY, w, ht);
            image.zOrder(0);
            advanceBack();
        }
    }
    // The hand is complete before the wild tile is known: backs for a moment,
    // then the faces in sorted order.
    const int cc = h.concealedCount;
    if (((cc == 13 && h.dealer == 0) || cc == 14) && dispatchState.wildTile < 0) {
        for (int j = f; j <= f + cc - 1; ++j) model::ShowTilePicture(h.mj(j).ind, 7);
        model::SleepSeconds(1.0f);
        model::SortHand(0, h.concealedCount);
    }
}

// ---- meld geometry --------------------------------------------------------

// Left of own meld slot m while tileW(0) holds the meld width.
float ownMeldLeft(int m) { return hand(0).handX + (m + 1) * (table().tileW(0) - 2 * sx()); }

// Left and top of another seat's meld slot n.
float otherMeldLeft(int side, int n) {
    const model::SeatHand& h = hand(side);
    if (side == 1) return h.handX - 5 * sx() * n;
    if (side == 2) return static_cast<float>(h.handX - n * table().tileW(2));
    return h.handX - 5 * sx() * n - 10 * sx();
}
float otherMeldTop(int side, int n) {
    const model::SeatHand& h = hand(side);
    if (side == 1) return h.handY + n * (table().tileH(1) - 17 * sy());
    if (side == 2) return h.handY;
    return h.handY - n * (table().tileH(3) - 17 * sy());
}

// Copies slot records from high to low so nothing is overwritten before it
// was copied; each copied image moves right by shift tile widths.
void shiftSlotsUp(int from, int downTo, int by, int shift) {
    model::SeatHand& h = hand(0);
    for (int i = from; i >= downTo; --i) {
        h.mj(checkedSlot(i)) = h.mj(checkedSlot(i - by));
        platform::Image& image = tileImage(h.mj(i).ind);
        image.setLeft(image.left() + shift * table().tileW(0));
    }
}

// The meld's three tiles of the own seat, small and face up, each in front.
void drawOwnMeldFaces(const platform::Array<int16_t, 0, 2>& tiles) {
    model::SeatHand& h = hand(0);
    const int k = h.meldEnd;
    for (int i = 2; i >= 0; --i) {
        const int16_t ind = h.mj(checkedSlot(k - i)).ind;
        platform::Image& image = tileImage(ind);
        image.move(ownMeldLeft(k - i), h.handY, table().tileW(0), table().tileH(0));
        model::ShowTilePicture(ind, facePicture(0, tiles(2 - i)));
        image.zOrder(0);
    }
}

// The one-tile kong's tile over the pung it joins, for every side.
void placeSingleKongTile(int side, const platform::Array<int16_t, 0, 2>& tiles) {
    model::SeatHand& h = hand(side);
    const int k = h.meldEnd;
    const int16_t ind = h.mj(checkedSlot(k - 2)).ind;
    const int first = side == 0 ? 1 : 2;
    for (int i = first; i <= k - 5; i += 3) {
        if (h.mj(i).typ != model::SLOT_PUNG || h.mj(i).value != tiles(2)) continue;
        platform::Image& image = tileImage(ind);
        float left = 0, top = 0;
        switch (side) {
        case 0:
            left = tileImage(h.mj(i + 1).ind).left();
            top = h.handY - 18 * sy();
            break;
        case 1:
            left = h.handX - 5 * sx() * (i + 1);
            top = h.handY + (i + 1) * (table().tileH(1) - 17 * sy()) - 17 * sy();
            break;
        case 2:
            left = static_cast<float>(h.handX - (i + 1) * table().tileW(2));
            top = h.handY - 18 * sy();
            break;
        default:
            left = tileImage(h.mj(i + 1).ind).left();
            top = h.handY - (i + 1) * (table().tileH(3) - 17 * sy()) - 17 * sy();
            break;
        }
        image.move(left, top);
        model::ShowTilePicture(ind, facePicture(side, tiles(2)));
        break;
    }
    if (side != 0) tileImage(ind).setVisible(true);
}

// ---- announcement ---------------------------------------------------------

void announce(int side, int16_t kind, const platform::Array<int16_t, 0, 2>& tiles) {
    forms::MainForm& form = mainForm();
    platform::Image& bubble = form.Speak(side - 1);
    if (kind > 1) {
        float top = 0, left = 0;
        if (side == 1) {
            top = 280 * sy();
            left = 8 * sx();
        } else if (side == 2) {
            platform::Image& avatar = form.Tou(2);
            top = avatar.top() + avatar.height() + 35 * sy();
            left = avatar.left() + 0.8f * avatar.width();
        } else {
            top = 280 * sy();
            left = 866 * sx();
        }
        bubble.move(left, top);
        form.Words.move(bubble.left() + 0.17f * bubble.width(), bubble.top() + 0.24f * bubble.height());
        bubble.setVisible(true);
        bubble.zOrder(0);
        form.Words.zOrder(0);
    }
    model::SoundState& sound = model::state.sound;
    if (sound.soundOn == -1) model::PlayWave(sound.soundFile(2), 0);

    long picture = 0;
    long banner = 0;
    std::string suffix;
    switch (kind) {
    case OP_CHOW: picture = 428 + side; suffix = model::chowVoiceSuffix; break;
    case OP_PUNG: picture = 440 + side; suffix = model::pungVoiceSuffix; break;
    case OP_EXPOSED_KONG:
    case OP_CONCEALED_KONG: picture = 434 + side; suffix = model::kongVoiceSuffix; break;
    case OP_SINGLE_KONG: {
        // The lone Red Dragon and the wild tile have no bubble of their own:
        // their banner stands in its place, so no bubble shows a word left
        // over from an earlier claim.
        const bool redDragon = (tiles(2) / 16) % 16 == 1 && tiles(2) % 16 == 5;
        if (redDragon)
            banner = 187;
        else if (tiles(2) == dispatch::state.wildTile)
            banner = 188;
        else {
            picture = 434 + side;
            suffix = model::kongVoiceSuffix;
        }
        break;
    }
    case OP_WIN: picture = 437 + side; suffix = model::winVoiceSuffix; break;
    default: break;
    }
    std::string file;
    if (picture != 0) {
        form.Words.setVisible(false);
        model::LoadResPicture(bubble, picture);
        if (sound.soundOn != 0) file = VoiceFileName(side, suffix);
    } else if (banner != 0) {
        bubble.setVisible(false);
        model::LoadResPicture(form.Words, banner);
    }
    // An empty name stops the discard sound and plays nothing.
    if (sound.soundOn != 0) {
        model::PlayWave(file, 0);
        model::SetWaveVolume(3000);
    }
    session::State& session = session::state;
    session.bubbleOn = -1;
    session.bubbleTick = 0;
    session.bubbleSeat = static_cast<int16_t>(side - 1);
    for (int i = 1; i <= 3; ++i) {
        if (i == side) continue;
        form.Speak(i - 1).setVisible(false);
        form.Words.setVisible(false);
    }
    // The bubble task takes the banner away with the bubbles.
    if (banner != 0) {
        form.Words.setVisible(true);
        form.Words.zOrder(0);
    }
}

// What an announcement for another seat must find in its hand record, so
// that a frame that does not fit the table fails before anything moves.
void checkOtherSeatMeld(int side, int16_t kind) {
    const model::SeatHand& h = hand(side);
    const int k = h.meldEnd, f = h.firstConcealed, c = h.concealedCount;
    auto need = [&](bool ok, const char* what) {
        if (!ok) platform::fail(platform::FailureKind::Subscript, std::string("announcement does not fit the hand: ") + what);
    };
    switch (kind) {
    case OP_CHOW:
    case OP_PUNG:
        need(c >= 3 && k >= 2 && f + c <= 20 && k + 3 <= 20, "meld slots");
        tileImage(session::state.lastInd);
        break;
    case OP_EXPOSED_KONG:
        need(c >= 3 && k >= 2 && f + 2 <= 20 && k + 3 <= 20, "kong slots");
        tileImage(session::state.lastInd);
        break;
    case OP_CONCEALED_KONG:
        need(c >= 4 && k >= 2 && f + c - 1 <= 20 && k + 3 <= 20, "kong slots");
        need(state.opCount < state.opInd.count, "concealed kong list full");
        tileImage(h.mj(f + c - 1).ind);
        break;
    case OP_SINGLE_KONG:
        need(c >= 1 && k >= 2 && f + c - 1 <= 20, "kong tile");
        tileImage(h.mj(f + c - 1).ind);
        break;
    default: break;
    }
}

void checkOwnMeld(int16_t kind) {
    const model::SeatHand& h = hand(0);
    const int k = h.meldEnd, f = h.firstConcealed, c = h.concealedCount;
    const input::State& in = input::state;
    auto need = [&](bool ok, const char* what) {
        if (!ok) platform::fail(platform::FailureKind::Subscript, std::string("own meld does not fit the hand: ") + what);
    };
    auto inConcealed = [&](long slot, int width) { return slot >= f && slot + width - 1 <= f + c - 1; };
    switch (kind) {
    case OP_CHOW:
        need(inConcealed(in.chowChoice(0), 1) && inConcealed(in.chowChoice(1), 1) && in.chowChoice(0) < in.chowChoice(1),
             "chow slots");
        [[fallthrough]];
    case OP_PUNG:
        need(c >= 2 && k >= 3 && f + c <= 20, "meld slots");
        for (int i = 0; i <= 2; ++i) tileImage(h.mj(k - i).ind);
        break;
    case OP_EXPOSED_KONG:
        need(inConcealed(in.kongChoice(0), 3) && k >= 3, "kong slots");
        for (int i = 0; i <= 2; ++i) tileImage(h.mj(k - i).ind);
        tileImage(session::state.lastInd);
        break;
    case OP_CONCEALED_KONG:
        need(inConcealed(in.kongChoice(0), 4) && k >= 3, "kong slots");
        for (int i = 0; i <= 2; ++i) tileImage(h.mj(k - i).ind);
        tileImage(h.mj(in.kongChoice(0) + 3).ind);
        break;
    case OP_SINGLE_KONG:
        need(inConcealed(in.kongChoice(0), 1) && k >= 3 && k - 2 <= 20, "kong tile");
        tileImage(h.mj(k - 2).ind);
        break;
    default: break;
    }
}

void reveal(int s, int k) {
    model::SeatHand& h = hand(s);
    State& st = state;
    const int f = h.firstConcealed;
    const bool winner = s == st.winSeat;
    if (winner && (k - 2) % 3 == 0) {
        // A self-drawn win: the last tile that arrived keeps its place.
        const model::TileSlot& last = h.mj(checkedSlot(f + k - 1));
        model::ShowTilePicture(last.ind, facePicture(s, static_cast<int16_t>(last.value & 0xFF)));
        model::SortHand(static_cast<uint8_t>(s), static_cast<int16_t>(k - 1));
    } else {
        model::SortHand(static_cast<uint8_t>(s), static_cast<int16_t>(k));
    }
    for (int j = f; j <= f + k - 1; ++j) {
        platform::Image& image = tileImage(h.mj(j).ind);
        image.setWidth(table().tileW(s));
        image.setHeight(table().tileH(s));
    }
    if (winner && (k - 2) % 3 != 0) {
        // A win on a discard: the discard joins the end of the winner's hand.
        platform::Image& last = tileImage(h.mj(checkedSlot(f + k - 1)).ind);
        const float L = last.left(), T = last.top();
        platform::Image& image = tileImage(session::state.lastInd);
        model::ShowTilePicture(session::state.lastInd, facePicture(s, table().lastTile));
        const float w = table().tileW(s), ht = table().tileH(s);
        if (s == 1) {
            image.move(L - 5 * sx(), T + ht - 13 * sy(), w, ht);
            image.zOrder(0);
        } else if (s == 2) {
            image.move(h.handX - (f + k) * w - 5 * sx(), h.handY, w, ht);
        } else {
            image.move(L - 5 * sx(), T - ht + 13 * sy(), w, ht);
            image.zOrder(1);
        }
    }
}

}  // namespace

std::string VoiceFileName(int seat, const std::string& suffix) {
    const session::PlayerInfo& p = session::state.player(seat);
    // A name the frame's texts would lead out of the voice folder is no name: nothing plays.
    const std::string name = model::VoiceFileName(p.voiceA, p.voiceB, p.sex, p.voiceDigit, suffix);
    return name.empty() ? std::string() : model::state.sound.voiceDir + name;
}

void ShowDiscard(uint8_t seatMask, int16_t tile) {
    table().lastTile = tile;
    if (tile == 0) return;
    model::SleepSeconds(0.05f);
    const uint8_t d = relativeSeat(seatMask);
    const int rank = tile % 16;
    if (model::state.sound.soundOn != 0) model::PlayWave(VoiceFileName(d, model::TileVoiceSuffix(tile)), 0);
    table().lastSeat = d;
    if (d == 0) return;
    try {
        static const double size[4][2] = {{0, 0}, {48, 35}, {30, 36}, {48, 35}};
        setTileSize(d, size[d][0], size[d][1]);
        model::SeatHand& h = hand(d);
        // The seat's last concealed tile is the one it throws out.
        if (h.concealedCount < 1) platform::fail(platform::FailureKind::Subscript, "no concealed tile to discard");
        const int16_t ind = h.mj(checkedSlot(h.firstConcealed + h.concealedCount - 1)).ind;
        platform::Image& image = tileImage(ind);
        session::state.lastInd = ind;
        model::ShowTilePicture(ind, static_cast<int16_t>(36 * d + 9 * suitIndex(tile) + rank - 1));
        const platform::PictureBox& surface = mainForm().Pic1;
        const float surfaceW = surface.width() / 15.0f, surfaceH = surface.height() / 15.0f;
        // Centred with the size it is shown at, whatever size the image had before.
        const float w = table().tileW(d), ht = table().tileH(d);
        image.move((surfaceW - w) / 2, (surfaceH - ht) / 2, w, ht);
        // The right seat's discard goes behind the other images of the table.
        image.zOrder(d == 3 ? 1 : 0);
        h.concealedCount = static_cast<int16_t>(h.concealedCount - 1);
    } catch (const std::exception&) {
        platform::messageBox("fail dapai" + std::to_string(d));
    }
}

namespace {

// The own concealed slot holding the tile, -1 when none does.
int ownSlotOf(int16_t tile) {
    const model::SeatHand& me = hand(0);
    for (int i = me.firstConcealed; i <= me.firstConcealed + me.concealedCount - 1; ++i)
        if ((me.mj(checkedSlot(i)).value & 0xFF) == (tile & 0xFF)) return i;
    return -1;
}

// The tile in the own slot leaves the hand for the middle of the table, as a
// discard by hand takes it: the gap closes and the rest is sorted again.
void takeOwnTileOut(int slot, int16_t tile) {
    model::SeatHand& me = hand(0);
    forms::MainForm& f = mainForm();
    const int16_t index = me.mj(checkedSlot(slot)).ind;
    platform::Image& img = tileImage(index);
    setTileSize(0, 36, 50);
    model::ShowTilePicture(index, facePicture(0, tile));
    const float w = img.width(), h = img.height();
    img.move((f.Pic1.width() / 15 - w) / 2, (f.Pic1.height() / 15 - h) / 2, table().tileW(0), table().tileH(0));
    img.zOrder(1);
    setTileSize(0, 48, 78);
    for (int k = slot; k <= me.firstConcealed + me.concealedCount - 2; ++k) {
        me.mj(checkedSlot(k)) = me.mj(checkedSlot(k + 1));
        if (me.mj(k).ind >= 0) tileImage(me.mj(k).ind).move(static_cast<float>(me.handX + k * table().tileW(0)), me.handY);
    }
    model::SortHand(0, static_cast<int16_t>(me.concealedCount - 1));
    me.concealedCount = static_cast<int16_t>(me.concealedCount - 1);
    session::state.lastInd = index;
    table().lastSeat = 0;
}

}  // namespace

void SettleOwnDiscard(int16_t tile) {
    input::State& in = input::state;
    const int16_t sent = in.discardSent;
    in.discardSent = 0;
    if (tile <= 0 || (sent & 0xFF) == (tile & 0xFF)) return;
    try {
        model::SeatHand& me = hand(0);
        const int slot = ownSlotOf(tile);
        if (sent != 0) {
            // The tile taken out comes back in place of the one the server
            // threw, and the middle of the table shows the server's.
            if (slot < 0) return;
            const int16_t centre = session::state.lastInd;
            if (centre < 0 || centre > 143) return;
            me.mj(checkedSlot(slot)).value = sent;
            model::ShowTilePicture(me.mj(slot).ind, largePicture(sent));
            model::SortHand(0, me.concealedCount);
            model::ShowTilePicture(centre, facePicture(0, tile));
            table().lastSeat = 0;
            model::WriteLog("own discard " + std::to_string(sent) + " became " + std::to_string(tile), 0);
            return;
        }
        // Nothing taken out: the server threw the tile for the seat while
        // its hand stood due to discard; the turn is over.
        if ((me.concealedCount - 2) % 3 != 0 || me.concealedCount < 2) return;
        in.canDiscard = 0;
        session::state.turnCountOn = false;
        session::state.timeLeft = session::state.turnTime;
        forms::MainForm& f = mainForm();
        f.Time_Img.setVisible(false);
        f.Number.setVisible(false);
        for (int i = 0; i <= 4; ++i) {
            f.Operation(i).setEnabled(false);
            f.Operation(i).setVisible(false);
        }
        takeOwnTileOut(slot >= 0 ? slot : me.firstConcealed + me.concealedCount - 1, tile);
        model::WriteLog("own discard " + std::to_string(tile) + " played by the server", 0);
    } catch (const std::exception&) {
        // A hand record that cannot be put right stays as it was.
    }
}

namespace {

// The side (1 to 3) whose one-tile kong the image was added to last, 0 when
// none: that side's meld slot meldEnd - 2 keeps the added tile's image.
int addedKongSide(int16_t ind) {
    for (int side = 1; side <= 3; ++side) {
        const model::SeatHand& h = hand(side);
        if (h.meldEnd >= 2 && h.mj(checkedSlot(h.meldEnd - 2)).ind == ind) return side;
    }
    return 0;
}

// A win claimed on another seat's tile that the server passed for the own
// seat: the tile goes back where it lay, whether or not the claim took it
// into the own row. A discard goes to the middle of the table with its
// discarder's face; the tile added to a kong (a kong robbed) goes back onto
// its kong, which stays as it was.
void takeBackWinClaim() {
    const model::SeatHand& me = hand(0);
    if ((me.concealedCount - 2) % 3 == 0) return;  // a self-drawn win takes nothing in
    const int16_t ind = session::state.lastInd;
    if (ind < 0 || ind > 143 || table().lastTile <= 0) return;
    static const double discardSize[4][2] = {{0, 0}, {48, 35}, {30, 36}, {48, 35}};
    static const double meldSize[4][2] = {{45, 60}, {45, 35}, {34, 40}, {45, 35}};
    if (state.lastTaken != 0) {
        // No discard since the last kong: the tile claimed is the one added
        // to it, and the seat that added it set no last seat.
        const int side = addedKongSide(ind);
        if (side == 0) return;
        setTileSize(side, meldSize[side][0], meldSize[side][1]);
        platform::Image& added = tileImage(ind);
        added.setHeight(table().tileH(side));
        added.setWidth(table().tileW(side));
        platform::Array<int16_t, 0, 2> tiles;
        tiles(2) = table().lastTile;
        placeSingleKongTile(side, tiles);
        added.zOrder(0);
        return;
    }
    const int d = table().lastSeat;
    if (d < 1 || d > 3) return;
    setTileSize(d, discardSize[d][0], discardSize[d][1]);
    model::ShowTilePicture(ind, facePicture(d, table().lastTile));
    const platform::PictureBox& surface = mainForm().Pic1;
    const float w = table().tileW(d), ht = table().tileH(d);
    tileImage(ind).move((surface.width() / 15.0f - w) / 2, (surface.height() / 15.0f - ht) / 2, w, ht);
    tileImage(ind).zOrder(d == 3 ? 1 : 0);
}

// The own discard the server did not take goes back into the hand row from
// the middle of the table, and the hand is sorted again.
void takeBackOwnDiscard(int16_t tile) {
    const int16_t ind = session::state.lastInd;
    if (table().lastSeat != 0 || ind < 0 || ind > 143 || model::HandHasImage(ind) != 0) return;
    model::SeatHand& me = hand(0);
    const int n = checkedSlot(me.firstConcealed + me.concealedCount);
    setTileSize(0, 48, 78);
    const int16_t w = table().tileW(0), ht = table().tileH(0);
    me.mj(n) = {model::SLOT_CONCEALED, static_cast<int16_t>(tile & 0xFF), ind};
    platform::Image& image = tileImage(ind);
    image.move(static_cast<float>(me.handX + n * w), me.handY, w, ht);
    image.setVisible(true);
    image.zOrder(0);
    me.concealedCount = static_cast<int16_t>(me.concealedCount + 1);
    model::SortHand(0, me.concealedCount);
    // No discard of the seat waits in the middle any longer.
    session::state.lastInd = -1;
    session::state.blinkCount = 0;
}

}  // namespace

void SettleOwnClaim(int16_t type, uint8_t seatMask) {
    const int16_t kind = input::state.claimSent(0);
    if (kind == 0 || kind == OP_PASS) return;
    if (type == session::MSG_OPERATION && relativeSeat(seatMask) == 0) return;  // the claim taken
    if (kind != OP_WIN) return;
    try {
        takeBackWinClaim();
    } catch (const std::exception&) {
        // The frame that moved the game is carried out all the same.
    }
}

void TakeBackOwnAnswer() {
    const input::State& in = input::state;
    try {
        if (in.discardSent != 0) takeBackOwnDiscard(in.discardSent);
        else if (in.claimSent(0) == OP_WIN) takeBackWinClaim();
    } catch (const std::exception&) {
        // A hand record that cannot be put right stays as it was.
    }
}

void ReceiveTiles(uint8_t seatMask, uint8_t count, platform::Array<int16_t, 0, 11>& tiles, int16_t afterFlower) {
    State& st = state;
    if (afterFlower == 0) {
        if (st.lastTaken != 0 || session::state.lastInd < 0 || table().lastTile <= 0) {
            st.lastTaken = 0;
        } else {
            if (count == 1) model::SleepSeconds(0.4f);
            const int d = table().lastSeat;
            // The own discard waits until the seat to the right receives.
            const bool moves = (d == 0 && seatMask == hand(3).seatMask) || (d >= 1 && d <= 3);
            if (moves) {
                moveDiscardToRows(d);
                session::state.blinkCount = 3;
            }
            st.lastTaken = 0;
        }
    }
    int s = 0;
    try {
        s = relativeSeat(seatMask);
        static const double handSize[4][2] = {{48, 78}, {35, 66}, {36, 50}, {35, 66}};
        for (int side = 0; side <= 3; ++side) setTileSize(side, handSize[side][0], handSize[side][1]);
        if (s == 0)
            receiveForOwnSeat(count, tiles);
        else
            receiveForOtherSeat(s, count);
        st.frontDraw = -1;
    } catch (const std::exception&) {
        platform::messageBox("error jiepai" + std::to_string(s));
        platform::endProgram();
    }
}

void LayoutOwnChow(int16_t slotA, int16_t slotB, const platform::Array<int16_t, 0, 2>& tiles) {
    const model::SeatHand& h = hand(0);
    const int f = h.firstConcealed, c = h.concealedCount;
    setTileSize(0, 45, 60);
    drawOwnMeldFaces(tiles);
    setTileSize(0, 48, 78);
    shiftSlotsUp(slotB, slotA + 2, 1, 1);
    shiftSlotsUp(slotA + 1, f + 2, 2, 2);
    shiftSlotsUp(f + c, f + 3, 1, 1);
}

void LayoutOwnPung(const platform::Array<int16_t, 0, 2>& tiles) {
    const model::SeatHand& h = hand(0);
    const int f = h.firstConcealed, c = h.concealedCount;
    // The pair the pung takes: without one in the hand nothing is laid.
    int g = -1;
    for (int i = f; i <= f + c - 2; ++i) {
        if (h.mj(checkedSlot(i)).value == tiles(0) && h.mj(checkedSlot(i + 1)).value == tiles(0)) {
            g = i;
            break;
        }
    }
    if (g < 0) platform::fail(platform::FailureKind::InvalidCall, "no pair for the pung in the hand");
    setTileSize(0, 45, 60);
    drawOwnMeldFaces(tiles);
    setTileSize(0, 48, 78);
    shiftSlotsUp(g + 1, f + 2, 2, 2);
    shiftSlotsUp(f + c, f + 3, 1, 1);
}

void LayoutOwnExposedKong(int16_t kongSlot, const platform::Array<int16_t, 0, 2>& tiles) {
    model::SeatHand& h = hand(0);
    const int k = h.meldEnd, f = h.firstConcealed;
    setTileSize(0, 45, 60);
    for (int i = 2; i >= 0; --i) {
        const int16_t ind = h.mj(checkedSlot(k - i)).ind;
        platform::Image& image = tileImage(ind);
        image.move(ownMeldLeft(k - i), h.handY);
        model::ShowTilePicture(ind, facePicture(0, tiles(2 - i)));
    }
    // The claimed discard is the fourth tile, on top of the middle one.
    platform::Image& fourth = tileImage(session::state.lastInd);
    fourth.move(tileImage(h.mj(k - 1).ind).left(), h.handY - 18 * sy(), table().tileW(0), table().tileH(0));
    model::ShowTilePicture(session::state.lastInd, facePicture(0, tiles(2)));
    fourth.zOrder(0);
    setTileSize(0, 48, 78);
    shiftSlotsUp(kongSlot + 2, f + 3, 3, 3);
}

void LayoutOwnConcealedKong(int16_t kongSlot, const platform::Array<int16_t, 0, 2>& tiles) {
    model::SeatHand& h = hand(0);
    const int k = h.meldEnd, f = h.firstConcealed, c = h.concealedCount;
    setTileSize(0, 45, 60);
    for (int i = 2; i >= 0; --i) {
        const int16_t ind = h.mj(checkedSlot(k - i)).ind;
        tileImage(ind).move(ownMeldLeft(k - i), h.handY, table().tileW(0), table().tileH(0));
        model::ShowTilePicture(ind, 8);
    }
    session::state.lastInd = h.mj(checkedSlot(kongSlot + 3)).ind;
    platform::Image& fourth = tileImage(session::state.lastInd);
    fourth.move(tileImage(h.mj(k - 1).ind).left(), h.handY - 18 * sy(), table().tileW(0), table().tileH(0));
    fourth.zOrder(0);
    model::ShowTilePicture(session::state.lastInd, facePicture(0, tiles(2)));
    setTileSize(0, 48, 78);
    for (int i = kongSlot + 3; i >= f + 4; --i) h.mj(checkedSlot(i)) = h.mj(checkedSlot(i - 4));
    for (int i = f + 3; i <= f + c - 2; ++i) {
        h.mj(checkedSlot(i)) = h.mj(checkedSlot(i + 1));
        tileImage(h.mj(i).ind)
            .move(static_cast<float>(h.handX + i * table().tileW(0)), h.handY, table().tileW(0), table().tileH(0));
    }
}

void LayoutOwnSingleKong(int16_t addSlot) {
    model::SeatHand& h = hand(0);
    const int k = h.meldEnd, f = h.firstConcealed, c = h.concealedCount;
    // The added tile becomes the claimable last discard: another seat may rob it.
    session::state.lastInd = h.mj(checkedSlot(k - 2)).ind;
    table().lastTile = h.mj(checkedSlot(addSlot)).value;
    setTileSize(0, 48, 78);
    for (int i = addSlot; i <= f + c - 2; ++i) {
        h.mj(checkedSlot(i)) = h.mj(checkedSlot(i + 1));
        platform::Image& image = tileImage(h.mj(i).ind);
        image.setLeft(image.left() - table().tileW(0));
    }
}

void TakeMeldOfThree(model::SeatHand& h, int16_t kind, const platform::Array<int16_t, 0, 2>& tiles) {
    const int k = h.meldEnd, f = h.firstConcealed, c = h.concealedCount;
    h.mj(k - 2) = h.mj(f);
    h.mj(k - 1) = h.mj(f + 1);
    h.mj(k).ind = session::state.lastInd;
    if (kind == OP_PUNG) {
        for (int i = 0; i <= 2; ++i) {
            h.mj(k - 2 + i).typ = model::SLOT_PUNG;
            h.mj(k - 2 + i).value = tiles(i);
        }
    }
    h.mj(f + c) = h.mj(f + 2);
    h.concealedCount = static_cast<int16_t>(c - 2);
    h.firstConcealed = static_cast<int16_t>(f + 3);
}

void ApplyOperation(int16_t kind, uint8_t seatMask, const platform::Array<int16_t, 0, 2>& tiles) {
    static const double size[4][2] = {{45, 60}, {45, 35}, {34, 40}, {45, 35}};
    for (int side = 0; side <= 3; ++side) setTileSize(side, size[side][0], size[side][1]);
    const int side = relativeSeat(seatMask);
    if (side != 0) announce(side, kind, tiles);

    State& st = state;
    model::SeatHand& h = hand(side);
    const int k = h.meldEnd, f = h.firstConcealed, c = h.concealedCount;
    const input::State& in = input::state;
    if (side == 0)
        checkOwnMeld(kind);
    else
        checkOtherSeatMeld(side, kind);

    switch (kind) {
    case OP_CHOW:
    case OP_PUNG:
        if (side == 0) {
            if (kind == OP_CHOW) {
                LayoutOwnChow(in.chowChoice(0), in.chowChoice(1), tiles);
                input::state.chowLaid = -1;
            } else {
                LayoutOwnPung(tiles);
            }
            h.concealedCount = static_cast<int16_t>(h.concealedCount - 2);
            h.firstConcealed = static_cast<int16_t>(h.firstConcealed + 3);
            h.meldEnd = static_cast<int16_t>(h.meldEnd + 3);
        } else {
            TakeMeldOfThree(h, kind, tiles);
            // The meld beside the seat's row, then the moved tile to the row's end.
            for (int n = k - 2; n <= k; ++n) {
                const int16_t ind = h.mj(n).ind;
                platform::Image& image = tileImage(ind);
                model::ShowTilePicture(ind, facePicture(side, tiles(n - (k - 2))));
                image.move(otherMeldLeft(side, n), otherMeldTop(side, n), table().tileW(side), table().tileH(side));
                if (side == 1) image.zOrder(0);
                if (side == 3) image.zOrder(1);
            }
            h.meldEnd = static_cast<int16_t>(k + 3);
            const int L = h.firstConcealed + h.concealedCount - 1;
            platform::Image& moved = tileImage(h.mj(checkedSlot(L)).ind);
            platform::Image& before = tileImage(h.mj(checkedSlot(L - 1)).ind);
            if (side == 1)
                moved.move(before.left() - 5 * sx(), before.top() + 0.65f * table().tileW(1));
            else if (side == 2)
                moved.setLeft(h.handX - (L + 1.3f) * table().tileW(2));
            else
                moved.move(before.left() - 5 * sx(), before.top() - 0.65f * table().tileW(3));
        }
        break;

    case OP_EXPOSED_KONG:
    case OP_CONCEALED_KONG: {
        state.frontDraw = 0;
        st.lastTaken = -1;
        if (side != 0) {
            h.mj(k) = h.mj(f);
            h.mj(k - 1) = h.mj(f + 1);
            h.mj(k - 2) = h.mj(f + 2);
            if (kind == OP_CONCEALED_KONG) {
                // The seat's latest drawn tile is shown face up on top.
                session::state.lastInd = h.mj(f + c - 1).ind;
                st.opInd(st.opCount) = session::state.lastInd;
                st.opTile(st.opCount) = tiles(2);
                st.opSeat(st.opCount) = static_cast<uint8_t>(side);
                st.opCount = static_cast<uint8_t>(st.opCount + 1);
            }
            tileImage(session::state.lastInd).zOrder(0);
            h.concealedCount = static_cast<int16_t>(c - 3);
            h.firstConcealed = static_cast<int16_t>(f + 3);
        }
        for (int n = k - 2; n <= k; ++n) {
            platform::Image& image = tileImage(h.mj(n).ind);
            image.setHeight(table().tileH(side));
            image.setWidth(table().tileW(side));
        }
        if (side == 0) {
            if (kind == OP_EXPOSED_KONG)
                LayoutOwnExposedKong(in.kongChoice(0), tiles);
            else
                LayoutOwnConcealedKong(in.kongChoice(0), tiles);
            h.concealedCount = static_cast<int16_t>(h.concealedCount - 3);
            h.firstConcealed = static_cast<int16_t>(h.firstConcealed + 3);
            if (kind == OP_CONCEALED_KONG) h.concealedCount = static_cast<int16_t>(h.concealedCount - 1);
        } else {
            platform::Image& fourth = tileImage(session::state.lastInd);
            fourth.setHeight(table().tileH(side));
            fourth.setWidth(table().tileW(side));
            for (int n = k - 2; n <= k; ++n) {
                const int16_t ind = h.mj(n).ind;
                platform::Image& image = tileImage(ind);
                image.move(otherMeldLeft(side, n), otherMeldTop(side, n));
                if (side == 1) image.zOrder(0);
                if (side == 3) image.zOrder(1);
                model::ShowTilePicture(ind, kind == OP_EXPOSED_KONG ? facePicture(side, tiles(n - (k - 2)))
                                                                    : static_cast<int16_t>(36 * side + 8));
            }
            platform::Image& middle = tileImage(h.mj(k - 1).ind);
            if (side == 2) {
                fourth.move(static_cast<float>(h.handX - (k - 1) * table().tileW(2)), h.handY - 18 * sy());
            } else {
                fourth.move(middle.left(), middle.top() - 18 * sy());
                fourth.zOrder(0);
            }
            model::ShowTilePicture(session::state.lastInd, facePicture(side, tiles(2)));
            if (kind == OP_CONCEALED_KONG) h.concealedCount = static_cast<int16_t>(h.concealedCount - 1);
        }
        h.meldEnd = static_cast<int16_t>(k + 3);
        break;
    }

    case OP_SINGLE_KONG: {
        state.frontDraw = 0;
        st.lastTaken = -1;
        if (side != 0) {
            h.mj(k - 2) = h.mj(f + c - 1);
            tileImage(h.mj(k - 2).ind).setVisible(false);
            session::state.lastInd = h.mj(k - 2).ind;
            table().lastTile = tiles(2);
            h.concealedCount = static_cast<int16_t>(c - 1);
        }
        platform::Image& added = tileImage(h.mj(k - 2).ind);
        added.zOrder(0);
        added.setHeight(table().tileH(side));
        added.setWidth(table().tileW(side));
        if (tiles(2) == 0x15) h.mj(0) = h.mj(k - 2);
        if (side == 0) {
            LayoutOwnSingleKong(in.kongChoice(0));
            h.concealedCount = static_cast<int16_t>(h.concealedCount - 1);
        }
        placeSingleKongTile(side, tiles);
        break;
    }

    case OP_WIN:
        if (st.winSeat < 0) {
            forms::ScoreForm& board = *forms::scoreForm;
            for (int i = 0; i <= 3; ++i) board.ID(i).setForeColor(platform::vbGreen);
            st.winSeat = static_cast<int16_t>(side);
            board.ID(side).setForeColor(platform::vbRed);
            if (side == 0) {
                setTileSize(0, 48, 78);
                if ((h.concealedCount - 2) % 3 != 0) {
                    // Won on another seat's discard: it stands beside the hand.
                    const int last = checkedSlot(h.firstConcealed + h.concealedCount - 1);
                    const float left = tileImage(h.mj(last).ind).left() + table().tileW(0);
                    tileImage(session::state.lastInd).move(left, h.handY, table().tileW(0), table().tileH(0));
                    model::ShowTilePicture(session::state.lastInd, facePicture(0, table().lastTile));
                }
            }
        }
        break;

    default: break;
    }

    // The side seats' rows keep their stacking against the melds.
    if (side == 1 || side == 3) {
        for (int j = h.firstConcealed; j <= h.firstConcealed + h.concealedCount - 1; ++j)
            tileImage(h.mj(checkedSlot(j)).ind).zOrder(side == 1 ? 0 : 1);
    }
    mainForm().Speak(0).zOrder(0);
    // A kong's banner shown in place of a bubble stays over it all.
    if (mainForm().Words.visible()) mainForm().Words.zOrder(0);
}

void RevealHand(uint8_t seatMask, const platform::Array<int16_t, 0, 11>& values) {
    const int r = relativeSeat(seatMask);
    static const double size[4][2] = {{48, 60}, {45, 35}, {36, 39}, {45, 35}};
    auto setSizes = [] {
        for (int side = 0; side <= 3; ++side) setTileSize(side, size[side][0], size[side][1]);
    };
    setSizes();
    if (r == 0) return;
    State& st = state;
    auto& revealed = st.revealSlot(r);
    model::SeatHand& h = hand(r);
    int next = 14;
    for (int i = 0; i <= 13; ++i) {
        if (revealed(i) == 0) {
            next = i;
            break;
        }
    }
    for (int i = 0; i <= 3 && h.concealedCount > 0; ++i) {
        const int16_t t = static_cast<int16_t>(values(3 - i) & 0xFF);
        // Both places are checked before either is written.
        if (!revealed.inBounds(next)) platform::fail(platform::FailureKind::Subscript, "revealed tile beyond the list");
        const int slot = checkedSlot(h.firstConcealed + next);
        revealed(next) = t;
        h.mj(slot).value = t;
        h.concealedCount = static_cast<int16_t>(h.concealedCount - 1);
        ++next;
    }
    for (int s = 1; s <= 3; ++s)
        if (hand(s).concealedCount != 0) return;

    model::SeatHand& own = hand(0);
    if (session::state.watchMode == 0) {
        for (int j = own.firstConcealed; j <= own.firstConcealed + own.concealedCount - 1; ++j) {
            const model::TileSlot& slot = own.mj(checkedSlot(j));
            model::ShowTilePicture(slot.ind, facePicture(0, static_cast<int16_t>(slot.value & 0xFF)));
        }
    } else {
        // The watched hand is laid open: sorted, every tile face up in slot
        // order (its images stood face down wherever draws and claims had
        // left them).
        model::SortHand(0, own.concealedCount);
        for (int j = own.firstConcealed; j <= own.firstConcealed + own.concealedCount - 1; ++j) {
            const model::TileSlot& slot = own.mj(checkedSlot(j));
            platform::Image& image = tileImage(slot.ind);
            model::ShowTilePicture(slot.ind, model::TilePictureCode(4, static_cast<int16_t>(slot.value & 0xFF)));
            image.move(static_cast<float>(own.handX + table().tileW(0) * j), static_cast<float>(own.handY));
            image.setWidth(table().tileW(0));
            image.setHeight(table().tileH(0));
        }
    }
    for (int s = 1; s <= 3; ++s) {
        int k = 0;
        while (k <= 13 && st.revealSlot(s)(k) != 0) ++k;
        setSizes();
        reveal(s, k);
    }
}

}  // namespace display
