#include "session/seating.h"

#include <cstdio>
#include <span>

#include "dispatch/state.h"
#include "layout/layout.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/gbk.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/state.h"

namespace session {

namespace {

using Bytes = std::span<const uint8_t, frameBytes>;

// The nickname: single bytes are ASCII; a byte of 0x80 or more starts a
// two-byte GBK character, except in the field's last byte, where it stands
// alone.
std::string NickText(Bytes f, int first, int last) {
    std::string text;
    for (int i = first; i <= last;) {
        const uint8_t b = f[static_cast<std::size_t>(i)];
        if (b == 0) break;
        if (b < 0x80 || i == last) {
            const char c = static_cast<char>(b);
            text += platform::fromGbk(&c, 1);
            i += 1;
        } else {
            const char pair[2] = {static_cast<char>(b), static_cast<char>(f[static_cast<std::size_t>(i + 1)])};
            text += platform::fromGbk(pair, pair[1] == 0 ? 1 : 2);
            i += 2;
        }
    }
    return text;
}

// One character a byte, up to the first zero byte or the field's end.
std::string ByteText(Bytes f, int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) {
        const uint8_t b = f[static_cast<std::size_t>(i)];
        if (b == 0) break;
        const char c = static_cast<char>(b);
        text += platform::fromGbk(&c, 1);
    }
    return text;
}

// Pairs of bytes, each one character, up to a pair whose first byte is 0.
// A pair with a zero second byte is its first byte alone.
std::string PairText(Bytes f, int first, int last) {
    std::string text;
    for (int i = first; i + 1 <= last; i += 2) {
        const uint8_t b = f[static_cast<std::size_t>(i)];
        if (b == 0) break;
        const char pair[2] = {static_cast<char>(b), static_cast<char>(f[static_cast<std::size_t>(i + 1)])};
        text += platform::fromGbk(pair, pair[1] == 0 ? 1 : 2);
    }
    return text;
}

// Eight bytes, least significant first, as a double: above 2^53 the lowest
// bits go, nothing overflows.
double Amount(Bytes f, int first) {
    double value = 0;
    for (int i = first + 7; i >= first; --i) value = value * 256 + f[static_cast<std::size_t>(i)];
    return value;
}

// Four bytes, least significant first: the 32-bit number they hold, so a
// large count never fails halfway through the record.
int32_t Count(Bytes f, int first) {
    uint32_t value = 0;
    for (int i = first + 3; i >= first; --i) value = value * 256u + f[static_cast<std::size_t>(i)];
    return static_cast<int32_t>(value);
}

void Decode(PlayerInfo& p, Bytes f) {
    p.account = ByteText(f, 168, 183);
    p.nick = NickText(f, 16, 47);
    p.avatar = ByteText(f, 48, 63);
    if (p.avatar.empty()) p.avatar = "m1";
    p.sex = f[64];
    p.location = PairText(f, 72, 79);
    p.points = Amount(f, 80);
    p.credit = Amount(f, 88);
    p.coins = Amount(f, 96);
    p.bars = Amount(f, 104);
    p.amountA = Amount(f, 136);
    p.amountB = Amount(f, 136);
    p.amountC = Amount(f, 144);
    p.title = PairText(f, 112, 127);
    p.logins = Count(f, 152);
    p.drops = Count(f, 156);
    p.wins = Count(f, 160);
    p.losses = Count(f, 164);
    p.tag = PairText(f, 184, 207);
    p.voiceA = ByteText(f, 210, 217);
    p.voiceB = ByteText(f, 218, 225);
    p.userId = Amount(f, 226);
}

// The relative seat of a seat mask m seen from the watched seat's mask s:
// 3 the next seat (right), 2 the opposite, 1 the previous (left); -1 none.
int RelativeOf(int m, int s) {
    if (m == 2 * s || (m == 1 && s == 8)) return 3;
    if (m == 4 * s || s == 4 * m) return 2;
    if (s == 2 * m || (m == 8 && s == 1)) return 1;
    return -1;
}

void ShowSeat(int a) {
    forms::MainForm& f = *forms::mainForm;
    const PlayerInfo& p = state.player(a);
    const std::string& picture = model::state.pictures.picAvatar(AvatarIndex(p.avatar));
    model::LoadResPicture(f.Tou(a), picture);
    f.Nid(a).setCaption("[" + p.tag + "] " + p.nick);
    f.Cash(a).setCaption(CoinsText(p.coins) + "金币");
    f.Level(a).setCaption(p.title);
    // The two boards are created (hidden) by their first touch.
    forms::scoreForm->ID(a).setCaption(p.nick);
    model::LoadResPicture(forms::scoreForm->Tou(a), picture);
    forms::heroForm->ID(a).setCaption(p.nick);
    model::LoadResPicture(forms::heroForm->Tou(a), picture);
}

}  // namespace

