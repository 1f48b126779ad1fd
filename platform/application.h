#pragma once
// The process around the client: the Qt application object, the command
// line, the program folder and the screen.
#include <string>

namespace platform {

// Creates the application object once (main() and the tests call it first).
void startApplication(int& argc, char** argv);
// Creates one with no arguments when none exists yet (tests, tools).
void ensureApplication();
// Runs the event loop until the application quits; returns its exit status.
int runEventLoop();

// The arguments after the program name, joined by single spaces.
std::string commandLine();
void setCommandLine(const std::string& text);

// The folder of the executable, without a trailing slash. Tests move it to a
// scratch folder so their files do not meet.
std::string appPath();
void setAppPath(const std::string& folder);

// Screen size in pixels; DORVANA_SCREEN=WxH or setScreenSize overrides the real one.
struct ScreenSize {
    int width = 0;
    int height = 0;
};
ScreenSize screenSize();
void setScreenSize(int width, int height);  // 0, 0 goes back to the real screen
constexpr int twipsPerPixel = 15;

// True when the process runs as root (the web engine then needs --no-sandbox).
bool runningAsRoot();

}  // namespace platform
