// INI files on disk, read and written as the client's private profile calls
// expect: defaults for what is missing, names without regard to case, values
// trimmed and cut, writes that leave the rest of the file alone, GBK and CR LF.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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

// Inside a batch the file is read once and written once: a change on disk
// after the first read is not seen (and is replaced when the batch ends),
// reads see the batch's own writes, and nothing reaches the disk before the
// outermost batch ends.
TEST_F(Profile, ABatchReadsTheFileOnceAndWritesItOnce) {
    put("b.ini", "[A]\r\nk=1\r\n");
    const std::string file = path("b.ini");
    {
        const profile::Batch outer;
        EXPECT_EQ(profile::getString("A", "k", "", file), "1");
        put("b.ini", "[A]\r\nk=changed on disk\r\n");
        EXPECT_EQ(profile::getString("a", "K", "", file), "1");
        ASSERT_TRUE(profile::writeString("A", "n"s, "5"s, file));
        EXPECT_EQ(profile::getString("A", "n", "", file), "5");
        {
            const profile::Batch inner;
            ASSERT_TRUE(profile::writeString("B", "x"s, "1"s, file));
        }
        EXPECT_EQ(bytes("b.ini"), "[A]\r\nk=changed on disk\r\n") << "not yet written";
        EXPECT_EQ(profile::keyCount("a", file), 2u);
    }
    EXPECT_EQ(bytes("b.ini"), "[A]\r\nk=1\r\nn=5\r\n[B]\r\nx=1\r\n");
    // A batch that only reads leaves the file alone.
    put("b.ini", "[A]\r\nk=2\r\n");
    {
        const profile::Batch readOnly;
        EXPECT_EQ(profile::getString("A", "k", "", file), "2");
        put("b.ini", "[A]\r\nk=3\r\n");
    }
    EXPECT_EQ(bytes("b.ini"), "[A]\r\nk=3\r\n");
}

// The same calls give the same file and the same reads inside a batch as
// one by one, where each goes to the disk: many keys in few sections (so
// large sections are searched through their index while keys come and go),
// names in changing case, comments and blank lines, sections deleted and
// made again.
TEST_F(Profile, ABatchGivesWhatTheSameCallsGiveOneByOne) {
    const std::string start = "; head\r\n[S0]\r\nk1=a\r\n\r\n[S1]\r\n; note\r\nK2 = b\r\n\r\n\r\n[S0]\r\nk1=dup\r\n";
    put("single.ini", start);
    put("batch.ini", start);
    std::mt19937 gen(23);
    struct Step {
        int kind;  // 0 write, 1 delete key, 2 delete section, 3 read
        std::string section, key, value;
    };
    std::vector<Step> steps;
    for (int n = 0; n < 3000; ++n) {
        const unsigned r = gen() % 100;
        Step s;
        s.kind = r < 60 ? 0 : r < 80 ? 1 : r < 81 ? 2 : 3;
        s.section = std::string(gen() % 2 ? "S" : "s") + std::to_string(gen() % 4);
        s.key = std::string(gen() % 2 ? "k" : "K") + std::to_string(gen() % 80);
        s.value = "v" + std::to_string(n);
        steps.push_back(s);
    }
    const auto run = [&](const std::string& file, std::vector<std::string>& reads) {
        for (const Step& s : steps) {
            if (s.kind == 0) profile::writeString(s.section, s.key, s.value, file);
            if (s.kind == 1) profile::writeString(s.section, s.key, std::nullopt, file);
            if (s.kind == 2) profile::writeString(s.section, std::nullopt, std::nullopt, file);
            if (s.kind == 3) reads.push_back(profile::getString(s.section, s.key, "-", file));
        }
    };
    std::vector<std::string> singleReads, batchReads;
    run(path("single.ini"), singleReads);
    {
        const profile::Batch batch;
        run(path("batch.ini"), batchReads);
    }
    EXPECT_EQ(batchReads, singleReads);
    EXPECT_EQ(bytes("batch.ini"), bytes("single.ini"));
    EXPECT_GT(bytes("single.ini").size(), start.size());
}

// A file beyond the size an INI file may have is read up to that size (whole
// lines), the rest ignored; it is never written, which would cut off the
// rest.
TEST_F(Profile, AFileBeyondFourMegabytesIsReadInPartAndNeverWritten) {
    std::string big = "[A]\r\nk=first\r\n[Filler]\r\n";
    while (big.size() < profile::mostBytes - 10) big += "x=0123456789012345678901234567890123456789\r\n";
    big += "[Z]\r\nz=beyond the limit\r\n";
    put("big.ini", big);
    const std::string file = path("big.ini");
    EXPECT_EQ(profile::getString("A", "k", "", file), "first");
    EXPECT_EQ(profile::getString("Z", "z", "none", file), "none");
    EXPECT_FALSE(profile::writeString("A", "k"s, "second"s, file));
    {
        const profile::Batch batch;
        profile::writeString("A", "n"s, "new"s, file);
        EXPECT_EQ(profile::getString("A", "n", "", file), "new");
    }
    EXPECT_EQ(bytes("big.ini"), big);
}

TEST_F(Profile, KeyCountCountsTheFirstSectionsKeyLines) {
    put("c.ini", "[A]\r\n; note\r\nx=1\r\n\r\nnoequals\r\ny=\r\n[B]\r\n[a]\r\nz=3\r\n");
    EXPECT_EQ(profile::keyCount("a", path("c.ini")), 2u);
    EXPECT_EQ(profile::keyCount("B", path("c.ini")), 0u);
    EXPECT_EQ(profile::keyCount("C", path("c.ini")), 0u);
    EXPECT_EQ(profile::keyCount("A", path("missing.ini")), 0u);
}

}  // namespace

// What a write killed halfway leaves beside its file goes; the scratch file
// of a write of this process, and everything that only looks like one, stays.
TEST_F(Profile, LeftScratchFilesOfOtherProcessesAreRemoved) {
    const std::string own = std::to_string(::getpid());
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"info.vq.writing4242", true},       // a save killed halfway
        {"info.vq.writing1", true},          // a live process id, but no copy of ours writes here
        {"chat.ini.writing77", true},        // any file written through the profile
        {"info.vq.writing" + own, false},    // this process's own write
        {"info.vq", false},
        {"info.vq.writing", false},          // no process id
        {"info.vq.writing12a", false},
        {"info.vq.writing-12", false},
        {".writing12", false},               // no file's name before the mark
        {"info.vq.writing12.bak", false},
        {"info.vq.writing123456789012", false},  // longer than any process id
    };
    for (const auto& c : cases) put(c.name, "[S]\r\nk=v\r\n");
    std::filesystem::create_directory(path("photo.writing55"));  // not a file: stays
    std::filesystem::create_symlink(path("info.vq"), path("link.writing56"));

    EXPECT_EQ(profile::removeLeftScratchFiles(dir.path().toStdString()), 3u);
    for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(path(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(path("photo.writing55")));
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.writing56")));
    EXPECT_EQ(profile::removeLeftScratchFiles(path("no/such/folder")), 0u);
}
