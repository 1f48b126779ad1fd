#include <gtest/gtest.h>

#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/waits.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/keys.h"

using namespace platform;

namespace {

class TestForm : public Form {
public:
    TestForm() : Form("TestForm"), Box(*this, "Box"), Tiles(Box, "Tiles"), Caption(Box, "Caption"),
                 Lines(Box, "Lines"), Tick(*this, "Tick", 20), Other(*this, "Other", 20) {
        setScaleMode(vbPixels);
        move(0, 0, 6000, 4500);
        Box.move(10, 10, 300, 200);
        Tiles(0).setStretch(true);
        Tiles(0).move(12.5f, 20.25f, 36, 50);
        Tiles(0).setFontSize(11);
        Tiles(0).setMousePointer(vbCrosshair);
        Tiles(0).setToolTipText("tile");
    }
    PictureBox Box;
    ControlArray<Image> Tiles;
    Label Caption;
    ControlArray<Label> Lines;
    Timer Tick;
    Timer Other;
};

int stackIndex(const Control& c) {
    return static_cast<int>(c.widget()->parentWidget()->children().indexOf(c.widget()));
}

}  // namespace

TEST(ControlArrayElements, NewElementIsAHiddenCopyOfElementZero) {
    TestForm f;
    Image& copy = f.Tiles.load(5);
    EXPECT_FALSE(copy.visible());
    EXPECT_TRUE(f.Tiles(0).visible());
    EXPECT_FLOAT_EQ(copy.left(), 12.5f);  // fractions kept
    EXPECT_FLOAT_EQ(copy.top(), 20.25f);
    EXPECT_FLOAT_EQ(copy.width(), 36);
    EXPECT_FLOAT_EQ(copy.height(), 50);
    EXPECT_TRUE(copy.stretch());
    EXPECT_FLOAT_EQ(copy.fontSize(), 11);
    EXPECT_EQ(copy.mousePointer(), vbCrosshair);
    EXPECT_EQ(copy.index(), 5);
    EXPECT_EQ(copy.widget()->parentWidget(), f.Box.widget());
    // Geometry handed to Qt is rounded; the control keeps the fraction.
    EXPECT_EQ(copy.widget()->geometry(), QRect(13, 20, 36, 50));

    EXPECT_TRUE(f.Tiles.exists(5));
    EXPECT_FALSE(f.Tiles.exists(4));
    EXPECT_EQ(f.Tiles.ubound(), 5);
    EXPECT_THROW(f.Tiles(4), Failure);
    EXPECT_THROW(f.Tiles.load(5), Failure);  // already loaded
    EXPECT_THROW(f.Tiles.unload(0), Failure);
    f.Tiles.unload(5);
    EXPECT_FALSE(f.Tiles.exists(5));
}

// Elements loaded while their window is on screen are made hidden: none is
// shown for a moment (a flash, and work for every tile of the table) before
// it is hidden, and each shows when it is made visible.
TEST(ControlArrayElements, ElementsLoadedOnAShownWindowNeverShowUntilMadeVisible) {
    TestForm f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.area()));
    struct ShowCounter : QObject {
        std::vector<const QObject*> shown;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show) shown.push_back(o);
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    Image& tile = f.Tiles.load(3);
    Label& line = f.Lines.load(1);
    QCoreApplication::processEvents();
    const auto showsOf = [&](const Control& c) { return std::count(counter.shown.begin(), counter.shown.end(), c.widget()); };
    EXPECT_EQ(showsOf(tile), 0);
    EXPECT_EQ(showsOf(line), 0);
    EXPECT_FALSE(tile.visible());
    EXPECT_FALSE(line.visible());

    tile.setVisible(true);
    line.setVisible(true);
    EXPECT_EQ(showsOf(tile), 1);
    EXPECT_EQ(showsOf(line), 1);
    EXPECT_TRUE(tile.visible() && tile.widget()->isVisible());
    EXPECT_TRUE(line.visible() && line.widget()->isVisible());
    qApp->removeEventFilter(&counter);

    // Made outside an array, a control is shown at once, as before.
    Label alone(f.Box, "Alone");
    EXPECT_TRUE(alone.visible());
}

