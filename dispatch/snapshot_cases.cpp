// A watcher's view of a hand already under way: the table snapshot, the four
// seat snapshots and the completion of the table after the fourth.
//
// The seat snapshot frame: byte 6 the seat's mask, byte 7 its number of
// discards, value(1) (byte 11) the wall front counter (how many wall images
// the tiles in play take), value(3) (byte 15) the wall back counter, and
// from byte 16 on 24 pairs of a kind byte and a tile byte: kind 0x2? an
// exposed tile, 0x1? a concealed tile, anything else nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "dispatch/encodings.h"
#include "dispatch/hand_cases.h"
#include "dispatch/state.h"
#include "display/side.h"
#include "display/state.h"
#include "input/state.h"
#include "model/debug_log.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "model/table.h"
#include "layout/layout.h"
#include "platform/failure.h"
#include "platform/vb_math.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace dispatch {

namespace {

model::SeatHand& seatHand(int relative) { return model::state.table.custom(relative); }
float sx() { return model::state.table.scaleX; }
float sy() { return model::state.table.scaleY; }

constexpr int16_t redDragon = 0x15;
constexpr int pairs = 24;
constexpr int maxHandTiles = 14;
constexpr int lastSlot = 20;

// The image of the wall run that comes next.
int16_t RunImage() { return static_cast<int16_t>((state.MJPOINT + state.wallRunPos) % 144); }
void NextRunImage() { state.wallRunPos = static_cast<int16_t>(state.wallRunPos + 1); }

int16_t FaceIndex(int16_t tile) {
    return static_cast<int16_t>(9 * model::BitToIndex(static_cast<uint8_t>((tile / 16) % 16)) + tile % 16 - 1);
}

void SetSizes(const double (&size)[4][2]) {
    for (int s = 0; s <= 3; ++s) {
        model::state.table.tileW(s) = platform::cint(size[s][0] * sx());
        model::state.table.tileH(s) = platform::cint(size[s][1] * sy());
    }
}
constexpr double exposedSize[4][2] = {{45, 56}, {45, 35}, {34, 40}, {45, 35}};
constexpr double concealedSize[4][2] = {{48, 78}, {35, 66}, {36, 50}, {35, 66}};

// A frame the seat record cannot hold is laid as far as it fits; the rest
// is dropped and noted in the debug log, and the watcher goes on.
void NoteDropped(int r, const std::string& what, int count) {
    platform::skipFailure([&] {
        model::WriteLog("seat snapshot of relative seat " + std::to_string(r) + ": " + std::to_string(count) + " " +
                            what + " dropped",
                        0);
    });
}

// A special tile (lone Red Dragon or wild tile kong) onto its stack, where a
// claim of one would put it.
void LaySpecial(int r, bool red) {
    model::SeatHand& h = seatHand(r);
    const int16_t tw = model::state.table.tileW(r), th = model::state.table.tileH(r);
    const int f = red ? h.frontLow : h.frontHigh;
    const int16_t p = RunImage();
    platform::Image& image = forms::mainForm->MJ_Image(p);
    image.setWidth(tw);
    image.setHeight(th);
    const display::MeldPlace place = display::StackPlace(r, red, f);
    int16_t picture = 0;
    if (red) {
        picture = static_cast<int16_t>(36 * r + 4);
        state.meldInd(r)(f) = p;
        h.frontLow = static_cast<int16_t>(f + 1);
    } else {
        picture = static_cast<int16_t>(36 * r + FaceIndex(state.wildTile));
        state.meldInd(r)(4 + f) = p;
        h.frontHigh = static_cast<int16_t>(f + 1);
    }
    image.move(place.left, place.top);
    model::ShowTilePicture(p, picture);
    if (red) {
        if (r == 1) {
            image.zOrder(1);
            if (h.frontLow > 1) image.zOrder(0);
        } else {
            image.zOrder(0);
        }
    } else {
        image.zOrder(r == 1 ? 1 : 0);
    }
    image.setVisible(true);
    NextRunImage();
}

// How the snapshot's exposed tiles, in the server's order, fall into melds:
// the sizes of the melds from the front. A kong is four equal tiles, a pung
// three, a chow three of one number suit in a run; where both a kong and a
// pung fit (a pung beside a chow that shares its tile), the split that
// leaves whole melds behind wins. Tiles that make no melds go in threes.
bool IsKong(const int16_t* t) { return t[0] == t[1] && t[0] == t[2] && t[0] == t[3]; }
bool IsPung(const int16_t* t) { return t[0] == t[1] && t[0] == t[2]; }
bool IsChow(const int16_t* t) {
    int16_t run[3] = {t[0], t[1], t[2]};
    std::sort(run, run + 3);
    const int suit = (run[0] / 16) % 16;
    return suit != 1 && suit != 0 && run[1] == run[0] + 1 && run[2] == run[1] + 1 && (run[2] / 16) % 16 == suit;
}
bool SplitMelds(const int16_t* t, int n, std::vector<int>& sizes) {
    if (n == 0) return true;
    if (n >= 4 && IsKong(t)) {
        sizes.push_back(4);
        if (SplitMelds(t + 4, n - 4, sizes)) return true;
        sizes.pop_back();
    }
    if (n >= 3 && (IsPung(t) || IsChow(t))) {
        sizes.push_back(3);
        if (SplitMelds(t + 3, n - 3, sizes)) return true;
        sizes.pop_back();
    }
    return false;
}
std::vector<int> MeldSizes(const int16_t* t, int n) {
    std::vector<int> sizes;
    if (SplitMelds(t, n, sizes)) return sizes;
    sizes.clear();
    for (int k = 0; k < n;) {
        const int size = n - k >= 4 && IsKong(t + k) ? 4 : std::min(3, n - k);
        sizes.push_back(size);
        k += size;
    }
    return sizes;
}

// One meld of the snapshot, laid as a claim lays one: its first three tiles
// in the slots ending at meldEnd (a pung's and a kong's marked, so that an
// added kong finds them), a kong's fourth tile over its second and in no
// slot; then the meld cursor and the first concealed slot move on by three.
void LayMeld(int r, const int16_t* tiles, int size) {
    model::SeatHand& h = seatHand(r);
    const int16_t tw = model::state.table.tileW(r), th = model::state.table.tileH(r);
    const bool pung = size >= 3 && IsPung(tiles);
    for (int k = 0; k < size; ++k) {
        const int16_t p = RunImage();
        platform::Image& image = forms::mainForm->MJ_Image(p);
        image.setHeight(th);
        image.setWidth(tw);
        model::ShowTilePicture(p, static_cast<int16_t>(36 * r + FaceIndex(tiles[k])));
        // The places and stacking a claim gives the same meld.
        display::MeldPlace place{};
        if (k == 3) {
            place = display::KongFourthPlace(r, h.meldEnd - 1);
        } else {
            const int m = h.meldEnd - 2 + k;
            model::TileSlot& slot = h.mj(m);
            slot.ind = p;
            slot.value = tiles[k];
            slot.typ = pung ? model::SLOT_PUNG : 0;
            place = display::MeldSlotPlace(r, m);
        }
        image.move(place.left, place.top);
        if (place.layer >= 0) image.zOrder(place.layer);
        image.setVisible(true);
        NextRunImage();
    }
    h.meldEnd = static_cast<int16_t>(h.meldEnd + 3);
    h.firstConcealed = static_cast<int16_t>(h.firstConcealed + 3);
}

void LayConcealed(int r, const platform::Array<int16_t, 0, maxHandTiles - 1>& handTiles, int handTileCount) {
    model::SeatHand& h = seatHand(r);
    const float handX = h.handX, handY = h.handY;
    for (int k = 0; k <= handTileCount - 1; ++k) {
        SetSizes(concealedSize);
        const int16_t tw = model::state.table.tileW(r), th = model::state.table.tileH(r);
        h.concealedCount = static_cast<int16_t>(h.concealedCount + 1);
        const int n = h.firstConcealed + h.concealedCount - 1;
        const int16_t p = RunImage();
        h.mj(n).ind = p;
        h.mj(n).value = handTiles(k);
        platform::Image& image = forms::mainForm->MJ_Image(p);
        image.setVisible(true);
        image.setWidth(tw);
        image.setHeight(th);
        switch (r) {
        case 0: image.move(handX + n * tw, handY); break;
        case 1: image.move(handX - 5 * n, handY + 0.5f * (n * tw)); break;
        case 2: image.move(handX - n * tw, handY); break;
        default: image.move(handX - 5 * (n + 1), handY - 0.5f * ((n + 1) * tw)); break;
        }
        model::ShowTilePicture(p, static_cast<int16_t>(36 * r + 7));
        if (r == 1) image.zOrder(0);
        if (r == 3) image.zOrder(1);
        NextRunImage();
    }
}

// The side seats' overlapping tiles, hand and stacks, in their fixed order.
void LayerSideSeat(int r) {
    model::SeatHand& h = seatHand(r);
    auto& images = forms::mainForm->MJ_Image;
    auto& stack = state.meldInd(r);
    for (int i = h.firstConcealed; i <= h.firstConcealed + h.concealedCount - 1; ++i) {
        model::TileSlot& slot = h.mj(i);
        if (slot.ind < 0) slot.ind = r == 1 ? 0 : 1;
        images(slot.ind).zOrder(r == 1 ? 0 : 1);
    }
    if (r == 1) {
        if (h.mj(1).ind >= 0) images(h.mj(1).ind).zOrder(1);
        for (int j = 1; j <= h.frontHigh - 1; ++j) images(stack(4 + j)).zOrder(0);
        if (h.mj(0).ind >= 0) {
            for (int j = 0; j <= h.frontLow - 1; ++j) images(stack(j)).zOrder(1);
            for (int j = h.frontHigh; j <= h.frontLow - 1; ++j) images(stack(j)).zOrder(0);
        }
    } else {
        for (int j = 0; j <= h.frontHigh - 1; ++j) images(stack(4 + j)).zOrder(0);
        for (int j = 0; j <= h.frontLow - 1; ++j) images(stack(j)).zOrder(0);
    }
}

// The wall back of the side that wall position k belongs to, counting the
// sides as 34 positions; positions 136 to 143 keep their picture.
void ShowWallBack(int k) {
    forms::mainForm->MJ_Image(k).setVisible(true);
    if (k / 34 <= 3) model::ShowTilePicture(static_cast<int16_t>(k), static_cast<int16_t>(36 * (k / 34) + 8));
}

// After the fourth seat snapshot: the wild tile's large face, the back
// pointer moved by the back counter, the rest of the wall face down, the
// indicator, the rivers, the front pointer past the tiles in play, and the
// watcher's display switched on.
void CompleteTable() {
    forms::MainForm& f = *forms::mainForm;
    state.seatMsgCount = 0;
    f.VQ_Image.setVisible(true);
    const int16_t wild = state.wildTile;
    const int code = 144 + 9 * model::BitToIndex(static_cast<uint8_t>((wild & 0xF0) / 16)) + (wild & 0xF) - 1;
    model::LoadResPicture(f.VQ_Image, model::state.pictures.picTile(code));

    const int m = state.wallRunMin;
    // An even back counter moves the back pointer three back from m, an odd
    // one m + 1 on; the remainder keeps its sign, as the test always did.
    const bool even = (143 - m) % 2 != 0;
    state.MJFIRST = static_cast<int16_t>(even ? (state.MJFIRST + 144 + m - 3) % 144 : (state.MJFIRST + m + 1) % 144);

    const int s = (state.MJPOINT + state.wallRunEnd) % 144;
    if (s >= state.MJFIRST) {
        for (int k = s; k <= 143; ++k) ShowWallBack(k);
        for (int k = 0; k <= state.MJFIRST; ++k) ShowWallBack(k);
    } else {
        for (int k = s; k <= state.MJFIRST; ++k) ShowWallBack(k);
    }
    if ((143 - m) % 2 == 1) {
        f.MJ_Image((state.MJFIRST + 143) % 144).setVisible(false);
    } else {
        ShowWallBack((state.MJFIRST + 1) % 144);
    }

    const int16_t p = RunImage();
    display::ShowIndicatorTile(p);
    input::state.wallMark = p;
    NextRunImage();
    display::FillRiversFaceDown();
    state.MJPOINT = static_cast<int16_t>((state.MJPOINT + state.wallRunEnd) % 144);
    display::state.watchShow = -1;
}

}  // namespace

