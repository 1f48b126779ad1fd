// chat-bench [--lines N] [--block B] [--chats C] [--records R] [--shown]
// Feeds received frames to the client's own frame decoder and dispatcher,
// offscreen, the way the receive pump hands them over (events are processed
// after each frame, as the event loop does between two scheduler runs), at
// a seated table:
//   - N chat frames of one history line each (default 10,000): the time of
//     each block of B lines (default 1,000), and the resident memory after
//     100 lines and after all N;
//   - then what a hostile link gives: C chat frames of invalid GBK (default
//     4,000) and R player records of random bytes (default 3,000), mixed
//     at random (seed 31), with the resident memory every 1,000 frames.
// --shown shows the chat history window meanwhile (by default it is hidden,
// as at a table where nobody opened it). Prints one line per measurement.
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/wiring_chat.h"
#include "chat/chat_windows.h"
#include "dispatch/dispatcher.h"
#include "layout/layout.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "resources/forms/main_form.h"
#include "resources/forms/talk.h"
#include "session/rings.h"
#include "session/socket_events.h"
#include "session/state.h"

namespace {

using Frame = platform::Bytes;

Frame frameOf(int type, uint8_t seat) {
    Frame f(session::frameBytes, 0);
    f[3] = static_cast<uint8_t>(type);
    f[6] = seat;
    return f;
}

Frame chatFrame(uint8_t sender, const std::string& utf8) {
    Frame f = frameOf(session::MSG_CHAT, sender);
    const std::string gbk = platform::toGbk(utf8);
    for (std::size_t i = 0; i < gbk.size() && i < 200; ++i) f[16 + i] = static_cast<uint8_t>(gbk[i]);
    return f;
}

// As the socket's arrival event and the receive pump: into the ring, decoded,
// dispatched; then the events that came meanwhile.
void receive(const Frame& frame) {
    session::AppendToReceiveRing(frame);
    session::ReadServerFrame(session::state.rings);
    try {
        dispatch::HandleServerCommand(session::state.rinfo);
    } catch (const std::exception&) {
        // the receive pump skips a failing statement and goes on
    }
    platform::processEvents();
}

long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// A seated table as the chat tests have it: own seat mask 2, nickname "A".
void seatTable() {
    auto& seats = model::state.table.custom;
    const uint8_t masks[4] = {2, 1, 8, 4};
    const char* nicks[4] = {"A", "C", "B", "D"};
    for (int i = 0; i <= 3; ++i) {
        seats(i).seatMask = masks[i];
        session::state.player(i).nick = nicks[i];
    }
    session::state.turnRunning = -1;
}

void chatLines(int lines, int block) {
    long after100 = -1;
    auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= lines; ++n) {
        // 19 to 20 columns: one line of the 46-column history each.
        receive(chatFrame(8, "B说道: 第" + std::to_string(n) + "句话"));
        if (n == 100) after100 = residentKb();
        if (n % block == 0) {
            const auto now = std::chrono::steady_clock::now();
            std::printf("chat lines %6d to %6d: %9.1f ms  (history %d lines)\n", n - block + 1, n,
                        std::chrono::duration<double, std::milli>(now - start).count(),
                        forms::talk->Text1.listCount());
            std::fflush(stdout);
            start = std::chrono::steady_clock::now();
        }
    }
    if (after100 >= 0) std::printf("resident memory after 100 chat lines: %.1f MB; ", after100 / 1024.0);
    std::printf("after %d: %.1f MB\n", lines, residentKb() / 1024.0);
    std::fflush(stdout);
}

void hostileLink(int chats, int records) {
    std::mt19937 gen(31);
    auto byte = [&] { return static_cast<uint8_t>(gen() & 0xFF); };
    const uint8_t seatFields[6] = {0, 1, 2, 4, 8, 15};
    const uint8_t senders[4] = {1, 2, 4, 8};
    const long before = residentKb();
    std::printf("hostile link: %d invalid GBK chats, %d random player records; resident %.1f MB at the start\n",
                chats, records, before / 1024.0);
    int c = 0, r = 0;
    for (int n = 1; c < chats || r < records; ++n) {
        const bool chat = r >= records || (c < chats && static_cast<int>(gen() % static_cast<unsigned>(chats + records)) < chats);
        if (chat) {
            // High bytes with no valid trail, stray trails, ASCII between.
            Frame f = frameOf(session::MSG_CHAT, senders[gen() % 4]);
            const int length = 20 + static_cast<int>(gen() % 180);
            for (int i = 0; i < length; ++i) {
                uint8_t b = byte();
                if (b == 0) b = 0x81;
                f[16 + i] = b;
            }
            receive(f);
            ++c;
        } else {
            Frame f = frameOf(session::MSG_PLAYER_INFO, seatFields[gen() % 6]);
            for (int i = 16; i < session::frameBytes; ++i) f[i] = byte();
            receive(f);
            ++r;
        }
        if (n % 1000 == 0 || (c >= chats && r >= records)) {
            std::printf("  after %5d frames (%4d chats, %4d records): resident %.1f MB, history %d lines\n", n, c, r,
                        residentKb() / 1024.0, forms::talk->Text1.listCount());
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int lines = 10000, block = 1000, chats = 4000, records = 3000;
    bool shown = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) lines = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--block") == 0 && i + 1 < argc) block = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--chats") == 0 && i + 1 < argc) chats = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) records = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--shown") == 0) shown = true;
        else {
            const bool help = std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0;
            std::fprintf(help ? stdout : stderr,
                         "usage: chat-bench [--lines N] [--block B] [--chats C] [--records R] [--shown]\n"
                         "  N chat lines (10000) timed B at a time (1000), resident memory after 100 and N;\n"
                         "  then C invalid GBK chats (4000) and R random player records (3000), mixed,\n"
                         "  resident memory every 1000 frames; --shown shows the chat history window.\n");
            return help ? 0 : 2;
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("DORVANA_CAMERA", "none", 1);
    platform::ensureApplication();
    QTemporaryDir folder;
    platform::setAppPath(folder.path().toStdString());
    platform::setMessageBoxHandler([](const std::string&, const std::string&, int) { return platform::ID_OK; });
    model::InitPicIds();
    app::wireChatWindows();
    layout::LayoutTable();
    layout::LayoutTablePanels();
    forms::mainForm->show();
    seatTable();
    if (shown) chat::ShowTalkWindow();
    platform::processEvents();
    std::printf("resident memory at a laid-out table: %.1f MB\n", residentKb() / 1024.0);

    if (lines > 0) chatLines(lines, block);
    if (chats + records > 0) hostileLink(chats, records);
    // Ends at once, as the client does: its windows are not torn down one by one.
    std::fflush(stdout);
    platform::endAtEventEdge(0, "");
    return 0;
}