TEST(ControlArrayElements, HandlersOnTheArrayGetTheElementIndex) {
    TestForm f;
    f.show();
    f.Tiles.load(2).setVisible(true);
    f.Tiles(2).move(100, 100, 36, 50);
    std::vector<std::pair<int, int>> downs;
    std::vector<int> clicks;
    int containerDowns = 0;
    f.Tiles.onMouseDown = [&](int i, int button, int, float, float) { downs.push_back({i, button}); };
    f.Tiles.onClick = [&](int i) { clicks.push_back(i); };
    f.Box.onMouseDown = [&](int, int, float, float) { ++containerDowns; };

    QTest::mouseClick(f.Tiles(2).widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(f.Tiles(0).widget(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0], std::make_pair(2, vbLeftButton));
    EXPECT_EQ(downs[1], std::make_pair(0, vbRightButton));
    EXPECT_EQ(clicks, std::vector<int>{2});  // a right button gives no click
    EXPECT_EQ(containerDowns, 0);            // the control kept its events
}

TEST(ControlMouse, PositionsArriveInTheContainersUnits) {
    TestForm f;
    f.show();
    Label onForm(f, "onForm");  // the form's scale mode is pixels here
    f.setScaleMode(vbTwips);
    Label inTwips(f, "inTwips");
    inTwips.move(1500, 1500, 1500, 1500);
    float x = -1, y = -1;
    inTwips.onMouseDown = [&](int, int, float mx, float my) {
        x = mx;
        y = my;
    };
    EXPECT_EQ(inTwips.widget()->geometry(), QRect(100, 100, 100, 100));
    QTest::mousePress(inTwips.widget(), Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_FLOAT_EQ(x, 60);
    EXPECT_FLOAT_EQ(y, 90);
}

TEST(ControlZOrder, FrontAndBackAmongSiblings) {
    TestForm f;
    Image& a = f.Tiles(0);
    Image& b = f.Tiles.load(1);
    Image& c = f.Tiles.load(2);
    ASSERT_LT(stackIndex(a), stackIndex(b));
    ASSERT_LT(stackIndex(b), stackIndex(c));
    a.zOrder(0);
    EXPECT_GT(stackIndex(a), stackIndex(c));
    c.zOrder(1);
    EXPECT_LT(stackIndex(c), stackIndex(b));
    EXPECT_LT(stackIndex(c), stackIndex(a));
    EXPECT_LT(stackIndex(c), stackIndex(f.Caption));
}

TEST(LabelAutoSize, TakesTheSizeOfItsCaptionInItsFont) {
    TestForm f;
    Label& l = f.Caption;
    l.move(10, 20, 30, 15);
    l.setCaption("a rather longer caption");
    EXPECT_FLOAT_EQ(l.width(), 30) << "without AutoSize the label keeps its size";
    l.setAutoSize(true);
    const float longWidth = l.width();
    EXPECT_GT(longWidth, 30);
    l.setCaption("ab");
    EXPECT_LT(l.width(), longWidth);
    const float smallFont = l.height();
    l.setFontSize(20);
    EXPECT_GT(l.height(), smallFont);
    EXPECT_FLOAT_EQ(l.left(), 10);
    EXPECT_FLOAT_EQ(l.top(), 20);
}

// Images and labels lie under the picture boxes and text boxes beside them,
// however they were made or moved; among their own kind the z-order holds.
TEST(ControlZOrder, ImagesAndLabelsStayUnderWindowedControls) {
    TestForm f;
    Image before(f, "Before");
    PictureBox surface(f, "Surface");
    TextBox entry(f, "Entry");
    Image after(f, "After");
    Label title(f, "Title");
    auto under = [&](const Control& light) {
        return stackIndex(light) < stackIndex(surface) && stackIndex(light) < stackIndex(entry);
    };
    EXPECT_TRUE(under(after));
    EXPECT_TRUE(under(title));
    EXPECT_LT(stackIndex(before), stackIndex(after)) << "made first, lower";
    after.zOrder(0);
    EXPECT_TRUE(under(after));
    EXPECT_GT(stackIndex(after), stackIndex(title));
    surface.zOrder(1);
    EXPECT_TRUE(under(before));
    EXPECT_TRUE(under(after));
    EXPECT_TRUE(under(title));
    EXPECT_LT(stackIndex(surface), stackIndex(entry));
    EXPECT_GT(stackIndex(after), stackIndex(title)) << "their own order is kept";
}

// A run of z-order changes over a mix of light and windowed controls gives
// the stacking of a plain model: light controls below windowed ones, the
// control brought to the front on top of its layer, the one sent back at the
// bottom of its layer. A change that leaves a control where it is moves
// nothing (Qt reports every restacking with a ZOrderChange event).
TEST(ControlZOrder, ChangesFollowTheLayerModelAndOnlyMoveWhatIsOutOfPlace) {
    TestForm f;
    PictureBox holder(f, "Holder");  // the controls below are its only children
    std::vector<std::unique_ptr<Control>> made;
    std::vector<Control*> controls;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "C" + std::to_string(i);
        if (i % 4 == 1) made.push_back(std::make_unique<TextBox>(holder, name));
        else if (i % 4 == 3) made.push_back(std::make_unique<PictureBox>(holder, name));
        else if (i % 2 == 0) made.push_back(std::make_unique<Image>(holder, name));
        else made.push_back(std::make_unique<Label>(holder, name));
        controls.push_back(made.back().get());
    }
    auto light = [](const Control* c) { return dynamic_cast<const PictureBox*>(c) == nullptr && dynamic_cast<const Image*>(c) != nullptr; };
    // The model: bottom to top, the light ones first.
    std::vector<Control*> lights, windowed;
    for (Control* c : controls) (light(c) ? lights : windowed).push_back(c);
    auto actual = [&] {
        std::vector<Control*> order;
        for (QObject* o : holder.widget()->children())
            for (Control* c : controls)
                if (c->widget() == o) order.push_back(c);
        return order;
    };
    struct Counter : QObject {
        int changes = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::ZOrderChange) ++changes;
            return false;
        }
    } counter;
    for (Control* c : controls) c->widget()->installEventFilter(&counter);

    uint32_t seed = 12345;
    for (int step = 0; step < 200; ++step) {
        seed = seed * 1103515245u + 12345u;
        Control* c = controls[(seed >> 8) % controls.size()];
        const int position = (seed >> 20) & 1;
        std::vector<Control*>& layer = light(c) ? lights : windowed;
        const bool inPlace = position == 0 ? layer.back() == c : layer.front() == c;
        layer.erase(std::find(layer.begin(), layer.end(), c));
        if (position == 0) layer.push_back(c);
        else layer.insert(layer.begin(), c);
        counter.changes = 0;
        c->zOrder(position);
        std::vector<Control*> expected = lights;
        expected.insert(expected.end(), windowed.begin(), windowed.end());
        ASSERT_EQ(actual(), expected) << "step " << step;
        if (inPlace) {
            EXPECT_EQ(counter.changes, 0) << "step " << step << ": in place, yet restacked";
        }
        EXPECT_TRUE(c->frontOfLayer() == (position == 0)) << "step " << step;
    }
}