void OnSeatSnapshot(session::MessageInfo& info) {
    const auto& raw = session::state.rawFrame;
    const int r = (model::BitToIndex(seatHand(0).seatMask) + 4 - model::BitToIndex(info.seat)) & 3;
    info.seat = static_cast<uint8_t>(r);
    state.wallRunCount(r) = info.flag4;

    state.seatMsgCount = static_cast<int16_t>(state.seatMsgCount + 1);
    if (state.seatMsgCount == 1) {
        state.wallRunEnd = info.value(1);
        state.wallRunMin = info.value(3);
    }
    if (state.wallRunEnd < info.value(1)) state.wallRunEnd = info.value(1);
    if (info.value(3) < state.wallRunMin) state.wallRunMin = info.value(3);

    platform::Array<int16_t, 0, pairs - 1> meldTiles;
    platform::Array<int16_t, 0, maxHandTiles - 1> handTiles;
    int meldTileCount = 0, handTileCount = 0, extraHand = 0;
    for (int k = 0; k <= pairs - 1; ++k) {
        const int kind = raw(16 + 2 * k) & 0xF0;
        const int16_t tile = raw(17 + 2 * k);
        if (kind == 0x20) {
            meldTiles(meldTileCount++) = tile;
        } else if (kind == 0x10) {
            if (handTileCount < maxHandTiles)
                handTiles(handTileCount++) = tile;
            else
                ++extraHand;
        }
    }
    if (extraHand > 0) NoteDropped(r, "concealed tiles beyond fourteen", extraHand);

    SetSizes(exposedSize);
    model::SeatHand& h = seatHand(r);
    int extraSpecial = 0;
    for (int k = 0; k < meldTileCount;) {
        const int16_t tile = meldTiles(k);
        const bool red = tile == redDragon;
        if (!red && tile != state.wildTile) {
            ++k;
            continue;
        }
        // A stack holds four tiles; a fifth is left out.
        if ((red ? h.frontLow : h.frontHigh) <= 3)
            LaySpecial(r, red);
        else
            ++extraSpecial;
        for (int j = k; j <= meldTileCount - 2; ++j) meldTiles(j) = meldTiles(j + 1);
        --meldTileCount;
    }
    if (extraSpecial > 0) NoteDropped(r, "special tiles beyond four on a stack", extraSpecial);

    // The melds, one at a time in the server's order, each in three slots
    // as a claim takes them: what the 21 slots cannot hold is left out.
    std::vector<int16_t> exposed(static_cast<std::size_t>(meldTileCount));
    for (int k = 0; k < meldTileCount; ++k) exposed[static_cast<std::size_t>(k)] = meldTiles(k);
    int at = 0;
    for (int size : MeldSizes(exposed.data(), meldTileCount)) {
        if (h.meldEnd > lastSlot || h.firstConcealed + 3 > lastSlot + 1) {
            NoteDropped(r, "exposed tiles beyond the seat's slots", meldTileCount - at);
            break;
        }
        LayMeld(r, exposed.data() + at, size);
        at += size;
    }

    const int handRoom = std::max(0, lastSlot + 1 - h.firstConcealed - h.concealedCount);
    if (handTileCount > handRoom) {
        NoteDropped(r, "concealed tiles beyond the seat's slots", handTileCount - handRoom);
        handTileCount = handRoom;
    }
    LayConcealed(r, handTiles, handTileCount);

    if (r == 1 || r == 3) LayerSideSeat(r);
    if (state.seatMsgCount == 4) CompleteTable();
}

