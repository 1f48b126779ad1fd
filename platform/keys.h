#pragma once
// Key codes, mouse buttons and shift masks as the original's events carry them.
#include <cstdint>

namespace platform {

constexpr int vbLeftButton = 1;
constexpr int vbRightButton = 2;
constexpr int vbMiddleButton = 4;

constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

constexpr int16_t vbKeyBack = 8;
constexpr int16_t vbKeyTab = 9;
constexpr int16_t vbKeyReturn = 13;
constexpr int16_t vbKeyShift = 16;
constexpr int16_t vbKeyControl = 17;
constexpr int16_t vbKeyMenu = 18;  // Alt
constexpr int16_t vbKeyEscape = 27;
constexpr int16_t vbKeySpace = 32;
constexpr int16_t vbKeyPageUp = 33;
constexpr int16_t vbKeyPageDown = 34;
constexpr int16_t vbKeyEnd = 35;
constexpr int16_t vbKeyHome = 36;
constexpr int16_t vbKeyLeft = 37;
constexpr int16_t vbKeyUp = 38;
constexpr int16_t vbKeyRight = 39;
constexpr int16_t vbKeyDown = 40;
constexpr int16_t vbKeyInsert = 45;
constexpr int16_t vbKeyDelete = 46;
constexpr int16_t vbKeyA = 65;  // letters run A = 65 to Z = 90, digits 0 = 48 to 9 = 57
constexpr int16_t vbKeyF1 = 112;  // F1 = 112 to F12 = 123

// The original's key code for a Qt key number; 0 for keys it has no code for.
int16_t vbKeyCodeFromQt(int qtKey);
// The Qt key number for one of the original's key codes (for tests that press keys).
int qtKeyFromVbKeyCode(int16_t keyCode);

}  // namespace platform
