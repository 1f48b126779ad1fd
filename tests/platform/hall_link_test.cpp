// Windows found by their exact title and the messages between them, over
// the real local sockets, inside one process.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/forms.h"
#include "platform/hall_link.h"
#include "tests/support/child_process.h"

using namespace platform;
using namespace platform::hall;

namespace {

using Message = std::tuple<uint32_t, int32_t, int32_t>;

// A title no other test (or other test program running at the same time) uses.
std::string uniqueTitle(const std::string& base) {
    return base + " " + std::to_string(QCoreApplication::applicationPid()) + " " +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

struct Recorder {
    std::vector<Message> got;
    int32_t answer = 0;
    WindowProc proc() {
        return [this](WindowHandle, uint32_t code, int32_t w, int32_t l) {
            got.emplace_back(code, w, l);
            return answer;
        };
    }
};

TEST(HallLink, PostedMessagesArriveLaterInOrderAndSentOnesAreAnswered) {
    const std::string title = uniqueTitle("Vantor山庄");
    Window window(title);
    Recorder rec;
    rec.answer = 42;
    window.setWindowProc(rec.proc());

    WindowHandle found = findWindow(title);
    ASSERT_NE(found, 0);
    EXPECT_EQ(found, window.handle());
    EXPECT_EQ(findWindow(title + " "), 0);  // the title must match exactly
    EXPECT_EQ(findWindow("Vantor"), 0);

    ASSERT_TRUE(postMessage(found, 0x16));
    ASSERT_TRUE(postMessage(found, 0x465, -1, 7));
    EXPECT_TRUE(rec.got.empty());  // a post does not wait for the window
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.got.size() == 2; }, 5000));
    EXPECT_EQ(rec.got, (std::vector<Message>{{0x16, 0, 0}, {0x465, -1, 7}}));

    EXPECT_EQ(sendMessage(found, WM_SYSCOMMAND, SC_RESTORE, 0), 42);
    EXPECT_EQ(rec.got.back(), (Message{WM_SYSCOMMAND, SC_RESTORE, 0}));
}

TEST(HallLink, AWindowThatIsGoneIsNotFoundAndTakesNothing) {
    const std::string title = uniqueTitle("gone");
    WindowHandle old;
    {
        Window window(title);
        old = findWindow(title);
        ASSERT_NE(old, 0);
    }
    EXPECT_EQ(findWindow(title), 0);
    EXPECT_FALSE(postMessage(old, 0x16));
    EXPECT_FALSE(sendMessage(old, WM_SYSCOMMAND, SC_MINIMIZE).has_value());
    EXPECT_FALSE(postMessage(0, 0x16));
    EXPECT_EQ(findWindow(""), 0);
}

TEST(HallLink, TwoWindowsWithOneTitleTheNewestIsFoundUntilItGoes) {
    const std::string title = uniqueTitle("两个窗口");
    Window first(title);
    Recorder firstRec;
    first.setWindowProc(firstRec.proc());
    auto second = std::make_unique<Window>(title);
    Recorder secondRec;
    second->setWindowProc(secondRec.proc());

    EXPECT_EQ(findWindow(title), second->handle());
    ASSERT_TRUE(postMessage(findWindow(title), 0x303));
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondRec.got.size() == 1; }, 5000));
    EXPECT_TRUE(firstRec.got.empty());

    second.reset();
    EXPECT_EQ(findWindow(title), first.handle());
    ASSERT_TRUE(postMessage(findWindow(title), 0x400));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstRec.got.size() == 1; }, 5000));
}

TEST(HallLink, RetitlingMovesTheWindowAndTheProcedureCanBeReplaced) {
    const std::string before = uniqueTitle("before");
    const std::string after = uniqueTitle("after");
    Window window(before);
    Recorder original, replacement;
    window.setWindowProc(original.proc());
    ASSERT_TRUE(window.setTitle(after));
    EXPECT_EQ(findWindow(before), 0);
    ASSERT_NE(findWindow(after), 0);

    // A replacing procedure passes what it does not handle on to the one it replaced.
    WindowProc previous = window.setWindowProc([&](WindowHandle h, uint32_t code, int32_t w, int32_t l) -> int32_t {
        if (code == 0x465) return replacement.proc()(h, code, w, l);
        return callWindowProc(previous, h, code, w, l);
    });
    ASSERT_TRUE(postMessage(findWindow(after), 0x465));
    ASSERT_TRUE(postMessage(findWindow(after), 0x112, SC_RESTORE, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return replacement.got.size() + original.got.size() == 2; }, 5000));
    EXPECT_EQ(replacement.got, (std::vector<Message>{{0x465, 0, 0}}));
    EXPECT_EQ(original.got, (std::vector<Message>{{0x112, SC_RESTORE, 0}}));
    EXPECT_EQ(callWindowProc({}, 0, 1, 2, 3), 0);
}

class CaptionForm : public Form {
public:
    CaptionForm() : Form("CaptionForm") {}
};

TEST(HallLink, AFormIsFoundByItsCaption) {
    const std::string caption = uniqueTitle("korvet");
    CaptionForm form;
    EXPECT_EQ(form.hWnd(), 0);
    form.setCaption(caption);
    ASSERT_NE(form.hWnd(), 0);
    EXPECT_EQ(findWindow(caption), form.hWnd());
    Recorder rec;
    form.setWindowProc(rec.proc());
    ASSERT_TRUE(postMessage(findWindow(caption), 0x400));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.got.size() == 1; }, 5000));
    form.setCaption("");
    EXPECT_EQ(findWindow(caption), 0);
}

// A window held by a static that was made before the first window of the
// process (as the program's forms are, each in its slot) goes in the exit
// handlers after everything the hall link and the controls made later:
// it still takes its findable name away, and the process ends cleanly.
class LabelledForm : public Form {
public:
    LabelledForm() : Form("LabelledForm"), Name(*this, "Name") { Name.setCaption("玩家0"); }
    Label Name;
};

int FormLoadedAtExit() {
    static FormSlot<LabelledForm> slot;  // before the link's and the controls' own state
    slot->setCaption(std::getenv("DORVANA_TEST_CAPTION"));
    slot->show();
    return findWindow(slot->caption()) == slot->hWnd() ? 0 : 4;
}
const bool formLoadedAtExitRegistered = testsupport::RegisterChild("form-loaded-at-exit", FormLoadedAtExit);

TEST(HallLink, AFormStillLoadedAtTheProgramsExitGoesCleanly) {
    const std::string caption = uniqueTitle("exit");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(testsupport::childVariable, "form-loaded-at-exit");
    env.insert("DORVANA_TEST_CAPTION", QString::fromStdString(caption));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForStarted(60000));
    const std::string pid = "-" + std::to_string(child.processId());
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    // Its socket file went with it (a crash would have left it for the next
    // lookup to clear away).
    for (const auto& entry : std::filesystem::directory_iterator(windowFolder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.size() > pid.size() && name.compare(name.size() - pid.size(), pid.size(), pid) == 0) << name;
    }
}

}  // namespace
