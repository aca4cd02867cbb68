// The per-second tick when one of its steps raises: the steps after it still run.
#include "models/model-user/model-user.hpp"

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

class TickGuards : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    TickGuards() {
        stubPages({"settings"});
        open("settings");
        // Old enough for a quiet refetch on every tick, whose start reads the user database.
        user::info = {
            {"id", 7}, {"last_update", adjusted_os_time() - 1000}, {"data", json::object()}};
        dbBase::setDocumentsDirectory("");
    }
    static void tick() { fxpcall(user::updateTimers); }
};

TEST_F(TickGuards, AFetchThatCannotStartStillLetsTheNoticesAndTheModalInFrontRun) {
    GameUtils::InitModal(200, 100, {.title = "Busy"});
    EXPECT_EQ(GameUtils::ShowNotice("Purchase Complete"), false);
    GameUtils::KillModal();

    tick();
    ASSERT_TRUE(showing("Purchase Complete"));
    EXPECT_TRUE(globalRegistry.pendingNotices.empty());

    auto notice = globalRegistry.modal.lock();
    ASSERT_NE(notice, nullptr);
    auto* holder = notice->parent();
    ASSERT_NE(holder, nullptr);
    engine::display::newRect(holder, 0, 0, 10, 10);
    tick();
    EXPECT_EQ(holder->child(holder->numChildren() - 1), notice);
}

}  // namespace
