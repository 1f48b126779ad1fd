#pragma once
// A laid-out client with the chat and toolbar events wired, a seated table
// (own seat mask 2, nickname "A"; seat 2 across the table is "B" with mask
// 8), and helpers that type into the real chat box and read back the frames queued.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <string>
#include <vector>

#include "app/wiring_chat.h"
#include "chat/chat_input.h"
#include "chat/state.h"
#include "input/state.h"
#include "layout/state.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "resources/forms/huifu.h"
#include "resources/forms/main_form.h"
#include "resources/forms/talk.h"
#include "session/state.h"
#include "tests/support/frame_builder.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"

namespace testsupport {

class ChatFixture : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        chat::state.reset();
        input::state.reset();
        layout::state.reset();
        forms::huifu.wire = nullptr;
        forms::huifu.reset();
        // The base fixture's main window is laid out; only chat and the toolbar are wired.
        app::wireChatAndToolbar(*forms::mainForm);
        app::wireChatWindows();
        forms::mainForm->show();

        auto& seats = model::state.table.custom;
        seats(0).seatMask = 2;
        seats(1).seatMask = 1;
        seats(2).seatMask = 8;
        seats(3).seatMask = 4;
        session::state.player(0).nick = "A";
        session::state.player(1).nick = "C";
        session::state.player(2).nick = "B";
        session::state.player(3).nick = "D";
        session::state.turnRunning = -1;
    }
    void TearDown() override {
        forms::huifu.wire = nullptr;
        forms::huifu.reset();
        SessionFixture::TearDown();
    }

    static QWidget* ChatBox() { return forms::mainForm->Chat.widget(); }

    // Types the text into the chat box key by key: characters outside ASCII
    // arrive as an input method delivers them, with no key code of their own.
    static void Type(const std::string& utf8) {
        QWidget* box = ChatBox();
        for (QChar c : QString::fromStdString(utf8)) {
            if (c.unicode() < 0x80)
                QTest::keyClick(box, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static void Key(Qt::Key key) { QTest::keyClick(ChatBox(), key); }
    static void Enter() { Key(Qt::Key_Return); }
    static std::string BoxText() { return forms::mainForm->Chat.text(); }

    // The frames queued since the fixture started, oldest first.
    static std::vector<Bytes> Queued() {
        const session::Rings& r = session::state.rings;
        std::vector<Bytes> frames;
        for (int32_t at = r.sendRead; at != r.sendWrite; at = (at + session::frameSize) % session::ringSize) {
            Bytes frame;
            for (int i = 0; i < session::frameSize; ++i) frame.push_back(r.sendRing((at + i) % session::ringSize));
            frames.push_back(frame);
        }
        return frames;
    }
    // The chat text of a queued frame (bytes 16 on, up to the first 0, GBK).
    static std::string TextOf(const Bytes& frame) {
        std::string gbk;
        for (int i = 16; i < 260 && frame[static_cast<std::size_t>(i)] != 0; ++i)
            gbk += static_cast<char>(frame[static_cast<std::size_t>(i)]);
        return platform::fromGbk(gbk);
    }
    static int ValueOf(const Bytes& frame, int i) {
        return frame[static_cast<std::size_t>(8 + 2 * i)] << 8 | frame[static_cast<std::size_t>(9 + 2 * i)];
    }

    static std::vector<std::string> Lines(const platform::ListBox& list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list.listCount(); ++i) lines.push_back(list.list(i));
        return lines;
    }
};

}  // namespace testsupport
