// Restoring and minimising the hall window, looked up by its exact title on
// every call; a hall that is gone ends the client.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "model/hall_window.h"
#include "model/state.h"
#include "platform/failure.h"
#include "platform/hall_link.h"

namespace {

namespace hall = platform::hall;

class HallWindowCommands : public ::testing::Test {
protected:
    void SetUp() override {
        model::state.reset();
        title = "Vantor山庄 " + std::to_string(QCoreApplication::applicationPid()) + " " +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override { model::state.reset(); }

    std::optional<int> endStatus(void (*call)()) {
        try {
            call();
        } catch (const platform::ProgramEnd& end) {
            return end.status;
        }
        return std::nullopt;
    }

    std::string title;
};

TEST_F(HallWindowCommands, TheHallWindowGetsTheSystemCommandAndTheCallReturnsOnceHandled) {
    std::vector<std::tuple<uint32_t, int32_t>> got;
    hall::Window window(title);
    window.setWindowProc([&](hall::WindowHandle, uint32_t code, int32_t w, int32_t) {
        got.emplace_back(code, w);
        return 0;
    });
    model::state.hall.hallTitle = title;
    model::MinimizeHallWindow();
    model::MinimizeHallWindow();  // already minimised: the same again, no end
    model::RestoreHallWindow();
    EXPECT_EQ(got, (std::vector<std::tuple<uint32_t, int32_t>>{
                       {hall::WM_SYSCOMMAND, hall::SC_MINIMIZE},
                       {hall::WM_SYSCOMMAND, hall::SC_MINIMIZE},
                       {hall::WM_SYSCOMMAND, hall::SC_RESTORE}}));
}

TEST_F(HallWindowCommands, NoWindowWithTheTitleEndsTheProgram) {
    model::state.hall.hallTitle = title;
    EXPECT_EQ(endStatus(model::RestoreHallWindow), 0);
    EXPECT_EQ(endStatus(model::MinimizeHallWindow), 0);
    // The lookup is by the exact title, made afresh on every call.
    hall::Window almost(title + "2");
    EXPECT_EQ(endStatus(model::RestoreHallWindow), 0);
    hall::Window exact(title);
    EXPECT_EQ(endStatus(model::RestoreHallWindow), std::nullopt);
}

TEST_F(HallWindowCommands, BeforeAnyTitleIsKnownNothingHappens) {
    EXPECT_EQ(endStatus(model::RestoreHallWindow), std::nullopt);
    EXPECT_EQ(endStatus(model::MinimizeHallWindow), std::nullopt);
}

}  // namespace
