#pragma once
// Top-level windows found by their title, and the window messages between
// them, across processes: the client and the game hall find each other's
// main window by title, post each other status codes and send the hall
// restore and minimise commands.
//
// Every window that can be found listens on a local socket in a per-user
// folder ($XDG_RUNTIME_DIR/dorvana-windows, else /tmp/dorvana-windows-<uid>),
// named after a hash of its title, the time it was registered and its
// process id, so any title (Chinese included) makes a safe, short name. A
// message is 12 bytes, little-endian: the code (32 bits), wParam and lParam
// (32 bits each, signed); the receiver answers every message with its
// window procedure's 32-bit result once it has handled it.
//
// Several windows with one title: the one registered last is found; when it
// goes, the one before it is found again. A socket left by a crashed process
// counts as no window (and is cleared away).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::hall {

// A window as this process knows it: equal for every lookup of one window,
// 0 for none. Handles are this process's own numbers.
using WindowHandle = int32_t;

constexpr uint32_t WM_SYSCOMMAND = 0x112;
constexpr int32_t SC_RESTORE = 0xF120;
constexpr int32_t SC_MINIMIZE = 0xF020;

// The window that currently has this exact title; 0 when there is none.
WindowHandle findWindow(const std::string& title);

// The same among the windows of one process only.
WindowHandle findWindowOfProcess(const std::string& title, int64_t processId);

// Hands the message to the window and returns without waiting for it to be
// handled; false when the window is gone.
bool postMessage(WindowHandle window, uint32_t code, int32_t wParam = 0, int32_t lParam = 0);

// Delivers the message and waits, without handling any event of this
// process, until the window has handled it; its result, or nothing when the
// window is gone or did not answer within the answer time (a hung window
// counts as gone). A window of this process is called directly.
std::optional<int32_t> sendMessage(WindowHandle window, uint32_t code, int32_t wParam = 0, int32_t lParam = 0);

// The longest sendMessage waits for an answer: 5000 ms unless changed
// (tests shorten it). Values <= 0 restore the default.
void setAnswerTimeoutMilliseconds(int milliseconds);
int answerTimeoutMilliseconds();

// A window procedure: gets what is posted or sent to the window, on the UI
// thread, in the order it was sent; returns the answer for a sender.
using WindowProc = std::function<int32_t(WindowHandle window, uint32_t code, int32_t wParam, int32_t lParam)>;

// Runs a procedure kept from before a replacement (the original procedure
// of a subclassed window); an empty one answers 0.
int32_t callWindowProc(const WindowProc& proc, WindowHandle window, uint32_t code, int32_t wParam, int32_t lParam);

// One top-level window that others can find by its title.
class Window {
public:
    Window();
    explicit Window(const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes the window findable under this title (and no longer under the
    // one before); an empty title makes it unfindable. False when the
    // listening socket cannot be made.
    bool setTitle(const std::string& title);
    const std::string& title() const;
    // What findWindow gives for this window; 0 while it has no title.
    WindowHandle handle() const;

    // Replaces the window procedure and returns the one it replaces (empty
    // at first: every message is then answered 0).
    WindowProc setWindowProc(WindowProc proc);
    const WindowProc& windowProc() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The folder the windows' sockets live in (created on first use).
std::string windowFolder();

}  // namespace platform::hall
