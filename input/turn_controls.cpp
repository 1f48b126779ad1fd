#include "input/turn_controls.h"

#include <string>

#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/voice_names.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/vb_math.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace input {

int16_t ClaimRestPicture(int i) { return static_cast<int16_t>(i < 3 ? 141 + 3 * i : 141 + 3 * (i + 1)); }

void RestClaimButtons(bool disable) {
    forms::MainForm& f = *forms::mainForm;
    for (int i = 0; i <= 4; ++i) {
        if (disable) f.Operation(i).setEnabled(false);
        model::LoadResPicture(f.Operation(i), ClaimRestPicture(i));
    }
}

void HideClaimButtons() {
    forms::MainForm& f = *forms::mainForm;
    for (int i = 0; i <= 4; ++i) f.Operation(i).setVisible(false);
}

void StopTurnCountdown() {
    forms::MainForm& f = *forms::mainForm;
    session::state.timeLeft = session::state.turnTime;
    session::state.turnCountOn = false;
    session::state.turnCountTick = 0;
    f.Time_Img.setVisible(false);
    f.Number.setVisible(false);
}

void StartHalfCountdown() {
    forms::MainForm& f = *forms::mainForm;
    session::state.timeLeft = static_cast<int16_t>(session::state.turnTime / 2);
    session::state.turnCountOn = true;
    session::state.turnCountTick = 0;
    session::state.turnMark = platform::clockSeconds();
    f.Number.setCaption(std::to_string(session::state.timeLeft));
    f.Number.setForeColor(platform::vbGreen);
    f.Number.setVisible(true);
    f.Number.zOrder(0);
    f.Time_Img.setVisible(true);
    f.Time_Img.zOrder(0);
}

bool HandMustDiscard() { return (model::state.table.custom(0).concealedCount - 2) % 3 == 0; }

void PlayClaimVoice(const char* suffix) {
    if (model::state.sound.soundOn != -1) return;
    const session::PlayerInfo& p = session::state.player(0);
    // A voice text that would lead out of the voice folder names no file: nothing plays.
    const std::string name = model::VoiceFileName(p.voiceA, p.voiceB, p.sex, p.voiceDigit, suffix);
    if (!name.empty()) model::PlayWave(model::state.sound.voiceDir + name, 0);
}

void SetOwnTileSize(float w, float h) {
    model::Table& t = model::state.table;
    t.tileW(0) = platform::cint(t.scaleX * w);
    t.tileH(0) = platform::cint(t.scaleY * h);
}

}  // namespace input
