// The results file: each hand's board stored under its number and read back
// into the board; and the two boards' own events.
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QRect>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/score.h"
#include "display_fixture.h"
#include "model/waits.h"
#include "platform/gbk.h"

namespace {

class ResultsFileTest : public DisplayFixture {
protected:
    forms::ScoreForm& board() { return *forms::scoreForm; }
    forms::HeroForm& history() { return *forms::heroForm; }

    void fill(int list, const std::vector<std::string>& lines) {
        board().State(list).clear();
        for (const std::string& line : lines) board().State(list).addItem(line);
    }
    std::vector<std::string> lines(int list) {
        std::vector<std::string> out;
        for (int i = 0; i < board().State(list).listCount(); ++i) out.push_back(board().State(list).list(i));
        return out;
    }
    std::string fileText() {
        std::ifstream in(display::ResultsFilePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeFile(const std::string& utf8) {
        std::ofstream out(display::ResultsFilePath(), std::ios::binary);
        out << platform::toGbk(utf8);
    }
    static QPoint rowCentre(platform::ListBox& list, int row) {
        auto* widget = static_cast<QListWidget*>(list.widget());
        return widget->visualItemRect(widget->item(row)).center();
    }
    static void pressRow(platform::ListBox& list, int row) {
        auto* widget = static_cast<QListWidget*>(list.widget());
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(list, row));
    }
    static void doubleClickRow(platform::ListBox& list, int row) {
        auto* widget = static_cast<QListWidget*>(list.widget());
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(list, row));
    }
};

TEST_F(ResultsFileTest, SavedBoardHasOneSectionWithCountsAndLines) {
    for (int i = 0; i <= 7; ++i) board().State(i).clear();
    fill(0, {"   房间条数:  3", " ", "庄家    -5个"});
    display::SaveRoundResult(3);
    EXPECT_EQ(display::ResultsFilePath(), dir.path().toStdString() + "/info.vq");
    std::string expected = "[juNum:3]\r\ncount( 0 )=3\r\ncount( 0 )( 0 )=   房间条数:  3\r\ncount( 0 )( 1 )= \r\n"
                           "count( 0 )( 2 )=庄家    -5个\r\n";
    for (int i = 1; i <= 7; ++i) expected += "count( " + std::to_string(i) + " )=0\r\n";
    EXPECT_EQ(fileText(), platform::toGbk(expected));
}

TEST_F(ResultsFileTest, LoadedBoardTakesTheStoredLinesTrimmedAndItsColours) {
    fill(0, {"      顶  庄    10个", "      ", "最终分：-10000金条"});
    fill(4, {"最终分：-10000金条"});
    for (int i : {1, 2, 3, 5, 6, 7}) fill(i, {});
    display::SaveRoundResult(1);
    fill(0, {"x"});
    fill(4, {"a", "b", "c"});
    fill(5, {"kept"});
    board().ID(2).setForeColor(platform::vbGreen);
    display::LoadRoundResult(1);
    EXPECT_EQ(lines(0), (std::vector<std::string>{"顶  庄    10个", " ", "最终分：-10000金条"}));
    EXPECT_EQ(lines(4), std::vector<std::string>{"最终分：-10000金条"});
    EXPECT_TRUE(lines(5).empty());
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(board().ID(i).foreColor(), platform::vbRed);
}

TEST_F(ResultsFileTest, MissingHandsAndHandZero) {
    fill(0, {"a"});
    board().ID(1).setForeColor(platform::vbGreen);
    display::LoadRoundResult(0);
    EXPECT_EQ(board().ID(1).foreColor(), platform::vbGreen);
    display::LoadRoundResult(7);  // no file at all: only the colours
    EXPECT_EQ(board().ID(1).foreColor(), platform::vbRed);
    EXPECT_EQ(lines(0), std::vector<std::string>{"a"});

    // A section that stops after list 1: the later lists keep their lines.
    writeFile("[juNum:2]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=b\r\ncount( 1 )=2\r\ncount( 1 )( 0 )=c\r\n");
    fill(2, {"kept"});
    display::LoadRoundResult(2);
    EXPECT_EQ(lines(0), std::vector<std::string>{"b"});
    EXPECT_EQ(lines(1), (std::vector<std::string>{"c", " "}));
    EXPECT_EQ(lines(2), std::vector<std::string>{"kept"});
}

// A count is bounded by what the hand's section can hold (one key a line),
// so a tampered count cannot make a load read thousands of keys or fill the
// board with blank lines.
TEST_F(ResultsFileTest, CountFromTheFileIsBoundedByTheKeysOfItsSection) {
    writeFile("[juNum:4]\r\ncount( 0 )=2000000000\r\ncount( 1 )=-5\r\ncount( 2 )=x\r\n"
              "count( 0 )( 0 )=first\r\n[juNum:5]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=other hand\r\n");
    display::LoadRoundResult(4);
    EXPECT_EQ(lines(0), (std::vector<std::string>{"first", " ", " ", " "})) << "four keys in the section";
    EXPECT_EQ(board().State(1).listCount(), 0);
    EXPECT_EQ(board().State(2).listCount(), 0);
}

// The batched save writes what the key-by-key writes would have: the other
// hands kept, the new hand's counts and lines in order, a second save of the
// same hand overwriting in place.
TEST_F(ResultsFileTest, SavingAHandKeepsTheOtherHandsAndItsKeysInOrder) {
    writeFile("[juNum:1]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=hand one\r\n");
    for (int i = 0; i <= 7; ++i) fill(i, {});
    fill(0, {"a", "b"});
    fill(3, {"c"});
    display::SaveRoundResult(2);
    std::string expected = "[juNum:1]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=hand one\r\n[juNum:2]\r\n";
    for (int i = 0; i <= 7; ++i) {
        const std::vector<std::string> stored = i == 0 ? std::vector<std::string>{"a", "b"}
                                                : i == 3 ? std::vector<std::string>{"c"}
                                                         : std::vector<std::string>{};
        expected += "count( " + std::to_string(i) + " )=" + std::to_string(stored.size()) + "\r\n";
        for (std::size_t j = 0; j < stored.size(); ++j)
            expected += "count( " + std::to_string(i) + " )( " + std::to_string(j) + " )=" + stored[j] + "\r\n";
    }
    EXPECT_EQ(fileText(), expected);
    // Saved again with fewer lines: counts and lines overwritten in place.
    fill(0, {"z"});
    display::SaveRoundResult(2);
    display::LoadRoundResult(2);
    EXPECT_EQ(lines(0), (std::vector<std::string>{"z"}));
    EXPECT_EQ(lines(3), (std::vector<std::string>{"c"}));
    display::LoadRoundResult(1);
    EXPECT_EQ(lines(0), (std::vector<std::string>{"hand one"}));
}

TEST_F(ResultsFileTest, ScoreSheetBoardReadsBackFromTheFile) {
    for (int s = 0; s <= 3; ++s)
        for (int n = 0; n <= 50; ++n) ds().roundItems(s)(n) = 0;
    ds().roundItems(1)(14) = 1;
    ds().roundItems(1)(6) = 1;
    ds().roundItems(2)(3) = 1;
    ds().roundItems(2)(23) = 0x10;
    ds().roundItems(2)(24) = 0x27;
    session::state.juNum = 1;
    display::ShowScoreSheet();
    std::vector<std::vector<std::string>> saved;
    for (int i = 0; i <= 7; ++i) saved.push_back(lines(i));
    for (int i = 0; i <= 7; ++i) fill(i, {"other"});
    display::LoadRoundResult(1);
    for (int i = 0; i <= 7; ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> expected;
        for (std::string line : saved[i]) {
            const auto from = line.find_first_not_of(' ');
            const auto to = line.find_last_not_of(' ');
            expected.push_back(from == std::string::npos ? " " : line.substr(from, to - from + 1));
        }
        EXPECT_EQ(lines(i), expected);
    }
}

class BoardsTest : public ResultsFileTest {};

TEST_F(BoardsTest, BoardsAreBorderlessOpaqueCentredAndCloseHides) {
    form().move(1500, 750, 15600, 11940);
    forms::scoreForm.reset();
    forms::heroForm.reset();
    EXPECT_TRUE(board().borderless());
    EXPECT_EQ(board().alpha(), 255);
    EXPECT_EQ(board().caption(), "战绩板");
    EXPECT_FLOAT_EQ(board().left(), 1500 + (15600 - board().width()) / 2);
    EXPECT_FLOAT_EQ(board().top(), 750 + (11940 - board().height()) / 2);
    EXPECT_EQ(history().caption(), "英雄榜");
    EXPECT_FLOAT_EQ(history().left(), 1500 + (15600 - history().width()) / 2);
    EXPECT_EQ(history().alpha(), 255);

    board().show();
    fill(0, {"line"});
    board().Image1(0).onClick();
    EXPECT_FALSE(board().visible());
    board().show();
    EXPECT_EQ(lines(0), std::vector<std::string>{"line"});
    history().show();
    history().Image1(0).onClick();
    EXPECT_FALSE(history().visible());
}

TEST_F(BoardsTest, HistoryRowsStayInStepAndADoubleClickShowsThatHand) {
    // Hand 2 is drawn: the settlement and the score sheet each add its row.
    for (int hand : {1, 2, 2, 3}) {
        history().Num.addItem(display::HistoryHandRow(static_cast<int16_t>(hand)));
        for (int s = 0; s <= 3; ++s) history().Grade(s).addItem(display::HistoryAmountRow(hand * 100, "金币"));
        for (int i = 0; i <= 7; ++i) fill(i, {"hand " + std::to_string(hand) + " list " + std::to_string(i)});
        display::SaveRoundResult(static_cast<int16_t>(hand));
    }
    history().show();

    // A press on a row selects it in every list.
    pressRow(history().Grade(2), 1);
    for (int s : {0, 1, 3}) EXPECT_EQ(history().Grade(s).listIndex(), 1);
    EXPECT_EQ(history().Num.listIndex(), 1);
    pressRow(history().Num, 0);
    for (int s = 0; s <= 3; ++s) EXPECT_EQ(history().Grade(s).listIndex(), 0);

    // A double-click on a row shows the board of that row's hand, also for
    // the rows after the drawn hand's second one.
    const struct {
        int list;  // -1 the hand numbers, else a seat's amounts
        int row;
        int hand;
    } cases[] = {{-1, 0, 1}, {-1, 1, 2}, {2, 2, 2}, {1, 3, 3}, {-1, 3, 3}, {0, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + " row " + std::to_string(c.row));
        board().hide();
        fill(3, {"other"});
        doubleClickRow(c.list < 0 ? history().Num : history().Grade(c.list), c.row);
        EXPECT_TRUE(board().visible());
        EXPECT_EQ(lines(3), std::vector<std::string>{"hand " + std::to_string(c.hand) + " list 3"});
    }
}

// Each board's name labels show every character of a 16-character name
// (16 letters, or 8 Chinese characters, the 16 bytes of a login name): each
// character added changes what the label shows.
TEST_F(BoardsTest, NameLabelsHoldASixteenCharacterName) {
    board().show();
    history().show();
    const std::vector<std::string> names = {"player1234567890", "MahjongMaster_16", "东方不败西门吹雪"};
    for (int b = 0; b <= 1; ++b) {
        for (int s = 0; s <= 3; ++s) {
            platform::Label& label = b == 0 ? board().ID(s) : history().ID(s);
            for (const std::string& name : names) {
                SCOPED_TRACE((b == 0 ? "score board seat " : "history board seat ") + std::to_string(s) + " " + name);
                std::string shown;
                label.setCaption(shown);
                QImage before = label.widget()->grab().toImage();
                for (const std::string& ch : platform::utf8Characters(name)) {
                    shown += ch;
                    label.setCaption(shown);
                    const QImage after = label.widget()->grab().toImage();
                    EXPECT_NE(after, before) << "the name is cut before " << shown;
                    before = after;
                }
            }
        }
    }
}

TEST_F(BoardsTest, EachBoardHasOneCloseButtonAndAClickOnItHides) {
    const struct {
        const char* name;
        platform::Form& form;
        platform::ControlArray<platform::Image>& close;
        QRect background;
    } boards[] = {{"score board", board(), board().Image1, QRect(0, 0, 640, 480)},
                  {"history board", history(), history().Image1, QRect(0, 0, 655, 454)}};
    for (const auto& b : boards) {
        SCOPED_TRACE(b.name);
        b.form.show();
        int shown = 0;
        platform::Image* button = nullptr;
        for (int i = 0; i <= 1; ++i) {
            if (!b.close(i).visible()) continue;
            ++shown;
            button = &b.close(i);
        }
        ASSERT_EQ(shown, 1);
        const QRect place = button->widget()->geometry();
        EXPECT_TRUE(b.background.contains(place)) << "inside the board";
        QTest::mouseClick(button->widget(), Qt::LeftButton, Qt::NoModifier, button->widget()->rect().center());
        EXPECT_FALSE(b.form.visible());
    }
}

TEST_F(BoardsTest, DoubleClickWithoutARowShowsTheBoardAsItWas) {
    fill(0, {"as it was"});
    history().Num.onDblClick();
    EXPECT_TRUE(board().visible());
    EXPECT_EQ(lines(0), std::vector<std::string>{"as it was"});
}

}  // namespace
