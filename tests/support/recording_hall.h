#pragma once
// A hall window inside the test process: findable by its title, it records
// every code the client posts and every restore and minimise command it
// sends, in order ("0x16", "0x303", "restore", "minimise").
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/hall_link.h"
#include "tests/support/scripted_server.h"

namespace testsupport {

// A hall title of this test process alone: test programs run side by side,
// and a window title is found across processes.
inline std::string TestHallTitle() {
    return "Vantor山庄-" + std::to_string(::getpid());
}

class RecordingHall {
public:
    explicit RecordingHall(const std::string& title = TestHallTitle()) : window_(title) {
        window_.setWindowProc([this](platform::hall::WindowHandle, uint32_t code, int32_t wParam, int32_t) -> int32_t {
            if (code == platform::hall::WM_SYSCOMMAND)
                log.push_back(wParam == platform::hall::SC_RESTORE ? "restore" : "minimise");
            else
                log.push_back(Code(code));
            return 0;
        });
    }
    static std::string Code(uint32_t code) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", code);
        return text;
    }
    // Waits until the log holds n entries.
    bool WaitForEntries(std::size_t n, int timeoutMs = generousMs) {
        return WaitFor([&] { return log.size() >= n; }, timeoutMs);
    }
    void Close() { window_.setTitle(""); }

    std::vector<std::string> log;

private:
    platform::hall::Window window_;
};

}  // namespace testsupport
