// The album folder, snapshots of a seat's last frame, Is_File_Exist and the
// music plug-in launcher's three paths, driven by clicks on the pane icons.
#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <fstream>
#include <iterator>

#include "platform/date_time.h"
#include "platform/hall_link.h"
#include "platform/sound_device.h"
#include "model/sound.h"
#include "tests/support/wave_file.h"
#include "tests/video/pane_fixture.h"
#include "video/album.h"

namespace {

using namespace panetest;
namespace fs = std::filesystem;

// Catches what the desktop would open.
class OpenCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url.isLocalFile() ? url.toLocalFile().toStdString() : url.toString().toStdString()); }
};

platform::Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return platform::Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> photos(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Album : public PaneFixture {
protected:
    void SetUp() override {
        PaneFixture::SetUp();
        startWithPanesOpen(false);
        for (int i = 0; i <= 1; ++i) form().Sysmsg(i).clear();
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        QDesktopServices::setUrlHandler("http", &catcher, "open");
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("http");
        platform::setNow(std::nullopt);
        platform::setSoundDeviceFactory({});
        PaneFixture::TearDown();
    }
    std::string album() const { return programFolder() + "/photo"; }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (int i = 0; i <= 1; ++i)
            out.push_back(form().Sysmsg(i).listCount() ? form().Sysmsg(i).list(0) : "");
        return out;
    }
    OpenCatcher catcher;
};

TEST_F(Album, TheAlbumIconCreatesTheFolderWhenNeededAndOpensIt) {
    ASSERT_FALSE(fs::exists(album()));
    click(form().ImCmd(0));
    EXPECT_TRUE(fs::is_directory(album()));
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(fs::path(catcher.opened[0]), fs::path(album()));
    // A file named photo counts as the folder: nothing is made.
    fs::remove(album());
    std::ofstream(album()) << "x";
    click(form().ImCmd(0));
    EXPECT_TRUE(fs::is_regular_file(album()));
}

TEST_F(Album, SnapshotsKeepTheKeptFrameExactlyAndNeverReplaceAnEarlierPhoto) {
    // The bytes as kept, whatever they are: a camera frame, and bytes that
    // are no picture at all.
    video::state.seatFrame(0) = TestFrame(Qt::blue);
    video::state.seatFrame(1) = {0x42, 0x4D, 0x00, 0xFF, 0x10};
    video::state.seatFrame(2) = TestFrame(Qt::red, 320, 240);
    video::state.seatFrame(3) = {0x00};
    struct Shot {
        platform::DateTime at;
        int icon;
        int16_t seat;
        const char* file;
    } shots[] = {
        {{2012, 3, 3, 14, 5, 9}, 2, 0, "2012331459.bmp"},
        {{2012, 3, 3, 14, 5, 9}, 6, 1, "2012331459-2.bmp"},  // the same second, another seat
        {{2012, 3, 3, 14, 5, 9}, 6, 1, "2012331459-3.bmp"},  // and the same seat again
        {{2011, 1, 11, 1, 2, 3}, 10, 2, "2011111123.bmp"},
        {{2011, 11, 1, 1, 2, 3}, 14, 3, "2011111123-2.bmp"},  // digits that run together
        {{2026, 12, 31, 23, 59, 0}, 14, 3, "2026123123590.bmp"},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        platform::setNow(shot.at);
        ASSERT_TRUE(form().ImCmd(shot.icon).widget()->isVisible());
        click(form().ImCmd(shot.icon));
        const std::string path = album() + "/" + shot.file;
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(readFile(path), video::state.seatFrame(shot.seat));
        EXPECT_EQ(form().Sysmsg(0).list(0), video::photoSavedNotice);
    }
    EXPECT_EQ(photos(album()).size(), std::size(shots));
    EXPECT_EQ(video::SnapshotName({2012, 3, 3, 14, 5, 9}), "2012331459");
}

TEST_F(Album, ASeatWithoutAFrameSavesNothingAndSaysSo) {
    platform::setNow(platform::DateTime{2012, 3, 3, 14, 5, 9});
    click(form().ImCmd(10));
    EXPECT_TRUE(fs::is_directory(album()));
    EXPECT_TRUE(photos(album()).empty());
    EXPECT_EQ(lines(), (std::vector<std::string>{video::noFrameNotice, ""}));
}

TEST_F(Album, ASnapshotThatCannotBeWrittenIsNotAnnouncedAsSaved) {
    video::state.seatFrame(3) = {1, 2, 3};
    std::ofstream(album()) << "a file where the album folder belongs";
    click(form().ImCmd(14));
    EXPECT_EQ(lines(), (std::vector<std::string>{video::photoFailedNotice, ""}));
}

TEST_F(Album, TheNoticeTakesTheFreeLineOrMovesTheLowerLineUp) {
    video::state.seatFrame(1) = {1, 2, 3};
    struct Case {
        std::vector<std::string> before, after;
    } cases[] = {
        {{"", ""}, {video::photoSavedNotice, ""}},
        {{"upper", ""}, {"upper", video::photoSavedNotice}},
        {{"upper", "lower"}, {"lower", video::photoSavedNotice}},
        {{"", "lower"}, {"lower", video::photoSavedNotice}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i <= 1; ++i) {
            form().Sysmsg(i).clear();
            if (!c.before[i].empty()) form().Sysmsg(i).addItem(c.before[i]);
        }
        click(form().ImCmd(6));
        EXPECT_EQ(lines(), c.after) << c.before[0] << "|" << c.before[1];
    }
}

