// Writes pictures of the main window with the walls built, in the full and
// the small layout, into the build folder's artifacts/ for a reviewer to look
// at: table-full.png and table-small.png.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>

#include "tests/layout/layout_fixture.h"

namespace {

using layout_test::LayoutFixture;

class Snapshot : public LayoutFixture {};

TEST_P(Snapshot, MainWindowWithTheWallsBuilt) {
    platform::setTimeScale(1000);
    layout::ClearTable();
    layout::ResetTableView();
    layout::AnimateWallBuilding();
    // A seated table, so the labels can be judged in their places.
    forms::MainForm& f = form();
    const char* names[4] = {"东方不败", "西门吹雪", "南宫问天", "北冥有鱼"};
    for (int s = 0; s <= 3; ++s) {
        f.Nid(s).setCaption(names[s]);
        f.Cash(s).setCaption("金币: 12800");
        f.Level(s).setCaption("雀圣");
    }
    f.Location.setCaption("本地牌桌");
    model::state.table.custom(0).seatMask = 8;
    layout::ShowCompass();

    const std::string folder = std::string(DORVANA_BINARY_DIR) + "/artifacts";
    std::filesystem::create_directories(folder);
    const std::string path = folder + (small() ? "/table-small.png" : "/table-full.png");
    QWidget* window = form().area();
    const QPixmap picture = window->grab();
    // The whole window: 1040 x 796 with the painted frame, 800 x 600 without.
    EXPECT_EQ(picture.width(), small() ? 800 : 1040);
    EXPECT_EQ(picture.height(), small() ? 600 : 796);
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG")) << path;
    std::printf("snapshot: %s\n", path.c_str());
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, Snapshot, ::testing::Values(false, true), layout_test::layoutName);

}  // namespace
