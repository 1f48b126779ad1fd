#include "model/waits.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <vector>

#include "platform/clock.h"
#include "platform/forms.h"

namespace {

class ListForm : public platform::Form {
public:
    ListForm() : Form("ListForm"), List(*this, "List") {}
    platform::ListBox List;
};

std::vector<std::string> wrap(const std::string& text, int16_t width) {
    ListForm f;
    model::AddWrappedLines(f.List, text, width);
    std::vector<std::string> lines;
    for (int i = 0; i < f.List.listCount(); ++i) lines.push_back(f.List.list(i));
    return lines;
}

}  // namespace

TEST(AddWrappedLines, CutsByDisplayColumns) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        int16_t width;
        Lines expected;
    };
    const Case cases[] = {
        {"ABCDEFGHIJ", 4, {"ABCDE", " FGH", " IJ"}},
        {"ABCD", 4, {"ABCD"}},
        {"ABCDE", 4, {"ABCDE"}},
        {std::string("\0ABC", 4), 4, {}},
        {std::string("AB\0CD", 5), 4, {"AB"}},
        {"", 4, {}},
        {"中文字", 4, {"中文字"}},           // three double-byte characters: one line of 6 columns
        {"一二三四五六七八", 4, {"一二三", " 四", " 五六", " 七八"}},
        {"A", 46, {"A"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.expected) << c.text;
}

TEST(AddWrappedLines, EveryCharacterShowsExactlyOnce) {
    const std::string text = "玩家A说：今天的牌真不错，我们再来一局吧！Let's play again tonight.";
    for (int16_t width : {1, 2, 3, 7, 46}) {
        std::string joined;
        std::vector<std::string> lines = wrap(text, width);
        for (size_t i = 0; i < lines.size(); ++i) joined += i == 0 ? lines[i] : lines[i].substr(1);
        EXPECT_EQ(joined, text) << width;
    }
}

TEST(TextHelpers, SingleByteTestAndPadding) {
    EXPECT_EQ(model::IsSingleByteChar("A"), -1);
    EXPECT_EQ(model::IsSingleByteChar("中"), 0);
    EXPECT_EQ(model::IsSingleByteChar("，"), 0);  // full-width comma: two bytes in GBK
    EXPECT_EQ(model::IsSingleByteChar(std::string("\0x", 2)), -1);
    EXPECT_EQ(model::IsSingleByteChar("A中"), -1);  // only the first character counts
    EXPECT_THROW(model::IsSingleByteChar(""), platform::Failure);

    EXPECT_EQ(model::PadLeft("12", 9), "       12");
    EXPECT_EQ(model::PadLeft("1234567890", 9), "1234567890");
    EXPECT_EQ(model::PadLeft("-5", 2), "-5");
    EXPECT_EQ(model::PadLeft("输赢", 4), "  输赢");  // characters, not bytes
}

TEST(Waits, SleepBlocksEventsWhileWaitLetsThemIn) {
    platform::setTimeScale(1);
    int fired = 0;
    QTimer::singleShot(0, [&] { ++fired; });
    const double start = platform::clockSeconds();
    model::SleepSeconds(0.05f);
    EXPECT_GE(platform::clockSeconds() - start, 0.049);
    EXPECT_EQ(fired, 0);  // nothing ran during the sleep

    model::WaitSeconds(0);  // returns after a tick, having handled what was pending
    EXPECT_EQ(fired, 1);

    QTimer::singleShot(20, [&] { ++fired; });
    const double waitStart = platform::clockSeconds();
    model::WaitSeconds(0.1f);
    EXPECT_GT(platform::clockSeconds() - waitStart, 0.1);
    EXPECT_EQ(fired, 2);
}
