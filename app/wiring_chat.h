#pragma once
// The wiring of table chat and the toolbar: the chat box, the avatars'
// whisper clicks, the chat label and phrase icons, the toolbar buttons, and
// the two chat windows.
namespace forms {
class MainForm;
}

namespace app {

// Binds the main window's chat and toolbar events. The table's own
// mouse-move handler, when bound before, still runs after the toolbar's
// restore step.
void wireChatAndToolbar(forms::MainForm& f);
// Installs the wiring of the chat history and quick-phrase windows.
void wireChatWindows();

}  // namespace app
