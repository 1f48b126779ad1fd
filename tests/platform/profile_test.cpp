// INI files on disk, read and written as the client's private profile calls
// expect: defaults for what is missing, names without regard to case, values
// trimmed and cut, writes that leave the rest of the file alone, GBK and CR LF.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/profile.h"

namespace {

using namespace std::string_literals;
namespace profile = platform::profile;

class Profile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
    }

    std::string bytes(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    QTemporaryDir dir;
};

TEST_F(Profile, Reads) {
    // "中文" and "短语" in GBK, a quoted value, blanks and odd spacing, LF and CR LF lines.
    put("a.ini",
        "; leading comment\r\n"
        "top=outside any section\r\n"
        "[Phrase1]\r\n"
        "num = 3 \r\n"
        "1=\xD6\xD0\xCE\xC4\r\n"
        "  Key Two\t=\t two words \t\n"
        "quoted=\"  kept  \"\r\n"
        "half='x\r\n"
        "empty=\r\n"
        "noequals\r\n"
        "[ \xB6\xCC\xD3\xEF ]\r\n"
        "num=9\r\n"
        "[Phrase1]\r\n"
        "late=second copy of the section\r\n"
        "[broken\r\n"
        "k=v");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"Phrase1", "num", "3"},
        {"phrase1", "NUM", "3"},                  // names match without regard to case
        {"Phrase1", "1", "中文"},                 // GBK on disk, UTF-8 here
        {"Phrase1", "key two", "two words"},      // blanks and tabs around names and values
        {"Phrase1", "quoted", "  kept  "},        // one pair of quotes goes, what is inside stays
        {"Phrase1", "half", "'x"},
        {"Phrase1", "empty", ""},
        {"Phrase1", "noequals", "dflt"},          // a line without "=" is no key
        {"Phrase1", "late", "dflt"},              // only the first section of a name counts
        {"Phrase1", "top", "dflt"},
        {"短语", "num", "9"},
        {"broken", "k", "v"},                     // a header without "]" still opens a section
        {"Phrase1", "missing", "dflt"},
        {"Missing", "num", "dflt"},
        {"; leading comment", "top", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile::getString(c.section, c.key, "dflt", path("a.ini")), c.expected)
            << c.section << " / " << c.key;

    EXPECT_EQ(profile::getString("s", "k", "dflt  ", path("none.ini")), "dflt");  // trailing blanks of the default go
    EXPECT_EQ(profile::getString("s", "k", "", path("none.ini")), "");
    EXPECT_EQ(profile::getString("s", "k", "dflt", dir.path().toStdString()), "dflt");  // a folder is no file
}

TEST_F(Profile, ReadsAtMostOneByteLessThanTheBuffer) {
    const std::string ascii(1500, 'x');
    std::string chinese;  // 600 characters, 1200 bytes in GBK
    for (int i = 0; i < 600; ++i) chinese += "\xD6\xD0";
    put("long.ini", "[s]\r\nascii=" + ascii + "\r\nchinese=" + chinese + "\r\n");

    EXPECT_EQ(profile::getString("s", "ascii", "", path("long.ini")), std::string(1023, 'x'));
    EXPECT_EQ(profile::getString("s", "ascii", "", path("long.ini"), 5), "xxxx");
    // 1023 bytes would split a character: 511 whole characters remain.
    const std::string cut = profile::getString("s", "chinese", "", path("long.ini"));
    EXPECT_EQ(platform::gbkLength(cut), 1022u);
    EXPECT_EQ(cut, platform::fromGbk(chinese.substr(0, 1022)));
    EXPECT_EQ(profile::getString("s", "missing", std::string(2000, 'd'), path("long.ini")), std::string(1023, 'd'));
}

