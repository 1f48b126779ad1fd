#include "input/player_card.h"

#include <charconv>

#include "model/state.h"
#include "platform/vb_math.h"
#include "resources/forms/information.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace input {

namespace {

constexpr int cardAlpha = 200;
constexpr float valueFontSize = 12;

enum class Trigger { Avatar, Pane };

// Whole twips of a product, then divided by three truncating toward zero.
float ThirdOf(float product) { return static_cast<float>(platform::clng(product) / 3); }

void ShowCard(Trigger trigger, int16_t seat) {
    forms::Information& card = *forms::information;  // the first use loads it
    if (card.visible()) return;
    const session::PlayerInfo& p = session::state.player(seat);
    if (p.nick.empty()) return;

    const forms::MainForm& f = *forms::mainForm;
    const float l = f.left(), t = f.top();
    const float pl = f.Pic1.left(), pt = f.Pic1.top(), pw = f.Pic1.width(), ph = f.Pic1.height();
    float left = 0, top = 0;
    if (trigger == Trigger::Avatar && seat == 0) {
        left = l + pl;
        top = t + pt + (model::state.table.scaleX < 1.0f ? 0.3f : 0.42f) * ph;
    } else if (trigger == Trigger::Avatar) {
        left = l + pl + ThirdOf(static_cast<float>(seat - 1) * pw);
        top = t + pt + 0.11f * ph;
    } else {
        left = l + pl + ThirdOf(static_cast<float>(seat - 1) * f.width());
        top = t + pt + 0.14f * f.height();
    }
    card.move(left, top);

    const std::string values[] = {
        p.nick,
        p.sex != 0 ? "男" : "女",
        p.location,
        CardNumber(p.points),
        CardNumber(p.credit),
        std::to_string(p.logins),
        std::to_string(p.drops),
        std::to_string(p.wins),
        std::to_string(p.losses),
    };
    for (int row = 0; row <= 8; ++row) card.Inf(row).setCaption(values[row]);
    card.show();
}

}  // namespace

std::string CardNumber(double value) {
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    return std::string(text, end);
}

void Information_Form_Load() {
    forms::Information& card = *forms::information;
    card.setAlpha(cardAlpha);
    for (int row = 0; row <= 8; ++row) {
        platform::Label& value = card.Inf(row);
        value.setAutoSize(true);
        value.setFontSize(valueFontSize);
        value.setBackStyle(0);
    }
}

void Tou_MouseMove(int16_t index) {
    if (index < 0 || index > 3) return;
    ShowCard(Trigger::Avatar, index);
}

void vshow1_MouseMove(int16_t index) {
    if (index < 1 || index > 3) return;
    ShowCard(Trigger::Pane, index);
}

}  // namespace input
