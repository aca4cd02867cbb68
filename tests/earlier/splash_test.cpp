// The earlier loading chain against the development server: the later steps run within the page
// built first, its end on home or the sign-up page, and a failed content fetch that stores
// nothing and offers "Retry".
#include "earlier/splash.hpp"

#include <gtest/gtest.h>

#include "earlier/pages.hpp"
#include "earlier/screens.hpp"
#include "engine/sdl/loop.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// Each status a build of the splash shows, in order.
std::vector<std::string>& builds() {
    // One log for the whole process, so entries outlive a test; SetUp empties it before each one.
    static std::vector<std::string> log;
    return log;
}

// Takes the place of the splash builder in the router's table. It notes the status, then hands the
// same params to the real builder, so the page itself is unchanged. A visit without a string
// status is logged as "(none)".
earlier::GamePages::PageGroup recordedSplash(const PageParams& params) {
    const json& status = field(*params, "status");
    builds().push_back(status.is_string() ? status.get<std::string>() : "(none)");
    return earlier::GamePages::ShowSplashPage(params);
}

class EarlierSplash : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierSplash() : ScreenFixture({.devServer = true}) { device_id = "drossmoor-dev-device"; }
    // Routes through a copy of the screen table in which just the "splash" entry is swapped for
    // the recording builder; the other pages keep their own. This has to happen before a test's
    // first ChangePage, or that build would go unlogged.
    void SetUp() override {
        builds().clear();
        auto screens = earlier::GamePages::screens();
        table.assign(screens.begin(), screens.end());
        for (auto& entry : table) {
            if (std::string(entry.name) == "splash") {
                entry.builder = recordedSplash;
            }
        }
        earlier::GamePages::UseRouter(table);
    }
    std::vector<earlier::GamePages::PageEntry> table;
    // Leaves an account in the database but none in memory: user::info is filled just long enough
    // to be stored, then set back to null, so the chain has to start from the stored record.
    void storeAccount() {
        user::info = {{"id", 1}, {"user_name", "mira"}};
        user::storeUserInDB();
        user::info = nullptr;
    }
    // The page name alone is not enough: modal mode must be off and nothing busy as well, so that
    // request counts checked afterwards have settled.
    bool reaches(const std::string& page) {
        return runUntil([&] {
            return globalRegistry.current_page_name == page && !globalRegistry.modal_mode &&
                   !busy();
        });
    }
};

// No account is stored here, so the chain is over by the time ChangePage returns and the checks
// need no waiting.
TEST_F(EarlierSplash, ANewDeviceGoesToSignUpWithoutAnyRequest) {
    earlier::GamePages::ChangePage("splash");
    EXPECT_EQ(globalRegistry.current_page_name, "new_user");
    EXPECT_FALSE(earlier::GamePages::pagesState().doing_callbacks);
    EXPECT_TRUE(control("/_control/requests").empty());
    EXPECT_NE(globalRegistry.form->inputs.count("username"), 0u);
}

TEST_F(EarlierSplash, LaterStepsRunWithinTheFirstPageAndTheChainEndsOnHome) {
    storeAccount();
    earlier::GamePages::ChangePage("splash");
    // Holding the locked pointer keeps this page alive, so a later page cannot pass for it by
    // reusing its address.
    auto first = globalRegistry.current_page.lock();
    engine::sdl::writeScreenshot(harness().stage(), 2,
                                 testsupport::binaryDir() + "/earlier_splash.png");
    // Checked on each poll until home shows; one poll that sees another page turns it false for
    // good.
    bool stayed = true;
    ASSERT_TRUE(runUntil([&] {
        if (globalRegistry.current_page_name != "home") {
            stayed = stayed && globalRegistry.current_page.lock() == first;
        }
        return globalRegistry.current_page_name == "home" && !globalRegistry.modal_mode && !busy();
    }));
    EXPECT_TRUE(stayed) << "the page on show stays until home";
    EXPECT_EQ(received("api/get_content"), 1);
    // The builder runs twice, yet the page on show is still the first one.
    EXPECT_EQ(builds(), (std::vector<std::string>{"(none)", "Unlocking gates"}));
    EXPECT_TRUE(globalRegistry.content_stored);
    EXPECT_TRUE(globalRegistry.images_updated);
    EXPECT_FALSE(earlier::GamePages::pagesState().doing_callbacks);
    EXPECT_FALSE(globalRegistry.splash_group.lock());
    EXPECT_TRUE(showing("Duffel Bag"));

    // With everything at hand a visit finishes at once.
    earlier::GamePages::ChangePage("splash", std::make_shared<json>(json{{"status", "Jumping"}}));
    ASSERT_TRUE(reaches("home"));
    EXPECT_EQ(builds().back(), "Jumping");
    // Still 1 from the first visit: stored content is not fetched again.
    EXPECT_EQ(received("api/get_content"), 1);
}

TEST_F(EarlierSplash, AFailedContentFetchStoresNothingAndOffersRetry) {
    storeAccount();
    // With count=1 the fault is spent on the first fetch, so the one after "Retry" succeeds.
    control("/_control/fault?action=api/get_content&kind=error&error=down&count=1");
    earlier::GamePages::ChangePage("splash");
    ASSERT_TRUE(runUntil([&] { return harness().findText("Retry") != nullptr && !busy(); }));
    // However the reply and the indicator's delay fall, no indicator stays above the prompt.
    harness().advance(50);
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    EXPECT_TRUE(showing("down"));
    EXPECT_FALSE(globalRegistry.content_stored);
    EXPECT_TRUE(GameContent::info.is_null());
    engine::sdl::writeScreenshot(harness().stage(), 2,
                                 testsupport::screenshotDir() + "/earlier-splash-retry.png");
    harness().tap(harness().findText("Retry"));
    ASSERT_TRUE(reaches("home"));
    // The failed fetch counts too: one refused, one answered.
    EXPECT_EQ(received("api/get_content"), 2);
    EXPECT_TRUE(globalRegistry.content_stored);
}

}  // namespace