void DecodePlayerInfo(PlayerInfo& record, const FrameBytes& frame) { Decode(record, Bytes(frame)); }

void DecodePlayerInfo(PlayerInfo& record, const platform::Array<uint8_t, 0, 271>& frame) {
    Decode(record, Bytes(frame.data(), frameBytes));
}

int16_t AvatarIndex(const std::string& avatar) {
    if (avatar.size() < 2 || avatar.size() > 3) return 0;
    const char kind = avatar[0];
    if (kind != 'm' && kind != 'w') return 0;
    int number = 0;
    for (std::size_t i = 1; i < avatar.size(); ++i) {
        if (avatar[i] < '0' || avatar[i] > '9') return 0;
        number = number * 10 + (avatar[i] - '0');
    }
    if (number < 1 || number > 10) return 0;
    return static_cast<int16_t>(number - 1 + (kind == 'w' ? 10 : 0));
}

std::string CoinsText(double coins) {
    // Up to 15 significant digits; very large amounts with an exponent,
    // "1.84467440737096E+19".
    char text[40];
    std::snprintf(text, sizeof text, "%.15G", coins);
    return text;
}

void SeatPlayers() {
    model::Table& table = model::state.table;
    platform::Array<PlayerInfo, 0, 3> scratch;
    for (int k = 0; k <= 3; ++k) DecodePlayerInfo(scratch(k), state.playerFrames(k));

    int watched = -1;
    for (int k = 0; k <= 3; ++k) {
        if (scratch(k).userId == state.player(0).userId) {
            watched = k;
            break;
        }
    }
    if (watched >= 0) {
        table.custom(0).seatMask = state.playerFrames(watched)[6] & 0x0F;
        table.custom(0).name = scratch(watched).account;
        layout::ShowCompass();
        state.player(0) = scratch(watched);

        const int s = table.custom(0).seatMask;
        for (int j = 0; j <= 3; ++j) {
            uint8_t& maskByte = state.playerFrames(j)[6];
            maskByte = maskByte & 0x0F;
            const int r = RelativeOf(maskByte, s);
            if (r < 0) continue;
            table.custom(r).seatMask = maskByte;
            table.custom(r).name = scratch(j).account;
            state.player(r) = scratch(j);
        }
    }

    for (int i = 0; i <= 3; ++i) {
        if (table.custom(i).seatMask != state.snapDealer) continue;
        table.custom(i).dealer = -1;
        const int d0 = state.snapDice(0);
        const int d1 = state.snapDice(1);
        // Mod keeps the dividend's sign; odd dice from a bad snapshot must
        // not give a negative wall position.
        const int front = ((((i + 13 - d0) % 4) * 17 + d0 + d1) * 2) % 144;
        dispatch::state.MJPOINT = static_cast<int16_t>((front + 144) % 144);
        dispatch::state.MJFIRST = static_cast<int16_t>((dispatch::state.MJPOINT + 142) % 144);
        break;
    }

    for (int a = 0; a <= 3; ++a) ShowSeat(a);
}

}  // namespace session
