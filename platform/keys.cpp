#include "platform/keys.h"

#include <Qt>
#include <utility>

namespace platform {

namespace {
constexpr std::pair<int, int16_t> kSpecial[] = {
    {Qt::Key_Backspace, vbKeyBack}, {Qt::Key_Tab, vbKeyTab},       {Qt::Key_Return, vbKeyReturn},
    {Qt::Key_Enter, vbKeyReturn},   {Qt::Key_Shift, vbKeyShift},   {Qt::Key_Control, vbKeyControl},
    {Qt::Key_Alt, vbKeyMenu},       {Qt::Key_Escape, vbKeyEscape}, {Qt::Key_Space, vbKeySpace},
    {Qt::Key_PageUp, vbKeyPageUp},  {Qt::Key_PageDown, vbKeyPageDown}, {Qt::Key_End, vbKeyEnd},
    {Qt::Key_Home, vbKeyHome},      {Qt::Key_Left, vbKeyLeft},     {Qt::Key_Up, vbKeyUp},
    {Qt::Key_Right, vbKeyRight},    {Qt::Key_Down, vbKeyDown},     {Qt::Key_Insert, vbKeyInsert},
    {Qt::Key_Delete, vbKeyDelete},
};
}

int16_t vbKeyCodeFromQt(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<int16_t>(k);  // same codes
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<int16_t>(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<int16_t>(vbKeyF1 + (k - Qt::Key_F1));
    for (auto [qt, vb] : kSpecial)
        if (qt == k) return vb;
    return 0;
}

int qtKeyFromVbKeyCode(int16_t code) {
    if (code >= 65 && code <= 90) return code;
    if (code >= 48 && code <= 57) return code;
    if (code >= vbKeyF1 && code <= vbKeyF1 + 11) return Qt::Key_F1 + (code - vbKeyF1);
    for (auto [qt, vb] : kSpecial)
        if (vb == code) return qt;
    return 0;
}

}  // namespace platform