TEST_F(Album, IsFileExistMatchesTheNameOnDiskExactlyLetterCaseIncluded) {
    const std::string folder = dir.path().toStdString() + "/files";
    fs::create_directories(folder + "/folder.exe");
    std::ofstream(folder + "/music.exe") << "x";
    std::ofstream(folder + "/MUSIC2.EXE") << "x";
    std::ofstream(folder + "/.hidden.exe") << "x";
    struct Case {
        const char* path;
        const char* name;
        bool found;
    } cases[] = {
        {"/music.exe", "music.exe", true},
        {"/music.exe", "Music.exe", false},     // the name given differs in case
        {"/MUSIC.EXE", "music.exe", true},      // the search finds the file as it is named
        {"/music2.exe", "music2.exe", false},   // on disk in capitals
        {"/MUSIC2.EXE", "MUSIC2.EXE", true},
        {"/folder.exe", "folder.exe", false},   // a folder is no file
        {"/.hidden.exe", ".hidden.exe", false}, // hidden files are not searched
        {"/none.exe", "none.exe", false},
        {"/missing/music.exe", "music.exe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(video::Is_File_Exist(folder + c.path, c.name), c.found) << c.path << " " << c.name;
}

class Launcher : public Album {
protected:
    void SetUp() override {
        // Windows are found by title among this test's own: other tests
        // running beside it may open a "musicbox" of their own.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        savedRuntime = runtime ? runtime : "";
        ASSERT_TRUE(windows.isValid());
        setenv("XDG_RUNTIME_DIR", windows.path().toUtf8().constData(), 1);
        Album::SetUp();
        session::state.player(0).account = "player1";
        session::state.loginKey = "ticket";
        sound = platform::installSoundRecorder();
        model::InitSound();
        model::state.sound.soundOn = -1;
        testsupport::WriteSilentWave(dir.path().toStdString() + "/track.wav");
        model::PlayWave(dir.path().toStdString() + "/track.wav", 1);
        ASSERT_FALSE(sound->playingFile.empty());
        fs::create_directories(pluginFolder());
    }
    void TearDown() override {
        Album::TearDown();
        if (savedRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }
    std::string pluginFolder() const { return dir.path().toStdString() + "/plugin"; }
    // A stand-in plug-in that writes its arguments, one a line, beside itself.
    void installStandIn(const std::string& name) {
        const std::string path = pluginFolder() + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                               "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    std::string argsFile() const { return pluginFolder() + "/args.txt"; }
    std::shared_ptr<platform::SoundRecorder> sound;
    QTemporaryDir windows;
    std::string savedRuntime;
};

TEST_F(Launcher, AnOpenPlugInWindowIsOnlySignalled) {
    installStandIn("music.exe");
    platform::hall::Window box(video::musicBoxTitle);
    std::vector<uint32_t> received;
    box.setWindowProc([&](platform::hall::WindowHandle, uint32_t code, int32_t w, int32_t l) {
        received.push_back(code);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(l, 0);
        return 0;
    });
    click(form().ImCmd(3));
    QTRY_COMPARE_WITH_TIMEOUT(received, std::vector<uint32_t>{0x46F}, 3000);
    EXPECT_FALSE(sound->playingFile.empty());  // the track plays on
    EXPECT_TRUE(boxes.empty());
    QTest::qWait(300);
    EXPECT_FALSE(fs::exists(argsFile()));
}

TEST_F(Launcher, WithoutItsWindowThePlugInIsStartedWithAccountCredentialAndHost) {
    installStandIn("music.exe");
    click(form().ImCmd(3));
    EXPECT_TRUE(sound->playingFile.empty());
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(argsFile()), 5000);
    std::ifstream in(argsFile());
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, "player1$ticket$www.dorvana.com$");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Launcher, AMissingPlugInOffersTheDownloadPageOnOkOnly) {
    installStandIn("MUSIC.EXE");  // not the exact name
    struct Case {
        int answer;
        std::vector<std::string> opened;
    } cases[] = {{platform::ID_CANCEL, {}}, {platform::ID_OK, {"http://www.dorvana.com/magic.php"}}};
    for (const Case& c : cases) {
        boxes.clear();
        catcher.opened.clear();
        model::PlayWave(dir.path().toStdString() + "/track.wav", 1);
        answer = c.answer;
        click(form().ImCmd(3));
        EXPECT_TRUE(sound->playingFile.empty()) << c.answer;  // stopped even so
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, video::missingPluginText);
        EXPECT_EQ(boxes[0].title, "Vantor山庄提示");
        EXPECT_EQ(boxes[0].buttons, platform::MB_OKCANCEL);
        EXPECT_EQ(catcher.opened, c.opened) << c.answer;
    }
    EXPECT_FALSE(fs::exists(argsFile()));
}

}  // namespace

#include "album_test.moc"
