#pragma once
// Time as the client sees it. The time scale (DORVANA_TIME_SCALE, or
// setTimeScale in tests) makes every sleep, wait, timer interval and clock
// step run that many times faster, so a game can be played quickly while the
// order of its events stays as at normal speed.

namespace platform {

double timeScale();
void setTimeScale(double scale);  // 1 = real time; values <= 0 are taken as 1

// Seconds since the midnight before the program started, with fractions. It
// keeps counting past midnight (86400, 86401, ...) so countdowns never wrap.
double clockSeconds();

// Blocks the thread; no event is handled meanwhile. Milliseconds of game time.
void blockMilliseconds(double milliseconds);
// The game milliseconds of every block so far, counted as asked for rather
// than as the clock saw them (tests tell a pause from slow work by it).
double blockedMilliseconds();

// Handles every pending event once and returns.
void processEvents();

// A real-time duration in milliseconds for a game-time one (timer intervals).
int scaledMilliseconds(double milliseconds);

}  // namespace platform