TEST(ControlKeys, KeyPreviewSeesKeysFirstAndMaySwallowThem) {
    TestForm f;
    f.show();
    f.Box.setFocus();
    std::vector<std::string> seen;
    f.Box.onKeyDown = [&](int16_t& k, int) { seen.push_back("box " + std::to_string(k)); };
    f.onKeyDown = [&](int16_t& k, int) {
        seen.push_back("form " + std::to_string(k));
        if (k == vbKeyEscape) k = 0;
    };
    f.keyPreview = true;
    QTest::keyClick(f.Box.widget(), Qt::Key_F1);
    QTest::keyClick(f.Box.widget(), Qt::Key_Escape);
    EXPECT_EQ(seen, (std::vector<std::string>{"form 112", "box 112", "form 27"}));
}

TEST(FormSlots, FirstUseCreatesHiddenAndLoadsThenUnloadDestroys) {
    FormSlot<TestForm> slot;
    int loads = 0, unloads = 0;
    slot.wire = [&](TestForm& f) {
        f.onLoad = [&] { ++loads; };
        f.onUnload = [&](int&) { ++unloads; };
    };
    EXPECT_FALSE(slot.loaded());
    slot->Caption.setCaption("first");  // touching a control creates the window
    EXPECT_TRUE(slot.loaded());
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(slot->visible());
    slot->show();
    EXPECT_TRUE(slot->visible());
    slot->hide();
    EXPECT_EQ(loads, 1);  // show and hide only change visibility
    EXPECT_TRUE(slot.unload());
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(slot.loaded());
    EXPECT_EQ(slot->Caption.caption(), "");  // a new window, from its definition
    EXPECT_EQ(loads, 2);
}

TEST(FormSlots, AnUnloadHandlerCanCancel) {
    FormSlot<TestForm> slot;
    slot.wire = [](TestForm& f) { f.onQueryUnload = [](int& cancel, int mode) { cancel = mode == vbFormControlMenu; }; };
    slot.get();
    EXPECT_FALSE(slot.unload(vbFormControlMenu));
    EXPECT_TRUE(slot.loaded());
    EXPECT_TRUE(slot.unload(vbFormCode));
}

