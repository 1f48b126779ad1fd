// The INI class over real files: missing things read empty, values lose the
// spaces at their ends, writes and deletes keep the rest of the file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>

#include "model/ini_file.h"
#include "platform/gbk.h"

namespace {

using model::classIniFile;

class IniFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ini.INIFileName = folder() + "/info.vq";
    }
    std::string folder() const { return dir.path().toStdString(); }
    std::string bytes() const {
        std::ifstream in(ini.INIFileName, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    QTemporaryDir dir;
    classIniFile ini;
};

TEST_F(IniFile, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(ini.GetIniKey("Phrase1", "num"), "");
    ini.WriteIniKey("Phrase1", "num", "2");
    EXPECT_EQ(ini.GetIniKey("Phrase2", "num"), "");
    EXPECT_EQ(ini.GetIniKey("Phrase1", "1"), "");
    EXPECT_EQ(ini.GetIniKey("phrase1", "NUM"), "2");
}

TEST_F(IniFile, ValuesComeBackTrimmedAndCut) {
    ini.WriteIniKey("juNum:3", "count( 0 )( 0 )", "      顶  庄    10个  ");
    ini.WriteIniKey("juNum:3", "count( 0 )( 1 )", "        ");
    ini.WriteIniKey("juNum:3", "long", std::string(1100, 'x'));
    EXPECT_EQ(ini.GetIniKey("juNum:3", "count( 0 )( 0 )"), "顶  庄    10个");
    EXPECT_EQ(ini.GetIniKey("juNum:3", "count( 0 )( 1 )"), "");
    EXPECT_EQ(ini.GetIniKey("juNum:3", "long"), std::string(1023, 'x'));
    // Written as given (GBK), trimmed only when read.
    EXPECT_NE(bytes().find("count( 0 )( 0 )=      " + platform::toGbk("顶  庄    10个  ") + "\r\n"), std::string::npos);
}

TEST_F(IniFile, ReadsLikeTheClientsBuffer) {
    // Quotes leave spaces inside the value: the leading ones are trimmed off
    // the buffer, the trailing ones sit before the read's NUL and stay.
    // A NUL inside a value is removed.
    using namespace std::string_literals;
    std::ofstream(ini.INIFileName, std::ios::binary) << "[S]\r\nq=\"  a b  \"\r\nnul=x\0y\r\n"s;
    EXPECT_EQ(ini.GetIniKey("S", "q"), "a b  ");
    EXPECT_EQ(ini.GetIniKey("S", "nul"), "xy");
}

TEST_F(IniFile, NewSectionKeepsTheOthersAndDeletesRemoveOnlyTheirOwn) {
    ini.WriteIniKey("juNum:1", "count( 0 )", "1");
    ini.WriteIniKey("juNum:1", "count( 0 )( 0 )", "a");
    ini.WriteIniKey("juNum:2", "count( 0 )", "1");
    ini.WriteIniKey("juNum:2", "count( 0 )( 0 )", "b");
    ini.DelIniKey("juNum:1", "count( 0 )( 0 )");
    EXPECT_EQ(bytes(), "[juNum:1]\r\ncount( 0 )=1\r\n[juNum:2]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=b\r\n");
    ini.DelIniSec("juNum:1");
    EXPECT_EQ(bytes(), "[juNum:2]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=b\r\n");
    EXPECT_EQ(ini.GetIniKey("juNum:1", "count( 0 )"), "");
    EXPECT_EQ(ini.GetIniKey("juNum:2", "count( 0 )( 0 )"), "b");
}

TEST(IniFilePath, JoinsWithExactlyOneSeparator) {
    classIniFile ini;
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        {{"/opt/game\\\\", "\\chat.ini"}, "/opt/game/chat.ini"},
        {{"/opt/game//", "//chat.ini"}, "/opt/game/chat.ini"},
        {{"/opt/game", "chat.ini"}, "/opt/game/chat.ini"},
    };
    for (const auto& [args, expected] : cases) {
        ini.SetIniPath(args.first, args.second);
        EXPECT_EQ(ini.INIFileName, expected);
    }
}

}  // namespace
