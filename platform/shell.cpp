#include "platform/shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool shellOpen(const std::string& target) {
    const QString text = QString::fromStdString(target);
    const QUrl url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace platform