TEST(FormSlots, AWindowCanUnloadItselfFromItsOwnClick) {
    FormSlot<TestForm> slot;
    slot.wire = [&slot](TestForm& f) { f.Caption.onClick = [&slot] { slot.unload(); }; };
    slot->show();
    slot->Caption.move(0, 0, 50, 20);
    QTest::mouseClick(slot->Caption.widget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(slot.loaded());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FormState, MinimisingRunsTheResizeHandlerInsideTheCaller) {
    TestForm f;
    std::vector<int> states;
    f.onResize = [&] { states.push_back(f.windowState()); };
    f.show();
    f.setWindowState(vbMinimized);
    EXPECT_EQ(states, std::vector<int>{vbMinimized});
    f.setWindowState(vbNormal);
    EXPECT_EQ(states, (std::vector<int>{vbMinimized, vbNormal}));
}

class TimerWaits : public ::testing::Test {
protected:
    void SetUp() override { setTimeScale(1); }
};

TEST_F(TimerWaits, ATimerOffInsideItsHandlerIsNotReenteredByAWaitWhileOthersRun) {
    TestForm f;
    int depth = 0, maxDepth = 0, runs = 0, otherRuns = 0, socketBytes = 0;

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(client.waitForConnected(2000));
    ASSERT_TRUE(server.waitForNewConnection(2000));
    QTcpSocket* peer = server.nextPendingConnection();
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { socketBytes += int(client.readAll().size()); });

    f.Tick.onTimer = [&] {
        f.Tick.setEnabled(false);  // as the scheduler does around its run
        ++runs;
        maxDepth = std::max(maxDepth, ++depth);
        peer->write("abc");
        peer->flush();
        model::WaitSeconds(0.3f);
        --depth;
        f.Tick.setEnabled(true);
    };
    f.Other.onTimer = [&] { ++otherRuns; };
    f.Tick.setEnabled(true);
    f.Other.setEnabled(true);
    const double start = clockSeconds();
    while (runs < 2 && clockSeconds() - start < 30) QTest::qWait(5);
    f.Tick.setEnabled(false);
    f.Other.setEnabled(false);

    EXPECT_GE(runs, 2);
    EXPECT_EQ(maxDepth, 1);         // never re-entered
    EXPECT_GE(otherRuns, 5);        // the other timer ran inside the waits
    EXPECT_GE(socketBytes, 3);      // and so did the socket's data
}

TEST_F(TimerWaits, EnablingAnEnabledTimerKeepsItsIntervalRunning) {
    TestForm f;
    int ticks = 0;
    f.Tick.setInterval(200);
    f.Tick.onTimer = [&] { ++ticks; };
    f.Tick.setEnabled(true);
    // Re-enabling every 50 ms must not keep pushing the first tick away.
    const double start = clockSeconds();
    while (ticks == 0 && clockSeconds() - start < 30) {
        f.Tick.setEnabled(true);
        QTest::qWait(50);
    }
    EXPECT_EQ(ticks, 1);
}

TEST(TimeScale, ScalesTheClockAndSleeps) {
    setTimeScale(20);
    const double start = clockSeconds();
    blockMilliseconds(1000);  // a game second takes 50 ms
    const double elapsed = clockSeconds() - start;
    setTimeScale(1);
    EXPECT_GE(elapsed, 1.0);
    EXPECT_LT(elapsed, 10.0);
}

// A line too wide for its list is cut at the list's edge: what shows is the
// line's start, exactly as a wider list shows it, with no ellipsis put in.
TEST(ListBoxLines, ATooWideLineIsCutAtTheEdgeNotShortened) {
    TestForm f;
    ListBox narrow(f.Box, "Narrow"), wide(f.Box, "Wide");
    narrow.move(0, 0, 60, 40);
    wide.move(0, 100, 280, 40);
    for (ListBox* list : {&narrow, &wide}) {
        list->setFontName("SimSun");
        list->setFontSize(9);
        list->setFontBold(true);
        list->setBackColor(0x80C0FF);
        list->setVisible(true);
    }
    for (const std::string& line : {std::string(37, '-') + " ", std::string("abcdefghijklmnopqrstuvwxyz")}) {
        SCOPED_TRACE(line);
        narrow.clear();
        wide.clear();
        narrow.addItem(line);
        wide.addItem(line);
        f.show();
        const QImage cut = narrow.widget()->grab().toImage();
        const QImage whole = wide.widget()->grab().toImage();
        ASSERT_GT(whole.width(), cut.width());
        EXPECT_EQ(cut, whole.copy(0, 0, cut.width(), cut.height()));
    }
}
