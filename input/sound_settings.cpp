#include "input/sound_settings.h"

#include "input/state.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "resources/forms/vos_set.h"
#include "session/state.h"

namespace input {

namespace {

constexpr int dialogAlpha = 200;
constexpr int32_t musicVolume = 3000;
// Elements of picDialog.
constexpr int pictureOk = 0;
constexpr int pictureCancel = 2;
constexpr int pictureSwitchOff = 4;  // shown while the setting is on
constexpr int pictureSwitchOn = 5;   // shown while it is off
constexpr int pictureDialect = 6;

constexpr const char* dialectMandarin = "00";
constexpr const char* dialectOther = "27";

void ShowPicture(platform::Image& control, int element) {
    model::LoadResPicture(control, model::state.pictures.picDialog(element));
}

void ShowToggle(int16_t row, bool settingOn) {
    ShowPicture(forms::vosSet->Command2(row), settingOn ? pictureSwitchOff : pictureSwitchOn);
}

void StartMusic() {
    model::PlayWave(model::state.sound.soundFile(1), -1);
    model::SetWaveVolume(musicVolume);
}

// Flips a -1/0 flag and shows the toggle for its new value.
void FlipFlag(int16_t row, int16_t& flag) {
    flag = flag == -1 ? 0 : -1;
    ShowToggle(row, flag != 0);
}

void SetDialect(const char* code) {
    for (int seat = 0; seat <= 3; ++seat) session::state.player(seat).voiceA = code;
    // One picture serves both dialects.
    ShowPicture(forms::vosSet->Command2(3), pictureDialect);
}

}  // namespace

void VosSet_Form_Load() {
    forms::VosSet& d = *forms::vosSet;
    d.setAlpha(dialogAlpha);
    platform::Image& ok = d.Command1(0);
    platform::Image& cancel = d.Command1(1);
    ok.move(ok.left(), ok.top(), 65, 30);
    ShowPicture(ok, pictureOk);
    cancel.move(cancel.left(), cancel.top(), 65, 30);
    ShowPicture(cancel, pictureCancel);
    ok.move(28, 264);
    cancel.move(ok.left() + 1.4f * ok.width(), ok.top());

    for (int row = 1; row <= 3; ++row) d.Command2.load(row).setVisible(true);
    for (int16_t row = 0; row <= 3; ++row) {
        state.pendingRow(row) = 0;
        platform::Image& toggle = d.Command2(row);
        const platform::Image& label = d.Image1(row);
        toggle.move(label.left() + label.width() + 20, label.top() + 3, 65, 30);
        // Every setting starts on at each run: the toggles offer to switch off.
        ShowPicture(toggle, row == 3 ? pictureDialect : pictureSwitchOff);
    }
}

void VosSet_Command2_Click(int16_t index) {
    if (index < 0 || index > 3) return;
    state.pendingRow(index) = state.pendingRow(index) == 0 ? -1 : 0;
    session::State& s = session::state;
    switch (index) {
    case 0:
        if (s.musicOn == -1) {
            s.musicOn = 0;
            model::StopWave();
            ShowToggle(0, false);
        } else {
            s.musicOn = -1;
            StartMusic();
            ShowToggle(0, true);
        }
        break;
    case 1: FlipFlag(1, s.effectToggle); break;
    case 2: FlipFlag(2, model::state.sound.soundOn); break;
    case 3: SetDialect(s.player(0).voiceA == dialectMandarin ? dialectOther : dialectMandarin); break;
    }
}

void VosSet_Command1_Click(int16_t index) {
    if (index < 0 || index > 1) return;
    forms::vosSet->hide();
    if (index == 1) {
        session::State& s = session::state;
        for (int16_t row = 0; row <= 3; ++row) {
            if (state.pendingRow(row) == 0) continue;
            switch (row) {
            case 0:
                s.musicOn = s.musicOn != 0 ? 0 : -1;
                if (s.musicOn != 0) StartMusic();
                else model::StopWave();
                ShowToggle(0, s.musicOn != 0);
                break;
            case 1: FlipFlag(1, s.effectToggle); break;
            case 2: FlipFlag(2, model::state.sound.soundOn); break;
            case 3: SetDialect(s.player(0).voiceA != dialectMandarin ? dialectMandarin : dialectOther); break;
            }
        }
    }
    for (int row = 0; row <= 3; ++row) state.pendingRow(row) = 0;
}

}  // namespace input
