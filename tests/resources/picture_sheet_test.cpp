// tools/picture-sheet: its listing is the program's picture set line by line,
// and its contact sheet is a PNG that holds the whole set.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <QProcess>
#include <QTemporaryDir>

#include "resources/pictures.h"

namespace {

const QString kTool = QStringLiteral(DORVANA_BINARY_DIR "/bin/picture-sheet");

struct ToolRun {
    int exitCode;
    QByteArray out;
};

ToolRun runTool(const QStringList& args) {
    QProcess p;
    p.start(kTool, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

QByteArray expectedListing() {
    QByteArray text;
    for (const auto& pic : resources::allPictures())
        text += QByteArray::number(pic.id) + ' ' + QByteArray::number(pic.width) + ' ' + QByteArray::number(pic.height) + '\n';
    return text;
}

TEST(PictureSheet, ListsEveryPictureInIdOrder) {
    const ToolRun r = runTool({});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, expectedListing());
}

TEST(PictureSheet, WritesAContactSheetOfTheWholeSet) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("sheet.png"));
    const ToolRun r = runTool({QStringLiteral("--sheet"), file});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, expectedListing());
    QImage sheet;
    ASSERT_TRUE(sheet.load(file, "PNG"));
    // Every picture fits side by side within the sheet's width, so the sheet
    // is at least as wide as the widest picture and as high as its area needs.
    long long area = 0;
    int widest = 0;
    for (const auto& pic : resources::allPictures()) {
        area += static_cast<long long>(pic.width) * pic.height;
        widest = std::max(widest, pic.width);
    }
    EXPECT_GE(sheet.width(), widest);
    EXPECT_GE(static_cast<long long>(sheet.width()) * sheet.height(), area);
}

TEST(PictureSheet, RefusesUnknownArguments) {
    for (const QStringList& args : {QStringList{QStringLiteral("--bogus")}, QStringList{QStringLiteral("--sheet")}}) {
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

}  // namespace
