#include "platform/message_box.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
MessageBoxHandler& handler() {
    static MessageBoxHandler h;
    return h;
}
}  // namespace

void setMessageBoxHandler(MessageBoxHandler h) { handler() = std::move(h); }

int messageBox(const std::string& text, const std::string& title, int buttons) {
    if (handler()) return handler()(text, title, buttons);
    const char* mode = std::getenv("DORVANA_MESSAGE_BOX");
    if (mode && std::strcmp(mode, "print") == 0) {
        std::fprintf(stderr, "message: %s: %s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
        return buttons == MB_YESNO ? ID_YES : ID_OK;
    }
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    if (buttons == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? ID_YES : ID_NO;
    }
    if (buttons == MB_OKCANCEL) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? ID_OK : ID_CANCEL;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return ID_OK;
}

}  // namespace platform
