#pragma once
// A client seated at a table of four whose video link is logged in to a
// scripted relay: the test plays the relay's part (slots, states, requests,
// peers' frames) and sees what the client sends it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <string>

#include "app/wiring_video_link.h"
#include "platform/relay_protocol.h"
#include "resources/forms/main_form.h"
#include "tests/dispatch/table_fixture.h"
#include "tests/support/relay_script.h"
#include "video/relay.h"

namespace testsupport {

class VideoFixture : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        platform::setTimeScale(1);
        app::wireVideoLink(*forms::mainForm);
        video::RelayLogin("127.0.0.1", relay.port(), 3, "me");
        ASSERT_TRUE(relay.waitFor(relay::kLogin));
        EXPECT_EQ(relay.of(relay::kLogin)[0].body, (relay::Bytes{3, 'm', 'e'}));
    }
    void TearDown() override {
        if (forms::mainForm.loaded()) {
            auto& p = forms::mainForm->P2PSocket1;
            p.onDataArrival = nullptr;
            p.onStateChanged = nullptr;
            p.onVideoRequest = nullptr;
            p.logout();
        }
        TableFixture::TearDown();
    }

    static forms::MainForm& f() { return *forms::mainForm; }
    static platform::P2PSocket& link() { return forms::mainForm->P2PSocket1; }

    // The relay sets a slot and waits until the client has it.
    void Slot(uint8_t s, uint8_t state, const std::string& name) {
        relay.slot(s, state, name);
        ASSERT_TRUE(RelayStream::waitFor([&] { return link().userState(s) == state && link().userName(s) == name; }));
    }
    // The relay passes a peer's frame in the slot; waits for the client's
    // acknowledgement, sent once its handler has run.
    void PeerFrame(uint8_t s, const relay::Bytes& frame) {
        const std::size_t acks = relay.of(relay::kAck).size();
        relay.frame(s, frame);
        ASSERT_TRUE(relay.waitFor(relay::kAck, acks + 1));
    }

    // A small JPEG: a colour with a text on it.
    static relay::Bytes Picture(QColor colour, const QString& text, int w = 160, int h = 120) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        QPainter p(&image);
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setPixelSize(h / 5);
        p.setFont(font);
        p.drawText(image.rect(), Qt::AlignCenter, text);
        p.end();
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 80);
        return relay::Bytes(data.begin(), data.end());
    }

    ScriptedRelay relay;
};

}  // namespace testsupport
