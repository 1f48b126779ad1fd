#include "model/debug_log.h"

#include <filesystem>
#include <fstream>

#include "model/state.h"
#include "platform/application.h"
#include "platform/date_time.h"
#include "platform/failure.h"
#include "platform/gbk.h"
#include "resources/forms/main_form.h"

namespace model {

namespace {

constexpr const char* lineEnd = "\r\n";

void appendTo(const std::string& fileName, const std::string& utf8) {
    std::ofstream out(fileName, std::ios::binary | std::ios::app);
    if (!out) platform::fail(platform::FailureKind::File, "cannot open the log file " + fileName);
    const std::string bytes = platform::toGbk(utf8);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) platform::fail(platform::FailureKind::File, "cannot write the log file " + fileName);
}

std::string emptyLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += lineEnd;
    return text;
}

}  // namespace

std::string LogFileName(int16_t secondFile) {
    const std::string caption = forms::mainForm->caption();
    return platform::appPath() + "/" + caption + (secondFile != 0 ? "log2.txt" : "log.txt");
}

void WriteLog(const std::string& text, int16_t secondFile) {
    DebugLog& log = state.log;
    const std::string files[2] = {LogFileName(0), LogFileName(1)};
    for (const std::string& file : files) {
        std::error_code error;
        if (!std::filesystem::exists(file, error)) appendTo(file, "");
    }
    if (log.logBanner == 0) {
        const int seat = state.table.custom(0).seatMask;
        const std::string banner = emptyLines(4) + std::string(32, '<') +
                                   platform::dateTimeText(platform::now()) + std::string(40, '>') + lineEnd +
                                   "我的座位号为:" + std::to_string(seat) + lineEnd + emptyLines(4);
        appendTo(files[0], banner);
        appendTo(files[1], banner);
        log.logBanner = -1;
    }
    appendTo(files[secondFile != 0 ? 1 : 0],
             text + "    (" + platform::dateTimeText(platform::now()) + ")" + lineEnd + lineEnd);
}

}  // namespace model
