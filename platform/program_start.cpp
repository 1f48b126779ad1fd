#include "platform/program_start.h"

#include <QProcess>
#include <QStringList>

namespace platform {

bool startProgram(const std::string& program, const std::string& argument) {
    return QProcess::startDetached(QString::fromStdString(program), QStringList{QString::fromStdString(argument)});
}

}  // namespace platform
