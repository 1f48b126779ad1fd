// autoplay-bench [--runs N]
// Times the automatic player's decision on a 14-tile hand (just drawn, a
// kong offered): the kong test, the kong promise and the discard choice that
// AutoPlaySmart makes, and the whole AutoPlaySmart call with its drawing
// (offscreen), every picture through the scratch file as the client loads
// it. Prints one line per measurement: name, mean and median microseconds
// per call, runs.
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "autoplay/evaluator.h"
#include "autoplay/kong_options.h"
#include "input/kong.h"
#include "input/requests.h"
#include "session/frame_codec.h"
#include "autoplay/state.h"
#include "dispatch/state.h"
#include "input/state.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/application.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace {

// bamboo 1 2 3 4 4, characters 5 6 8, dots 2 2 7, East East, Red: fourteen
// tiles, the Red just drawn.
constexpr int16_t kHand[14] = {0x21, 0x22, 0x23, 0x24, 0x24, 0x45, 0x46, 0x48, 0x82, 0x82, 0x87, 0x11, 0x11, 0x15};

void dealHand() {
    model::SeatHand& own = model::state.table.custom(0);
    own.seatMask = 4;
    own.firstConcealed = 4;
    own.concealedCount = 14;
    own.meldEnd = 3;
    own.handX = 100;
    own.handY = 600;
    for (int k = 0; k < 14; ++k) {
        own.mj(4 + k).typ = model::SLOT_CONCEALED;
        own.mj(4 + k).value = kHand[k];
        own.mj(4 + k).ind = static_cast<int16_t>(4 + k);
    }
    input::state.opSent = 0;
    input::state.opOffered.fill(0);
    input::state.opOffered(2) = 2;
    input::state.allowedOps = session::OP_CONCEALED_KONG | session::OP_SINGLE_KONG;
    session::state.claimState = 3;
    session::state.rings.sendRead = session::state.rings.sendWrite = 0;
}

template <class F>
void measure(const char* name, long runs, F&& once) {
    once();  // warm up
    double total = 0;
    std::vector<double> each;
    each.reserve(static_cast<std::size_t>(runs));
    for (long i = 0; i < runs; ++i) {
        dealHand();
        const auto start = std::chrono::steady_clock::now();
        once();
        each.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        total += each.back();
    }
    std::nth_element(each.begin(), each.begin() + static_cast<std::ptrdiff_t>(each.size() / 2), each.end());
    std::printf("%-40s %10.2f us  (median %.2f us, %ld runs)\n", name, total / static_cast<double>(runs),
                each[each.size() / 2], runs);
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 10000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: autoplay-bench [--runs N]\n");
            return 2;
        }
    }
    if (runs < 1) runs = 1;

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::ensureApplication();
    QTemporaryDir scratch;  // the picture loader's scratch file goes here
    platform::setAppPath(scratch.path().toStdString());
    model::InitPicIds();
    forms::MainForm& f = *forms::mainForm;
    for (int i = 1; i <= 4; ++i) f.Operation.load(i);
    for (int i = 1; i < 18; ++i) f.MJ_Image.load(i);

    dealHand();
    measure("decision (kong test, promise, discard)", runs, [] {
        if (autoplay::ListKongOptions() == 0) autoplay::HandIsPromising();
        autoplay::ChooseDiscard();
    });
    measure("ChooseDiscard", runs, [] { autoplay::ChooseDiscard(); });
    measure("AutoPlaySmart with its drawing", runs / 10 + 1, [] { autoplay::AutoPlaySmart(); });
    return 0;
}
