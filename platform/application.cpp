#include "platform/application.h"

#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {
struct ProcessState {
    std::optional<std::string> commandLine;
    std::optional<std::string> appPath;
    ScreenSize screenOverride;
};
ProcessState& process() {
    static ProcessState p;
    return p;
}
}  // namespace

void startApplication(int& argc, char** argv) {
    if (QCoreApplication::instance()) return;
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    if (!process().commandLine) process().commandLine = joined;
    if (runningAsRoot()) {
        // Chromium inside the web panel refuses to start as root without this.
        std::string flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") ? std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") : "";
        if (flags.find("--no-sandbox") == std::string::npos) {
            flags += flags.empty() ? "--no-sandbox" : " --no-sandbox";
            setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
        }
    }
    // The web panel's engine shares its graphics contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    new QApplication(argc, argv);  // lives until the process ends
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's raster painting hands a blit taller than about a hundred rows,
    // under a clip of many rectangles, to the global thread pool, one thread
    // per core, and waits for them. At this window's size that costs more
    // processor time than it saves (the first paint of the frame's side
    // strips started eight threads, about 4 ms before the client could log
    // in). Pictures are painted a clip rectangle at a time and no longer go
    // there; a stretched one still may. One helper thread is enough.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

void ensureApplication() {
    static int argc = 1;
    static char name[] = "dorvana";
    static char* argv[] = {name, nullptr};
    startApplication(argc, argv);
}

int runEventLoop() { return QApplication::exec(); }

std::string commandLine() { return process().commandLine.value_or(""); }
void setCommandLine(const std::string& text) { process().commandLine = text; }

std::string appPath() {
    if (process().appPath) return *process().appPath;
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
    return ".";
}
void setAppPath(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    process().appPath = f;
}

ScreenSize screenSize() {
    if (process().screenOverride.width > 0) return process().screenOverride;
    if (const char* env = std::getenv("DORVANA_SCREEN")) {
        int w = 0, h = 0;
        if (std::sscanf(env, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) return {w, h};
    }
    if (auto* screen = QGuiApplication::primaryScreen()) {
        QSize s = screen->size();
        return {s.width(), s.height()};
    }
    return {1280, 1024};
}
void setScreenSize(int width, int height) { process().screenOverride = {width, height}; }

bool runningAsRoot() { return geteuid() == 0; }

}  // namespace platform
