#include "app/wiring_chat.h"

#include "chat/chat_input.h"
#include "chat/chat_windows.h"
#include "input/toolbar.h"
#include "resources/forms/huifu.h"
#include "resources/forms/main_form.h"
#include "resources/forms/talk.h"

namespace app {

void wireChatAndToolbar(forms::MainForm& f) {
    f.Chat.onKeyPress = chat::Chat_KeyPress;
    f.Chat.onChange = chat::Chat_Change;
    f.Tou.onClick = [](int index) { chat::Tou_Click(index); };
    f.TimerChat.onTimer = chat::TimerChat_Timer;
    f.Lbchat.onClick = chat::Lbchat_Click;
    f.imgword1.onClick = chat::imgword1_Click;
    f.imgword2.onClick = chat::imgword2_Click;
    f.AnNiu.onClick = [](int index) { input::AnNiu_Click(static_cast<int16_t>(index)); };
    f.AnNiu.onMouseMove = [](int index, int, int, float, float) { input::AnNiu_MouseMove(static_cast<int16_t>(index)); };
}

void wireChatWindows() {
    forms::talk.wire = [](forms::Talk& w) {
        w.onLoad = chat::Talk_Form_Load;
        w.Label1.onClick = chat::Talk_Label1_Click;
        w.Text1.onKeyDown = chat::Talk_Text1_KeyDown;
    };
    forms::huifu.wire = [](forms::Huifu& w) {
        w.onLoad = chat::huifu_Form_Load;
        w.Label1.onClick = chat::huifu_Label1_Click;
        w.List1.onDblClick = chat::huifu_List1_DblClick;
        w.List2.onDblClick = chat::huifu_List2_DblClick;
    };
}

}  // namespace app