TEST_F(Profile, WritesCreateFileSectionAndKey) {
    const std::string file = path("new.ini");
    ASSERT_TRUE(profile::writeString("juNum:1", "count( 0 )"s, "3"s, file));
    ASSERT_TRUE(profile::writeString("juNum:1", "count( 0 )( 0 )"s, "  顶  庄    10个"s, file));
    ASSERT_TRUE(profile::writeString("juNum:2", "count( 0 )"s, "0"s, file));
    ASSERT_TRUE(profile::writeString("JUNUM:1", "COUNT( 0 )"s, "2"s, file));  // same key, other case
    EXPECT_EQ(bytes("new.ini"),
              "[juNum:1]\r\n"
              "count( 0 )=2\r\n"
              "count( 0 )( 0 )=  " + platform::toGbk("顶  庄    10个") + "\r\n"
              "[juNum:2]\r\n"
              "count( 0 )=0\r\n");
    EXPECT_EQ(profile::getString("juNum:1", "count( 0 )( 0 )", "", file), "顶  庄    10个");
    EXPECT_EQ(profile::getString("juNum:2", "count( 0 )", "", file), "0");
}

TEST_F(Profile, WritesLeaveTheRestOfTheFileAlone) {
    // LF line ends on input; every line comes back with CR LF.
    put("keep.ini",
        "; settings\n"
        "\n"
        "[First]\n"
        "  Alpha = 1\n"
        "; about beta\n"
        "beta=2\n"
        "\n"
        "[Second]\n"
        "gamma=3");
    const std::string file = path("keep.ini");
    ASSERT_TRUE(profile::writeString("first", "ALPHA"s, "10"s, file));   // keeps the key's spelling
    ASSERT_TRUE(profile::writeString("First", "delta"s, "4"s, file));    // after the section's last line
    ASSERT_TRUE(profile::writeString("Third", "eps"s, "5"s, file));      // new section at the end
    EXPECT_EQ(bytes("keep.ini"),
              "; settings\r\n"
              "\r\n"
              "[First]\r\n"
              "  Alpha =10\r\n"
              "; about beta\r\n"
              "beta=2\r\n"
              "delta=4\r\n"
              "\r\n"
              "[Second]\r\n"
              "gamma=3\r\n"
              "[Third]\r\n"
              "eps=5\r\n");
}

TEST_F(Profile, DeletesKeysAndSections) {
    put("del.ini", "[A]\r\nx=1\r\ny=2\r\n; note\r\n\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n");
    const std::string file = path("del.ini");
    ASSERT_TRUE(profile::writeString("a", "X"s, std::nullopt, file));
    ASSERT_TRUE(profile::writeString("A", "missing"s, std::nullopt, file));
    ASSERT_TRUE(profile::writeString("b", std::nullopt, std::nullopt, file));
    ASSERT_TRUE(profile::writeString("Missing", std::nullopt, std::nullopt, file));
    EXPECT_EQ(bytes("del.ini"), "[A]\r\ny=2\r\n; note\r\n\r\n[C]\r\nw=4\r\n");
    EXPECT_EQ(profile::getString("A", "x", "gone", file), "gone");
    EXPECT_EQ(profile::getString("B", "z", "gone", file), "gone");

    // Deleting from a file that is not there does not create it.
    ASSERT_TRUE(profile::writeString("A", "x"s, std::nullopt, path("none.ini")));
    ASSERT_TRUE(profile::writeString("A", std::nullopt, std::nullopt, path("none.ini")));
    EXPECT_FALSE(std::filesystem::exists(path("none.ini")));
}

TEST_F(Profile, LineBreaksCannotAddLines) {
    const std::string file = path("inject.ini");
    ASSERT_TRUE(profile::writeString("S", "k"s, "first\r\n[Evil]\r\nx=1"s, file));
    EXPECT_EQ(bytes("inject.ini"), "[S]\r\nk=first\r\n");
    EXPECT_EQ(profile::getString("Evil", "x", "none", file), "none");
}

TEST_F(Profile, AFailedWriteReportsAndChangesNothing) {
    EXPECT_FALSE(profile::writeString("S", "k"s, "v"s, path("no/such/folder/x.ini")));
    EXPECT_FALSE(profile::writeString("S", "k"s, "v"s, dir.path().toStdString()));
    EXPECT_FALSE(profile::writeString("S", "k"s, "v"s, ""));

    // A write that cannot be finished (here its scratch file cannot be made)
    // leaves the existing file whole.
    put("keep.ini", "[S]\r\nk=old\r\n");
    std::filesystem::create_directory(path("keep.ini.writing" + std::to_string(::getpid())));
    EXPECT_FALSE(profile::writeString("S", "k"s, "new"s, path("keep.ini")));
    EXPECT_EQ(bytes("keep.ini"), "[S]\r\nk=old\r\n");
}

}  // namespace
