// The watcher's display path: discards, tile intake, announced operations
// with their melds, and the end of the snapshot (indicator tile and rivers).
#include "display/side.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "dispatch/state.h"
#include "display/checked_index.h"
#include "display/operate.h"
#include "display/state.h"
#include "display/table_access.h"
#include "input/state.h"
#include "model/debug_log.h"
#include "model/hall_window.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/table.h"
#include "model/voice_names.h"
#include "model/waits.h"
#include "platform/failure.h"
#include "platform/vb_math.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/state.h"

namespace display {

namespace {

// The watcher's failure path: the hall window comes back and the program ends.
template <class F>
void orEnd(F&& body) {
    try {
        body();
    } catch (const std::exception&) {
        model::RestoreHallWindow();
        platform::endProgram();
    }
}

// The slot of a seat's record, checked.
model::TileSlot& slotOf(int seat, long slot) { return hand(seat).mj(checkedSlot(slot)); }
// The image a slot of a seat's record shows, checked.
platform::Image& slotImage(int seat, long slot) { return tileImage(slotOf(seat, slot).ind); }

// An entry of a seat's special stacks: 0 to 3 the red-dragon stack, 4 to 7
// the wild-tile stack; a fifth tile on a stack is a subscript failure.
int16_t& stackEntry(int seat, int stack, long k) {
    if (k < 0 || k > 3) platform::fail(platform::FailureKind::Subscript, "stack entry " + std::to_string(k));
    return dispatch::state.meldInd(seat)(static_cast<int>(4 * stack + k));
}

void setTileSize(int side, double width, double height) {
    table().tileW(side) = platform::cint(width * sx());
    table().tileH(side) = platform::cint(height * sy());
}
void setAllSizes(const double (&size)[4][2]) {
    for (int side = 0; side <= 3; ++side) setTileSize(side, size[side][0], size[side][1]);
}

// Tile sizes by side: the river (and wall) tiles, the standing hand tiles,
// what a discard leaves in tileW/tileH, and the melds of an operation.
constexpr double riverSize[4][2] = {{36, 50}, {48, 35}, {30, 36}, {48, 35}};
constexpr double handSize[4][2] = {{48, 78}, {35, 66}, {36, 50}, {35, 66}};
constexpr double afterDiscardSize[4][2] = {{48, 78}, {35, 66}, {37, 50}, {35, 66}};
constexpr double meldSize[4][2] = {{45, 56}, {45, 35}, {34, 40}, {45, 35}};

uint8_t relativeSeat(uint8_t seatMask) {
    return static_cast<uint8_t>((model::BitToIndex(hand(0).seatMask) + 4 - model::BitToIndex(seatMask)) & 3);
}

int suitIndex(int16_t tile) { return model::BitToIndex(static_cast<uint8_t>((tile / 16) & 15)); }

// The face of a tile on side (bank) b.
int16_t face(int bank, int16_t tile) {
    return static_cast<int16_t>(36 * bank + 9 * suitIndex(tile) + (tile & 15) - 1);
}
int16_t wallBack(int side) { return static_cast<int16_t>(36 * side + 8); }
int16_t standingBack(int side) { return static_cast<int16_t>(36 * side + 7); }

constexpr int16_t redDragon = 0x15;

// The watcher walks the back of the wall in pairs: from an even position to
// the odd one after it, from an odd one three positions back.
void advanceBackInPairs() {
    int16_t& p = dispatch::state.MJFIRST;
    p = static_cast<int16_t>(p % 2 == 0 ? (p + 1) % 144 : (p + 141) % 144);
}
void advanceFront() { dispatch::state.MJPOINT = static_cast<int16_t>((dispatch::state.MJPOINT + 1) % 144); }

// The right seat's rows lie one over the other in laying order, and within a
// row each tile over the one laid after it. Entries beyond the list's 24 were
// never recorded and are passed over.
void relayerRightRiver() {
    State& st = state;
    const int n = st.riverCount;
    auto front = [&](int i) {
        if (st.riverInd.inBounds(i)) platform::skipFailure([&] { tileImage(st.riverInd(i)).zOrder(0); });
    };
    if (n <= 8) {
        for (int i = n - 1; i >= 0; --i) front(i);
    } else if (n <= 16) {
        for (int i = n - 1; i >= 8; --i) front(i);
    } else {
        for (int i = 15; i >= 8; --i) front(i);
        for (int i = n - 1; i >= 16; --i) front(i);
    }
}

// The river cursor of side s moves on after a tile of w x h (whole pixels)
// was laid; rows (columns) hold 8 tiles. The 5 and the 40 are not scaled.
void advanceRiver(int s, int w, int h) {
    model::SeatHand& seat = hand(s);
    switch (s) {
    case 0:
        seat.riverX = platform::narrow16(seat.riverX + w);
        if (w != 0 && (seat.riverX - seat.riverX0) / w == 8) {
            seat.riverX = seat.riverX0;
            seat.riverY = platform::narrow16(seat.riverY - platform::cint(h - 18.0 * sy()));
        }
        break;
    case 1: {
        const int d = platform::cint(h - 17.0 * sy());
        seat.riverY = platform::narrow16(seat.riverY + d);
        seat.riverX = platform::narrow16(seat.riverX - 5);
        if (d != 0 && (seat.riverY - seat.riverY0) / d == 8) {
            seat.riverY = seat.riverY0;
            seat.riverX = platform::narrow16(seat.riverX + 40 + platform::cint(w - 5.0 * sx()));
        }
        break;
    }
    case 2:
        seat.riverX = platform::narrow16(seat.riverX - w);
        if (w != 0 && (seat.riverX0 - seat.riverX) / w == 8) {
            seat.riverX = seat.riverX0;
            seat.riverY = platform::narrow16(seat.riverY + platform::cint(h - 14.0 * sy()));
        }
        break;
    default: {
        const int d = platform::cint(h - 17.0 * sy());
        seat.riverY = platform::narrow16(seat.riverY - d);
        seat.riverX = platform::narrow16(seat.riverX - 5);
        if (d != 0 && (seat.riverY0 - seat.riverY) / d == 8) {
            seat.riverY = seat.riverY0;
            seat.riverX = platform::narrow16(seat.riverX + 40 - platform::cint(w - 5.0 * sx()));
        }
        break;
    }
    }
}

// Bottom and right rivers lie under the other tiles, left and top over them.
void riverLayering(platform::Image& image, int s) { image.zOrder(s == 0 || s == 3 ? 1 : 0); }

// ---- the announcement of another seat's operation --------------------------

struct Claim {
    int entry = -1;  // picClaim entry, -1 none
    const char* suffix = "";
};

Claim claimOf(int16_t kind, int16_t tile2) {
    switch (kind) {
    case OP_CHOW: return {0, model::chowVoiceSuffix};
    case OP_PUNG: return {1, model::pungVoiceSuffix};
    case OP_EXPOSED_KONG: return {2, model::kongVoiceSuffix};
    case OP_CONCEALED_KONG: return {3, model::kongVoiceSuffix};
    case OP_SINGLE_KONG:
        if ((tile2 & 15) == 5 && ((tile2 / 16) & 15) == 1) return {4, model::redDragonKongVoiceSuffix};
        if (tile2 == dispatch::state.wildTile) return {5, model::wildKongVoiceSuffix};
        return {6, model::kongVoiceSuffix};
    case OP_WIN: return {7, model::winVoiceSuffix};
    default: return {};
    }
}

void announce(int16_t kind, int rel, const platform::Array<int16_t, 0, 2>& tiles) {
    forms::MainForm& f = mainForm();
    platform::Image& bubble = f.Speak(rel - 1);
    if (kind > 1) {
        if (rel == 1) {
            bubble.move(8 * sx(), 280 * sy());
        } else if (rel == 2) {
            platform::Image& avatar = f.Tou(2);
            bubble.move(avatar.left() + 0.8f * avatar.width(), avatar.top() + avatar.height() + 35 * sy());
        } else {
            bubble.move(936 * sx(), 280 * sy());
        }
        f.Words.move(bubble.left() + 0.17f * bubble.width(), bubble.top() + 0.24f * bubble.height());
        bubble.setVisible(true);
        f.Words.setVisible(true);
        bubble.zOrder(0);
        f.Words.zOrder(0);
    }
    const Claim claim = claimOf(kind, tiles(2));
    model::SoundState& sound = model::state.sound;
    std::string file;
    if (claim.entry >= 0) {
        model::LoadResPicture(f.Words, model::state.pictures.picClaim(claim.entry));
        if (sound.soundOn != 0) file = VoiceFileName(rel, claim.suffix);
    }
    if (sound.soundOn != 0) {
        // An empty name stops what plays and plays nothing.
        model::PlayWave(file, 0);
        model::SetWaveVolume(3000);
    }
    model::SleepSeconds(2.0f);
    bubble.setVisible(false);
    f.Words.setVisible(false);
}

// ---- the meld step ----------------------------------------------------------

using Place = MeldPlace;
Place meldPlace(int rel, int s) { return MeldSlotPlace(rel, s); }

void placeAt(platform::Image& image, const Place& place) {
    image.move(place.left, place.top);
    if (place.layer >= 0) image.zOrder(place.layer);
}

void sizeAs(platform::Image& image, int rel) {
    image.setWidth(table().tileW(rel));
    image.setHeight(table().tileH(rel));
}

// The watched seat's record follows the server's tiles: the tiles a meld or
// a kong takes out of the hand are gathered into the slots the step takes
// them from. Only the codes move (every concealed tile stands face down, so
// no image changes); a code the record lacks is left where it is.
void gatherCodes(const std::vector<std::pair<int, int16_t>>& wanted) {
    model::SeatHand& h = hand(0);
    const int first = h.firstConcealed, last = h.firstConcealed + h.concealedCount - 1;
    std::vector<int> placed;
    for (const auto& [target, code] : wanted) {
        if (target < first || target > last) continue;
        for (int i = first; i <= last; ++i) {
            if (std::find(placed.begin(), placed.end(), i) != placed.end()) continue;
            if ((slotOf(0, i).value & 255) != (code & 255)) continue;
            std::swap(slotOf(0, i).value, slotOf(0, target).value);
            placed.push_back(target);
            break;
        }
    }
}

// The claimed discard leaves its river: the discarder's cursor goes back.
// A discard that no image showed was never laid or counted there.
void undoRiverPlace() {
    const int d = table().lastSeat;
    model::SeatHand& discarder = table().custom(d);
    discarder.riverX = state.lastRiverX;
    discarder.riverY = state.lastRiverY;
    if (d == 3 && session::state.lastInd >= 0) state.riverCount = static_cast<int16_t>(state.riverCount - 1);
}

// Where the image of the tile moved to the end of another seat's concealed
// row stands: the place of that slot in the row, as the intake lays it.
void moveToRowEnd(int rel, int k) {
    const model::SeatHand& h = hand(rel);
    platform::Image& image = slotImage(rel, k);
    const float w = platform::cint(handSize[rel][0] * sx());
    switch (rel) {
    case 1: image.move(h.handX - 5 * sx() * k, h.handY + 0.5f * w * k); break;
    case 2: image.setLeft(h.handX - k * w); break;
    case 3: image.move(h.handX - 5 * sx() * (k + 1), h.handY - 0.5f * w * (k + 1)); break;
    default: break;
    }
}

void chowOrPung(int16_t kind, int rel, const platform::Array<int16_t, 0, 2>& tiles) {
    model::SeatHand& h = hand(rel);
    const int fc = h.firstConcealed, cc = h.concealedCount, mE = h.meldEnd;
    // Every slot the step touches is checked before anything changes.
    for (long slot : {long(mE - 2), long(mE), long(fc), long(fc + 2), long(fc + cc)}) checkedSlot(slot);
    if (rel == 0) {
        // The two tiles of the meld that are not the claimed discard.
        std::vector<int16_t> own = {tiles(0), tiles(1), tiles(2)};
        auto claimed = std::find(own.begin(), own.end(), table().lastTile);
        own.erase(claimed != own.end() ? claimed : own.end() - 1);
        gatherCodes({{fc, own[0]}, {fc + 1, own[1]}});
    }
    undoRiverPlace();
    TakeMeldOfThree(h, kind, tiles);
    for (int j = 2; j >= 0; --j) {
        // A claimed discard that no image showed leaves its slot without one.
        if (j == 0 && session::state.lastInd < 0) continue;
        platform::Image& image = slotImage(rel, mE - j);
        sizeAs(image, rel);
        placeAt(image, meldPlace(rel, mE - j));
        model::ShowTilePicture(static_cast<int16_t>(image.index()), face(rel, tiles(2 - j)));
    }
    h.meldEnd = static_cast<int16_t>(mE + 3);
    if (rel != 0) {
        const int k = h.firstConcealed + h.concealedCount - 1;
        if (h.concealedCount > 0) moveToRowEnd(rel, k);
    }
}

void fourTileKong(int16_t kind, int rel, const platform::Array<int16_t, 0, 2>& tiles) {
    model::SeatHand& h = hand(rel);
    const int fc = h.firstConcealed, cc = h.concealedCount, mE = h.meldEnd;
    const bool concealed = kind == OP_CONCEALED_KONG;
    for (long slot : {long(mE - 2), long(mE), long(fc), long(fc + 2), long(fc + cc - 1)}) checkedSlot(slot);
    state.frontDraw = 0;
    if (rel == 0) {
        const int16_t t = tiles(2);
        if (concealed)
            gatherCodes({{fc, t}, {fc + 1, t}, {fc + 2, t}, {fc + cc - 1, t}});
        else
            gatherCodes({{fc, t}, {fc + 1, t}, {fc + 2, t}});
    }
    if (!concealed) undoRiverPlace();
    h.mj(mE) = h.mj(fc);
    h.mj(mE - 1) = h.mj(fc + 1);
    h.mj(mE - 2) = h.mj(fc + 2);
    // A concealed kong's fourth tile is the image of the last concealed tile;
    // an exposed kong's is the claimed discard's.
    if (concealed) session::state.lastInd = h.mj(fc + cc - 1).ind;
    // An exposed kong of a discard that no image showed has no fourth image.
    platform::Image* fourth = concealed || session::state.lastInd >= 0 ? &tileImage(session::state.lastInd) : nullptr;
    if (fourth) fourth->zOrder(0);
    h.concealedCount = static_cast<int16_t>(cc - 3);
    h.firstConcealed = static_cast<int16_t>(fc + 3);
    for (int j = 0; j <= 2; ++j) sizeAs(slotImage(rel, mE - j), rel);
    if (fourth) sizeAs(*fourth, rel);

    for (int j = 2; j >= 0; --j) {
        platform::Image& image = slotImage(rel, mE - j);
        Place place = meldPlace(rel, mE - j);
        if (rel == 0) place.layer = -1;  // the own row keeps its stacking
        placeAt(image, place);
        const int16_t picture = rel == 0 || !concealed ? face(rel, tiles(rel == 0 ? 2 : 2 - j)) : wallBack(rel);
        model::ShowTilePicture(static_cast<int16_t>(image.index()), picture);
    }
    if (fourth) {
        placeAt(*fourth, KongFourthPlace(rel, mE - 1));
        const int16_t fourthPicture = rel == 0 || !concealed ? face(rel, tiles(2)) : wallBack(rel);
        model::ShowTilePicture(static_cast<int16_t>(fourth->index()), fourthPicture);
    }
    if (concealed) h.concealedCount = static_cast<int16_t>(h.concealedCount - 1);
    h.meldEnd = static_cast<int16_t>(mE + 3);
}

void singleKong(int rel, const platform::Array<int16_t, 0, 2>& tiles) {
    model::SeatHand& h = hand(rel);
    const int fc = h.firstConcealed, cc = h.concealedCount, mE = h.meldEnd;
    const int16_t tile = tiles(2);
    checkedSlot(mE - 2);
    checkedSlot(fc + cc - 1);
    state.frontDraw = 0;
    if (rel == 0) gatherCodes({{fc + cc - 1, tile}});
    h.mj(mE - 2) = h.mj(fc + cc - 1);
    platform::Image& image = slotImage(rel, mE - 2);
    image.zOrder(0);
    sizeAs(image, rel);
    h.concealedCount = static_cast<int16_t>(cc - 1);
    if (tile == redDragon && h.frontLow == 0) h.mj(0) = h.mj(mE - 2);

    const int16_t index = static_cast<int16_t>(image.index());
    const bool isRedDragon = (tile & 15) == 5 && ((tile / 16) & 15) == 1;
    if (isRedDragon) {
        const int f = h.frontLow;
        stackEntry(rel, 0, f) = index;
        h.frontLow = static_cast<int16_t>(f + 1);
        placeAt(image, StackPlace(rel, true, f));
        if (rel == 1) image.zOrder(1);
        if (rel == 3) image.zOrder(0);
    } else if (tile != dispatch::state.wildTile) {
        // An added kong: over the middle of the seat's exposed pung of the
        // tile, laid by a claim or by the snapshot. Melds take three slots
        // each from the first meld slot on: slot 1 for the watched seat (its
        // meld cursor starts one lower), slot 2 for the others.
        int p = -1;
        for (int k = rel == 0 ? 1 : 2; k <= mE - 5; k += 3) {
            const model::TileSlot& slot = h.mj(checkedSlot(k));
            if (slot.value == tile && slot.typ == model::SLOT_PUNG) {
                p = k + 1;
                break;
            }
        }
        if (p < 0) return;
        // The kong tile lies over the pung's middle tile, wherever that
        // meld was laid: higher by 18 on the rows, by 17 on the side columns.
        const platform::Image& middle = slotImage(rel, p);
        image.move(middle.left(), middle.top() - (rel == 0 || rel == 2 ? 18 : 17) * sy());
    } else {
        const int f = h.frontHigh;
        stackEntry(rel, 1, f) = index;
        h.frontHigh = static_cast<int16_t>(f + 1);
        placeAt(image, StackPlace(rel, false, f));
        if (rel == 1) image.zOrder(1);
        if (rel == 3) image.zOrder(0);
    }
    model::ShowTilePicture(index, face(rel, tile));
}

// The side seats' tiles overlap: their images go back into a fixed order.
void restack(int16_t kind, int rel) {
    if (rel != 1 && rel != 3) return;
    model::SeatHand& h = hand(rel);
    const int first = h.firstConcealed, last = h.firstConcealed + h.concealedCount - 1;
    for (int i = first; i <= last; ++i) slotImage(rel, i).setVisible(false);
    for (int i = first; i <= last; ++i) {
        platform::Image& image = slotImage(rel, i);
        image.setVisible(true);
        image.zOrder(rel == 1 ? 0 : 1);
    }
    if (kind != OP_SINGLE_KONG) return;
    if (rel == 1) {
        if (h.mj(1).ind >= 0) tileImage(h.mj(1).ind).zOrder(1);
        for (int k = 1; k <= h.frontHigh - 1; ++k) tileImage(stackEntry(rel, 1, k)).zOrder(0);
        if (h.mj(0).ind >= 0) {
            for (int k = 0; k <= h.frontLow - 1; ++k) tileImage(stackEntry(rel, 0, k)).zOrder(1);
            for (int k = h.frontHigh; k <= h.frontLow - 1; ++k) tileImage(stackEntry(rel, 0, k)).zOrder(0);
        }
    } else {
        for (int k = 0; k <= h.frontHigh - 1; ++k) tileImage(stackEntry(rel, 1, k)).zOrder(0);
        for (int k = 0; k <= h.frontLow - 1; ++k) tileImage(stackEntry(rel, 0, k)).zOrder(0);
    }
}

}  // namespace

// ---- meld geometry ----------------------------------------------------------------

MeldPlace MeldSlotPlace(int rel, int s) {
    const model::SeatHand& h = hand(rel);
    const float w = table().tileW(rel), ht = table().tileH(rel);
    switch (rel) {
    case 0: return {h.handX + s * (w - 2 * sx()), static_cast<float>(h.handY), 0};
    case 1: return {h.handX - 5 * s * sx(), h.handY + s * (ht - 17 * sy()), 0};
    case 2: return {h.handX - s * w, static_cast<float>(h.handY), -1};
    default: return {h.handX - 5 * s * sx() - 10 * sx(), h.handY - s * (ht - 17 * sy()), 1};
    }
}

MeldPlace KongFourthPlace(int rel, int middle) {
    const MeldPlace under = MeldSlotPlace(rel, middle);
    return {under.left, under.top - 18 * sy(), 0};
}

MeldPlace StackPlace(int rel, bool redDragon, int f) {
    const model::SeatHand& h = hand(rel);
    const float handX = h.handX, handY = h.handY;
    const float w = table().tileW(rel), ht = table().tileH(rel);
    const float up = 18 * f * sy();
    if (redDragon) return {rel == 3 ? handX - 10 * sx() : handX, handY - up, -1};
    switch (rel) {
    case 0: return {handX + w - 2, handY - up, -1};
    case 1: return {handX - 5 * sx(), handY + ht - 17 * sy() - up, -1};
    case 2: return {handX - w, handY - up, -1};
    default: return {handX - 15 * sx(), handY - (ht - 17) - up, -1};
    }
}

// ---- discards -----------------------------------------------------------------

void ShowDiscardWatch(uint8_t seatMask, int16_t tile) {
    int s = 0;
    orEnd([&] {
        table().lastTile = tile;
        s = relativeSeat(seatMask);
    });
    using platform::skipFailure;
    skipFailure([&] {
        if (model::state.sound.soundOn != 0) {
            model::PlayWave(VoiceFileName(s, model::TileVoiceSuffix(tile)), 0);
            model::SetWaveVolume(3000);
        }
    });
    table().lastSeat = static_cast<uint8_t>(s);

    model::SeatHand& h = hand(s);
    int16_t& lastInd = session::state.lastInd;
    skipFailure([&] { setTileSize(s, riverSize[s][0], riverSize[s][1]); });
    const int w = table().tileW(s), ht = table().tileH(s);
    // The image of the seat's last concealed tile shows the discard; an
    // empty hand or a slot outside the record gives no image, so neither a
    // meld nor an earlier discard is moved.
    lastInd = -1;
    const bool inHand = h.concealedCount > 0;
    if (inHand) {
        skipFailure([&] {
            const int last = h.firstConcealed + h.concealedCount - 1;
            // The watched seat's record gives up the discarded tile's code,
            // wherever it stood, and keeps the last slot's.
            if (s == 0) gatherCodes({{last, static_cast<int16_t>(tile & 255)}});
            lastInd = slotOf(s, last).ind;
        });
    }
    // No image shows the discard (the seat's record is empty: the watcher's
    // table has lost step with the server's): its place in the river stays
    // empty, the right seat's list does not count it, and a claim of it
    // takes no image along.
    const bool shown = lastInd >= 0;
    if (shown) skipFailure([&] { model::ShowTilePicture(lastInd, face(s, tile)); });
    if (state.watchShow != 0) {
        if (shown) {
            skipFailure([&] {
                platform::Image& image = tileImage(lastInd);
                image.setHeight(ht * 1.2f);
                image.setWidth(w * 1.2f);
                const platform::PictureBox& surface = mainForm().Pic1;
                const float unit = surface.container().unitsPerPixel();
                image.setTop((surface.height() / unit - image.height()) / 2);
                image.setLeft((surface.width() / unit - image.width()) / 2);
                riverLayering(image, s);
            });
        }
        model::SleepSeconds(1.0f);
    }
    state.lastRiverX = h.riverX;
    state.lastRiverY = h.riverY;
    if (shown) {
        skipFailure([&] {
            platform::Image& image = tileImage(lastInd);
            image.move(h.riverX, h.riverY, static_cast<float>(w), static_cast<float>(ht));
            riverLayering(image, s);
        });
        if (s == 3) {
            skipFailure([&] { state.riverInd(state.riverCount) = lastInd; });
            state.riverCount = static_cast<int16_t>(state.riverCount + 1);
            relayerRightRiver();
        }
    }
    skipFailure([&] { advanceRiver(s, w, ht); });
    skipFailure([&] { setTileSize(s, afterDiscardSize[s][0], afterDiscardSize[s][1]); });
    if (inHand) h.concealedCount = static_cast<int16_t>(h.concealedCount - 1);
    skipFailure([&] { tileImage(input::state.wallMark).zOrder(0); });
}

// ---- tile intake ----------------------------------------------------------------

void ReceiveTilesWatch(uint8_t seatMask, uint8_t count, platform::Array<int16_t, 0, 11>& tiles,
                       int16_t replacesFlower) {
    const int s = relativeSeat(seatMask);
    setAllSizes(handSize);
    orEnd([&] {
        model::SeatHand& h = hand(s);
        if (replacesFlower != 0 && h.concealedCount > 0) {
            // Every concealed tile stands face down, so the flower is shown
            // leaving from the end of the row; the watched seat's record
            // loses the flower's code and keeps the last tile's.
            const int last = h.firstConcealed + h.concealedCount - 1;
            model::TileSlot& end = slotOf(s, last);
            if (s == 0) {
                for (int i = last; i >= h.firstConcealed; --i) {
                    model::TileSlot& slot = slotOf(0, i);
                    if (slot.value < 10) {
                        slot.value = end.value;
                        break;
                    }
                }
            }
            tileImage(end.ind).setVisible(false);
            end.typ = 0;
            end.ind = -1;
            h.concealedCount = static_cast<int16_t>(h.concealedCount - 1);
        }
        const float w = table().tileW(s), ht = table().tileH(s);
        int n = h.firstConcealed + h.concealedCount;
        if (count >= 1) checkedSlot(n + count - 1);
        checkedSlot(n);
        h.concealedCount = static_cast<int16_t>(h.concealedCount + count);
        const bool fromBack = count == 1 && state.frontDraw == 0;
        const float handX = h.handX, handY = h.handY;
        auto lay = [&](int16_t p, float left, float top) {
            platform::Image& image = tileImage(p);
            image.move(left, top, w, ht);
            model::ShowTilePicture(p, standingBack(s));
            if (s == 1) image.zOrder(0);
            if (s == 3) image.zOrder(1);
            model::TileSlot& slot = h.mj(checkedSlot(n));
            slot.ind = p;
            slot.typ = model::SLOT_CONCEALED;
        };
        const bool wildKnown = dispatch::state.wildTile > 0;
        if (s == 0 && count == 1) {
            if (wildKnown) {
                for (int i = h.firstConcealed; i <= h.firstConcealed + h.concealedCount - 2; ++i)
                    slotImage(0, i).move(handX + w * i, handY);
            }
            h.mj(n).value = static_cast<int16_t>(tiles(3) & 255);
            if (fromBack) {
                lay(dispatch::state.MJFIRST, handX + w * n + w / 2, handY);
                advanceBackInPairs();
            } else {
                lay(dispatch::state.MJPOINT, handX + w * n + (wildKnown ? w / 2 : 0), handY);
                advanceFront();
            }
        } else if (s == 0) {
            for (int k = 0; k <= count - 1; ++k) {
                h.mj(n).value = static_cast<int16_t>(tiles(k) & 255);
                lay(dispatch::state.MJPOINT, handX + w * n, handY);
                advanceFront();
                ++n;
            }
        } else if (fromBack) {
            float left = 0, top = 0;
            switch (s) {
            case 1: left = handX - 5 * sx() * n; top = handY + 0.5f * w * n; break;
            case 2: left = handX - w * n; top = handY; break;
            default: left = handX - 5 * sx() * n; top = handY - 0.5f * w * n; break;
            }
            lay(dispatch::state.MJFIRST, left, top);
            advanceBackInPairs();
        } else {
            for (int k = 0; k <= count - 1; ++k) {
                float left = 0, top = 0;
                switch (s) {
                case 1: left = handX - 5 * sx() * n; top = handY + 0.5f * w * n; break;
                case 2: left = handX - w * n; top = handY; break;
                default: left = handX - 5 * sx() * (n + 1); top = handY - 0.5f * w * (n + 1); break;
                }
                lay(dispatch::state.MJPOINT, left, top);
                advanceFront();
                ++n;
            }
        }
        // The watched seat's wild-tile stack lies over the left hand.
        if (s == 1)
            for (int j = 0; j <= hand(0).frontHigh - 1; ++j) tileImage(stackEntry(0, 1, j)).zOrder(0);
        state.frontDraw = -1;
    });
}

// ---- announced operations -------------------------------------------------------

void ApplyOperationWatch(int16_t kind, uint8_t seatMask, const platform::Array<int16_t, 0, 2>& tiles) {
    setAllSizes(meldSize);
    orEnd([&] {
        const int rel = relativeSeat(seatMask);
        if (rel != 0 && (session::state.watchMode == 0 || state.watchShow != 0)) announce(kind, rel, tiles);
        switch (kind) {
        case OP_CHOW:
        case OP_PUNG: chowOrPung(kind, rel, tiles); break;
        case OP_EXPOSED_KONG:
        case OP_CONCEALED_KONG: fourTileKong(kind, rel, tiles); break;
        case OP_SINGLE_KONG: singleKong(rel, tiles); break;
        case OP_WIN:
            if (state.winSeat < 0) {
                auto& names = forms::scoreForm->ID;
                for (int i = 0; i <= 3; ++i) names(i).setForeColor(0x00FF00);
                state.winSeat = static_cast<int16_t>(rel);
                names(rel).setForeColor(0x0000FF);
            }
            break;
        default: break;
        }
        restack(kind, rel);
    });
}

// ---- the wild tile of a hand ------------------------------------------------------

void TurnUpIndicatorWatch() {
    const int16_t back = dispatch::state.MJFIRST;
    ShowIndicatorTile(back);
    input::state.wallMark = back;
    advanceBackInPairs();
}

// ---- the end of a hand ----------------------------------------------------------

void LogWatchedHand() {
    platform::skipFailure([] {
        char code[8];
        const model::SeatHand& own = hand(0);
        std::string line = "watched hand " + std::to_string(session::state.juNum) + ": seat " +
                           std::to_string(own.seatMask) + " tiles";
        int faceDown = 0;
        for (int j = own.firstConcealed; j <= own.firstConcealed + own.concealedCount - 1; ++j) {
            const model::TileSlot& slot = slotOf(0, j);
            std::snprintf(code, sizeof code, " %02x", slot.value & 0xFF);
            line += code;
            const std::string face =
                model::state.pictures.picTile(model::TilePictureCode(4, static_cast<int16_t>(slot.value & 0xFF)));
            if (slot.ind < 0 || tileImage(slot.ind).pictureId() != face) ++faceDown;
        }
        line += "; face down " + std::to_string(faceDown) + "; counts";
        for (int s = 0; s <= 3; ++s) {
            // A revealed tile leaves the count: the record held it as well.
            int count = hand(s).concealedCount;
            if (s > 0)
                for (int k = 0; k <= 13 && state.revealSlot(s)(k) != 0; ++k) ++count;
            line += " " + std::to_string(hand(s).seatMask) + ":" + std::to_string(count);
        }
        model::WriteLog(line, 0);
    });
}

// ---- the end of the snapshot -----------------------------------------------------

void ShowIndicatorTile(int16_t e) {
    orEnd([&] {
        const int16_t first = dispatch::state.MJFIRST;
        const int side = first / 34;
        const int16_t flip = dispatch::state.flipTile;
        platform::Image& image = tileImage(e);
        if (side >= 0 && side <= 3) {
            static const float lift[4] = {22, 20, 16, 20};
            const platform::Image& below = tileImage(first);
            image.setWidth(static_cast<float>(riverSize[side][0] * sx()));
            image.setHeight(static_cast<float>(riverSize[side][1] * sy()));
            image.setTop(below.top() - lift[side]);
            image.setLeft(below.left());
        }
        const int suitBit = (flip / 16) % 16, rank = flip % 16;
        model::ShowTilePicture(e, static_cast<int16_t>(36 * side + 9 * model::BitToIndex(static_cast<uint8_t>(suitBit)) + rank - 1));
        if (first % 2 == 0) image.zOrder(0);
        image.setVisible(true);
    });
}

void FillRiversFaceDown() {
    orEnd([&] {
        dispatch::State& d = dispatch::state;
        setAllSizes(riverSize);
        int laid = -1;
        bool usedUp = false;
        for (int s = 0; s <= 3 && !usedUp; ++s) {
            for (int k = 1; k <= d.wallRunCount(s); ++k) {
                // The run is used up: the rest of this seat and the later seats get nothing.
                if (d.wallRunPos > d.wallRunEnd) {
                    usedUp = true;
                    break;
                }
                int16_t& lastInd = session::state.lastInd;
                lastInd = static_cast<int16_t>((d.MJPOINT + d.wallRunPos) % 144);
                d.wallRunPos = static_cast<int16_t>(d.wallRunPos + 1);
                model::SeatHand& h = hand(s);
                const int w = table().tileW(s), ht = table().tileH(s);
                platform::Image& image = tileImage(lastInd);
                image.move(h.riverX, h.riverY, static_cast<float>(w), static_cast<float>(ht));
                image.setVisible(true);
                image.zOrder(0);
                model::ShowTilePicture(lastInd, wallBack(s));
                riverLayering(image, s);
                if (s == 3) {
                    // As for a live discard: a tile beyond the list's 24 is
                    // laid and counted, not recorded.
                    if (state.riverInd.inBounds(state.riverCount)) state.riverInd(state.riverCount) = lastInd;
                    state.riverCount = static_cast<int16_t>(state.riverCount + 1);
                    relayerRightRiver();
                }
                state.lastRiverX = h.riverX;
                state.lastRiverY = h.riverY;
                advanceRiver(s, w, ht);
                laid = s;
            }
        }
        // The last tile laid is the last discard: its seat owns lastInd and
        // the cursor in lastRiverX/Y, however the run ended.
        if (laid >= 0) table().lastSeat = static_cast<uint8_t>(laid);
    });
}

}  // namespace display
