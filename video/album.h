#pragma once
// The snapshot album beside the program, snapshots of a seat's last frame,
// and the launcher of the game hall's music plug-in.
#include <cstdint>
#include <string>

#include "platform/date_time.h"

namespace video {

// The game centre's web site: the plug-in's command line names its host,
// the missing-plug-in box offers its download page.
inline constexpr const char* gameCentreHost = "www.dorvana.com";
inline constexpr const char* downloadPagePath = "/magic.php";

// The music plug-in's window title and the message that wakes it.
inline constexpr const char* musicBoxTitle = "musicbox";
inline constexpr uint32_t HM_MUSICBOX = 0x46F;

inline constexpr const char* photoSavedNotice = "照相成功,照片保存在本机相册中。";
inline constexpr const char* noFrameNotice = "还没有收到视频画面，无法照相。";
inline constexpr const char* photoFailedNotice = "照片保存失败，请检查本机相册文件夹。";
inline constexpr const char* missingPluginText = "您的大厅安装不完整，请重新安装或到网站上下载独立的安装程序！";
inline constexpr const char* missingPluginTitle = "Vantor山庄提示";

// The album folder "photo" in the program folder.
std::string AlbumFolder();
// The plug-in program, two folders above the program folder.
std::string MusicPluginPath();

// Creates the album folder when nothing named photo is there yet.
void AlbumFolderCheck();
// Opens the album folder in the desktop's file manager.
void AlbumAction();
// Saves the last kept frame of seat 0 to 3 into the album, exactly as kept,
// and says so in the system message area. The file is named after the
// moment, year, month, day, hour, minute and second run together without
// leading zeros; when that name is taken, "-2", "-3" ... go before ".bmp",
// so no earlier photo is replaced. A seat with no frame yet saves nothing.
void Snapshot(int16_t seat);
// The name of a snapshot taken at that moment, without the extension.
std::string SnapshotName(const platform::DateTime& moment);
// The snapshot notice into the two system message lines.
void ShowPhotoSavedNotice();

// True when the search for path (a file, not a folder, hidden or system
// file) finds a file whose name is exactly fileName, letter case included.
bool Is_File_Exist(const std::string& path, const std::string& fileName);

// The music plug-in icon: wakes the plug-in's window when it is open;
// otherwise stops the sound and starts the plug-in with the player's account
// and the hall credential, or, when it is missing, offers its download page.
void MusicPluginLauncher();
// The plug-in's command line after its path: account$credential$host$.
std::string MusicPluginArguments();

}  // namespace video
