#pragma once
// A client started as a watcher, in the full layout or the small one: the
// main window laid out as start-up lays it, every folder state reset, a hall
// window that records what the client sends it, a recording sound device,
// and time run fast. Frames go into the receive ring and through the
// dispatcher exactly as the receive pump hands them over, so a test looks at
// the table model and the controls after each one.
//
// The table the tests join: the watched player (user id 5001) sits East
// (mask 8) at relative seat 0; South (4) is the left seat, West (2) the top
// and North (1) the right one.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/wiring.h"
#include "dispatch/dispatcher.h"
#include "dispatch/state.h"
#include "display/operate.h"
#include "display/side.h"
#include "display/state.h"
#include "input/state.h"
#include "layout/layout.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/table.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/message_box.h"
#include "platform/sound_device.h"
#include "platform/vb_math.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/frame_codec.h"
#include "session/state.h"
#include "tests/display/table_start.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"

namespace watcher_test {

using testsupport::Bytes;
using testsupport::FrameBuilder;
using display::OP_CHOW;
using display::OP_CONCEALED_KONG;
using display::OP_EXPOSED_KONG;
using display::OP_PUNG;
using display::OP_SINGLE_KONG;
using display::OP_WIN;

constexpr uint8_t kMask[4] = {8, 4, 2, 1};  // by relative seat
constexpr double kWatchedId = 5001;

// One pair of a seat snapshot: kind byte, tile byte.
using Pair = std::pair<uint8_t, uint8_t>;
inline std::vector<Pair> Exposed(std::initializer_list<int> tiles) {
    std::vector<Pair> out;
    for (int t : tiles) out.emplace_back(0x20, static_cast<uint8_t>(t));
    return out;
}
inline std::vector<Pair> Concealed(int count, int tile = 0x81) {
    return std::vector<Pair>(static_cast<std::size_t>(count), Pair{0x10, static_cast<uint8_t>(tile)});
}
inline std::vector<Pair> operator+(std::vector<Pair> a, const std::vector<Pair>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes TableSnapshot(uint8_t dealer, int d0, int d1, int wild, int flip) {
    return FrameBuilder(session::MSG_TABLE_SNAPSHOT).seat(dealer).values(d0, d1, wild, flip);
}
inline Bytes SeatSnapshot(uint8_t mask, int discards, int front, int back, const std::vector<Pair>& pairs) {
    Bytes payload;
    for (const Pair& p : pairs) {
        payload.push_back(p.first);
        payload.push_back(p.second);
    }
    FrameBuilder frame(session::MSG_SEAT_SNAPSHOT);
    frame.seat(mask).flags(0, static_cast<uint8_t>(discards)).value(1, front).value(3, back);
    if (!payload.empty()) frame.at(16, payload);
    return frame;
}
inline Bytes PlayerInfo(uint8_t mask, const std::string& nick, const std::string& account, double userId,
                        const std::string& avatar, int sex) {
    Bytes id(8);
    auto v = static_cast<unsigned long long>(userId);
    for (int i = 0; i < 8; ++i) id[static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    Bytes avatarBytes(avatar.begin(), avatar.end());
    Bytes accountBytes(account.begin(), account.end());
    return FrameBuilder(session::MSG_PLAYER_INFO)
        .seat(mask)
        .text(16, nick)
        .at(48, avatarBytes)
        .at(64, {static_cast<uint8_t>(sex)})
        .at(168, accountBytes)
        .at(210, {'0', '0'})
        .at(218, {'1', '0'})
        .at(226, id);
}
inline Bytes Discard(uint8_t mask, int tile) { return FrameBuilder(session::MSG_DISCARD).seat(mask).value(3, tile); }
inline Bytes Draw(uint8_t mask, int tile) { return FrameBuilder(session::MSG_DRAW).seat(mask).value(3, tile); }
inline Bytes Operation(uint8_t mask, int kind, int a, int b, int c) {
    return FrameBuilder(session::MSG_OPERATION).seat(mask).values(kind, a, b, c);
}

class WatcherFixture : public ::testing::TestWithParam<bool> {
protected:
    bool small() const { return GetParam(); }
    float scale() const { return small() ? 0.78125f : 1.0f; }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            displaytest::StartTable(dir, small() ? 800 : 1280, small() ? 600 : 1024, recorder, messages));
        model::state.sound.soundOn = -1;
        model::state.hall.hallTitle = testsupport::TestHallTitle();
        hall = std::make_unique<testsupport::RecordingHall>();
        session::State& s = session::state;
        s.watchMode = -1;
        s.player(0).userId = kWatchedId;
        s.readySent = -1;
        form().show();
    }

    void TearDown() override {
        hall.reset();
        displaytest::EndTable();
    }

    static forms::MainForm& form() { return *forms::mainForm; }
    static model::SeatHand& hand(int r) { return model::state.table.custom(r); }
    static platform::Image& tile(int i) { return form().MJ_Image(i); }
    static dispatch::State& ds() { return dispatch::state; }
    static display::State& vs() { return display::state; }
    // The picture id a tile picture code stands for.
    static std::string picture(int code) { return model::state.pictures.picTile(code); }
    static int face(int bank, int t) {
        return 36 * bank + 9 * model::BitToIndex(static_cast<uint8_t>((t / 16) % 16)) + t % 16 - 1;
    }
    // A constant at the layout scale, as a 16-bit store rounds it.
    int16_t px(double v) const { return platform::cint(v * scale()); }
    static int stackIndex(const platform::Control& c) { return layout_test::stackIndex(c); }

    // One frame as the receive pump hands it over: into the ring, decoded,
    // dispatched; a failure of the handling abandons the frame.
    static void Deliver(const Bytes& frame) {
        testsupport::PutInReceiveRing(frame);
        session::ReadServerFrame(session::state.rings);
        platform::skipFailure([] { dispatch::HandleServerCommand(session::state.rinfo); });
    }
    static void Deliver(std::initializer_list<Bytes> frames) {
        for (const Bytes& f : frames) Deliver(f);
    }

    // The table snapshot and the four players: East (the watched player,
    // mask 8) deals with the dice d0 and d1.
    // Each call joins as a watcher that has just started (no player frames
    // kept yet, the table not drawn), so a table of cases can join afresh.
    static void Join(int d0 = 3, int d1 = 4, int wild = 0x23, int flip = 0x22, uint8_t dealer = 8) {
        for (int k = 0; k <= 3; ++k) session::state.playerFrames(k)[3] = 0;
        display::state.watchShow = 0;
        Deliver(TableSnapshot(dealer, d0, d1, wild, flip));
        Deliver({PlayerInfo(1, "北家", "north", 5004, "w3", 0), PlayerInfo(2, "西家", "west", 5003, "m2", 1),
                 PlayerInfo(4, "南家", "south", 5002, "w10", 0), PlayerInfo(8, "东家", "east", kWatchedId, "m1", 1)});
    }
    // Four seat snapshots of concealed tiles only, no discards: the images
    // of the run are given, the wall is completed and the display runs.
    static void PlainSnapshot(int concealed = 13) {
        const int front = 4 * concealed + 1;
        for (int r = 0; r <= 3; ++r) Deliver(SeatSnapshot(kMask[r], 0, front, 1, Concealed(concealed)));
    }

    // The game time a call spends in its pauses (they block for their game
    // time), counted as the pauses ask for it: slow work on a busy machine
    // never looks like a pause.
    template <class F>
    static double GameSeconds(F&& body) {
        const double start = platform::blockedMilliseconds();
        body();
        return (platform::blockedMilliseconds() - start) / 1000.0;
    }

    void save(const std::string& name) {
        const std::string folder = std::string(DORVANA_BINARY_DIR) + "/artifacts";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        const QPixmap shot = form().area()->grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
        std::printf("snapshot: %s\n", path.c_str());
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::SoundRecorder> recorder;
    std::unique_ptr<testsupport::RecordingHall> hall;
    std::vector<std::string> messages;
};

inline std::string layoutName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Small" : "Full"; }

}  // namespace watcher_test
