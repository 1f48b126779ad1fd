#include "video/album.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "layout/layout.h"
#include "model/sound.h"
#include "platform/application.h"
#include "platform/hall_link.h"
#include "platform/message_box.h"
#include "platform/program_start.h"
#include "platform/shell.h"
#include "session/state.h"
#include "video/relay.h"

namespace video {

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool fileExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Writes the bytes as the whole new file; false when it cannot.
bool writeNewFile(const fs::path& p, const platform::Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::string AlbumFolder() { return platform::appPath() + "/photo"; }

std::string MusicPluginPath() { return platform::appPath() + "/../../plugin/music.exe"; }

void AlbumFolderCheck() {
    // A file named photo counts as the folder too.
    if (fileExists(AlbumFolder())) return;
    std::error_code ec;
    fs::create_directory(AlbumFolder(), ec);
}

void AlbumAction() {
    AlbumFolderCheck();
    platform::shellOpen(AlbumFolder());
}

std::string SnapshotName(const platform::DateTime& m) {
    std::string name;
    for (int part : {m.year, m.month, m.day, m.hour, m.minute, m.second}) name += std::to_string(part);
    return name;
}

void Snapshot(int16_t seat) {
    if (seat < 0 || seat > 3) return;
    AlbumFolderCheck();
    const std::string base = AlbumFolder() + "/" + SnapshotName(platform::now());
    const platform::Bytes& frame = state.seatFrame(seat);
    if (frame.empty()) {
        layout::PostSysmsg(noFrameNotice);
        return;
    }
    // Two snapshots in one second, or two moments whose digits run
    // together, would otherwise share a name.
    std::string path = base + ".bmp";
    for (int n = 2; fileExists(path); ++n) path = base + "-" + std::to_string(n) + ".bmp";
    if (!writeNewFile(path, frame)) {
        layout::PostSysmsg(photoFailedNotice);
        return;
    }
    ShowPhotoSavedNotice();
}

void ShowPhotoSavedNotice() { layout::PostSysmsg(photoSavedNotice); }

bool Is_File_Exist(const std::string& path, const std::string& fileName) {
    const fs::path target(path);
    const std::string wanted = target.filename().string();
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    // The search matches names without regard to letter case and finds the
    // file the path names itself before any other spelling of it.
    std::vector<std::string> found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !sameIgnoringCase(name, wanted)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        found.push_back(name);
    }
    if (found.empty()) return false;
    std::sort(found.begin(), found.end());
    const auto exact = std::find(found.begin(), found.end(), wanted);
    const std::string& first = exact != found.end() ? *exact : found.front();
    return first == fileName;
}

std::string MusicPluginArguments() {
    const session::State& s = session::state;
    return s.player(0).account + "$" + s.loginKey + "$" + gameCentreHost + "$";
}

void MusicPluginLauncher() {
    if (platform::hall::WindowHandle box = platform::hall::findWindow(musicBoxTitle)) {
        platform::hall::postMessage(box, HM_MUSICBOX, 0, 0);
        return;
    }
    model::StopWave();
    const std::string plugin = MusicPluginPath();
    if (Is_File_Exist(plugin, "music.exe")) {
        platform::startProgram(plugin, MusicPluginArguments());
        return;
    }
    if (platform::messageBox(missingPluginText, missingPluginTitle, platform::MB_OKCANCEL) == platform::ID_OK)
        platform::shellOpen(std::string("http://") + gameCentreHost + downloadPagePath);
}

}  // namespace video
