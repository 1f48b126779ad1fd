// GBK conversion: bad bytes become "?" and never crash or read too far,
// Chinese texts come back unchanged, lengths go by GBK bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gbk.h"

namespace {

using namespace std::string_literals;

struct DecodeCase {
    const char* name;
    std::string gbk;
    std::string utf8;
};

TEST(Gbk, DecodesBadBytesAsQuestionMarks) {
    const std::vector<DecodeCase> cases = {
        {"chinese", "\xD6\xD0\xCE\xC4"s, "中文"},
        {"lone lead byte at the end", "ab\xD6"s, "ab?"},
        {"lead byte before a byte that cannot follow it", "\x81\x20x"s, "? x"},
        {"lead byte before NUL", "\xD6\x00z"s, "?\0z"s},
        {"0x80 is the euro sign of the code page", "\x80"s, "€"},
        {"0xFF is no character", "a\xFF" "b"s, "a?b"},
        {"embedded NUL", "a\0b"s, "a\0b"s},
        {"empty", ""s, ""s},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(platform::fromGbk(c.gbk), c.utf8) << c.name;
}

TEST(Gbk, DecodingStopsAtTheGivenSize) {
    // The byte after the size would complete the character; it must not be read.
    const char bytes[] = "\xD6\xD0";
    EXPECT_EQ(platform::fromGbk(bytes, 1), "?");
    EXPECT_EQ(platform::fromGbk(bytes, 0), "");
    // A long text goes through more than one conversion round.
    std::string many;
    for (int i = 0; i < 500; ++i) many += "\xD6\xD0";
    many += "\xD6";
    std::string expected;
    for (int i = 0; i < 500; ++i) expected += "中";
    EXPECT_EQ(platform::fromGbk(many), expected + "?");
}

TEST(Gbk, ChineseTextsRoundTrip) {
    const std::vector<std::string> texts = {
        "我的座位号为:8", "有玩家退出，游戏结束！", "Dorvana麻将游戏已经运行！", "顶  庄    10个",
        "拉庄 蹲庄 金币", "·—“”、。《》", "juNum:3 count( 2 )( 5 )",
    };
    for (const std::string& text : texts) {
        const std::string gbk = platform::toGbk(text);
        EXPECT_EQ(platform::fromGbk(gbk), text);
        EXPECT_EQ(gbk.size(), platform::gbkLength(text)) << text;
    }
    EXPECT_EQ(platform::toGbk("中文"), "\xD6\xD0\xCE\xC4");
}

TEST(Gbk, UnencodableAndMalformedUtf8BecomeQuestionMarks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a😀b", "a?b"},             // a character GBK lacks: one "?"
        {"กข", "??"},                // Thai letters
        {"\xE4" "A中"s, "?A\xD6\xD0"s},  // a cut-off lead byte does not swallow what follows
        {"x\xE4\xB8"s, "x??"},       // cut off at the end
        {"\xF8\x80\x80"s, "???"},    // no lead byte at all
        {"a\0b"s, "a\0b"s},
    };
    for (const auto& [utf8, gbk] : cases) EXPECT_EQ(platform::toGbk(utf8), gbk) << utf8;
}

TEST(Gbk, LengthsAndSingleByteCharacters) {
    const std::vector<std::pair<std::string, std::size_t>> lengths = {
        {"", 0}, {"abc", 3}, {"中文", 4}, {"a中b", 4}, {"：", 2}, {"€", 1}, {"😀", 1},
    };
    for (const auto& [text, length] : lengths) EXPECT_EQ(platform::gbkLength(text), length) << text;

    for (const char* c : {"a", " ", "9", "€", "😀"}) EXPECT_TRUE(platform::isSingleByteCharacter(c)) << c;
    for (const char* c : {"中", "，", "：", "·"}) EXPECT_FALSE(platform::isSingleByteCharacter(c)) << c;
}

TEST(Gbk, CharactersOfUtf8Texts) {
    EXPECT_EQ(platform::utf8Characters("a中😀"), (std::vector<std::string>{"a", "中", "😀"}));
    // Every malformed byte stands alone, whatever bytes follow it.
    EXPECT_EQ(platform::characterCount("\xF8\x80\x80"s), 3u);
    EXPECT_EQ(platform::characterCount("\xE4" "A"s), 2u);
    EXPECT_EQ(platform::characterCount("\xE4\xB8"s), 2u);
    EXPECT_EQ(platform::leftCharacters("有玩家退出", 2), "有玩");
    EXPECT_EQ(platform::leftCharacters("ab", 5), "ab");
}

}  // namespace