void OnTableSnapshot(session::MessageInfo& info) {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    for (int i = 0; i <= 2; ++i) s.btnDone(i) = true;
    layout::ClearTable();
    layout::ResetTableView();
    model::ResetHandState();
    // The snapshot shows a hand under way: a watcher who joined in its
    // middle is in it, so a link lost before its end is reconnected, as a
    // player's is, rather than taken for the end of the table.
    state.inGame = -1;
    // A snapshot starts a wall run of its own: the tiles in play are laid
    // from MJPOINT on again, and the seat frames are counted afresh.
    state.wallRunPos = 0;
    state.seatMsgCount = 0;
    s.readySent = -1;
    for (int i = 0; i <= 2; ++i) {
        f.AnNiu(i).setEnabled(false);
        model::LoadResPicture(f.AnNiu(i), model::state.pictures.picButton(2 * i + 1));
    }
    f.Zhuang.setCaption(WindCharacter(model::BitToIndex(info.seat)));
    f.Host.setVisible(true);
    f.Zhuang.setVisible(true);
    f.Zhuang.zOrder(0);
    s.snapDealer = info.seat;
    state.wildTile = info.value(2);
    state.flipTile = info.value(3);
    s.snapDice(0) = info.value(0);
    s.snapDice(1) = info.value(1);
}

}  // namespace dispatch
