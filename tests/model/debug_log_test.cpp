// The debug log's exact bytes: the banner once per run in both files, entries
// with the time in parentheses and an empty line, CR LF, GBK.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/debug_log.h"
#include "model/state.h"
#include "platform/application.h"
#include "platform/date_time.h"
#include "platform/failure.h"
#include "platform/gbk.h"
#include "resources/forms/main_form.h"

namespace {

class DebugLog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        model::state.reset();
        platform::setAppPath(dir.path().toStdString());
        platform::setNow(platform::DateTime{2008, 3, 5, 9, 7, 3});
        forms::mainForm->setCaption("korvet");
        model::state.table.custom(0).seatMask = 4;
    }
    void TearDown() override {
        platform::setNow(std::nullopt);
        model::state.reset();
        forms::mainForm.reset();
    }

    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    std::string bytes(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    QTemporaryDir dir;
};

const std::string banner = "\r\n\r\n\r\n\r\n" + std::string(32, '<') + "2008-3-5 9:07:03" + std::string(40, '>') +
                           "\r\n" + platform::toGbk("我的座位号为:") + "4\r\n\r\n\r\n\r\n\r\n";

TEST_F(DebugLog, FirstEntryWritesTheBannerIntoBothFiles) {
    model::WriteLog("MJPOINT=12 MJFIRST=9", 0);
    EXPECT_EQ(bytes("korvetlog.txt"), banner + "MJPOINT=12 MJFIRST=9    (2008-3-5 9:07:03)\r\n\r\n");
    EXPECT_EQ(bytes("korvetlog2.txt"), banner);
    EXPECT_EQ(model::state.log.logBanner, -1);

    // No second banner; the second file gets its entry; Chinese goes out in GBK.
    platform::setNow(platform::DateTime{2008, 12, 25, 23, 59, 59});
    model::WriteLog("补花结束", 1);
    EXPECT_EQ(bytes("korvetlog2.txt"), banner + platform::toGbk("补花结束") + "    (2008-12-25 23:59:59)\r\n\r\n");
    EXPECT_EQ(bytes("korvetlog.txt"), banner + "MJPOINT=12 MJFIRST=9    (2008-3-5 9:07:03)\r\n\r\n");
}

TEST_F(DebugLog, BannerComesWithTheFirstEntryWhicheverFileItChooses) {
    model::WriteLog("", 1);
    EXPECT_EQ(bytes("korvetlog.txt"), banner);
    EXPECT_EQ(bytes("korvetlog2.txt"), banner + "    (2008-3-5 9:07:03)\r\n\r\n");
}

TEST_F(DebugLog, AppendsToWhatIsThereAndRecreatesADeletedFileWithoutBanner) {
    std::ofstream(path("korvetlog.txt"), std::ios::binary) << "old\r\n";
    model::WriteLog("a", 0);
    EXPECT_EQ(bytes("korvetlog.txt"), "old\r\n" + banner + "a    (2008-3-5 9:07:03)\r\n\r\n");

    std::filesystem::remove(path("korvetlog.txt"));
    std::filesystem::remove(path("korvetlog2.txt"));
    model::WriteLog("b", 0);
    EXPECT_EQ(bytes("korvetlog.txt"), "b    (2008-3-5 9:07:03)\r\n\r\n");
    EXPECT_TRUE(std::filesystem::exists(path("korvetlog2.txt")));
    EXPECT_EQ(bytes("korvetlog2.txt"), "");
}

TEST_F(DebugLog, NamedAfterTheCaptionAtTheTimeOfTheCall) {
    forms::mainForm->setCaption("robot7");
    model::state.table.custom(0).seatMask = 1;
    model::WriteLog("x", 0);
    EXPECT_TRUE(std::filesystem::exists(path("robot7log.txt")));
    EXPECT_TRUE(std::filesystem::exists(path("robot7log2.txt")));
    EXPECT_NE(bytes("robot7log.txt").find(platform::toGbk("我的座位号为:") + "1\r\n"), std::string::npos);
    EXPECT_EQ(model::LogFileName(1), path("robot7log2.txt"));
}

TEST_F(DebugLog, AFileThatCannotBeWrittenGoesToTheCaller) {
    platform::setAppPath(path("missing-folder"));
    try {
        model::WriteLog("x", 0);
        FAIL() << "no failure";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.kind(), platform::FailureKind::File);
    }
    EXPECT_EQ(model::state.log.logBanner, 0);
}

TEST(DateTimeText, DefaultFormOfADateWithTime) {
    EXPECT_EQ(platform::dateTimeText({2008, 3, 5, 9, 7, 3}), "2008-3-5 9:07:03");
    EXPECT_EQ(platform::dateTimeText({2024, 11, 30, 0, 0, 1}), "2024-11-30 0:00:01");
    EXPECT_EQ(platform::dateTimeText({2024, 11, 30, 0, 0, 0}), "2024-11-30");  // midnight: the date alone
}

}  // namespace
