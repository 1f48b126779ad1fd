#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTime>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {
struct ClockState {
    double scale = 1.0;
    double base = -1;  // game seconds at the last scale change
    QElapsedTimer since;
};

ClockState& clockState() {
    static ClockState s = [] {
        ClockState c;
        if (const char* env = std::getenv("DORVANA_TIME_SCALE")) {
            double v = std::atof(env);
            if (v > 0) c.scale = v;
        }
        c.base = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
        c.since.start();
        return c;
    }();
    return s;
}
}  // namespace

double timeScale() { return clockState().scale; }

void setTimeScale(double scale) {
    ClockState& s = clockState();
    s.base = clockSeconds();
    s.since.restart();
    s.scale = scale > 0 ? scale : 1.0;
}

double clockSeconds() {
    ClockState& s = clockState();
    return s.base + s.since.nsecsElapsed() / 1e9 * s.scale;
}

namespace {
double blockedSoFar = 0;
}

double blockedMilliseconds() { return blockedSoFar; }

void blockMilliseconds(double milliseconds) {
    if (milliseconds <= 0) return;
    blockedSoFar += milliseconds;
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(milliseconds * 1000.0 / timeScale())));
}

void processEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int scaledMilliseconds(double milliseconds) {
    if (milliseconds <= 0) return 0;
    double real = milliseconds / timeScale();
    return real < 1 ? 1 : static_cast<int>(std::lround(real));
}

}  // namespace platform
