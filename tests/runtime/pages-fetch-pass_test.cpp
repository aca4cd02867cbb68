// A fetch pass belongs to the request its page's own fetch sent; other failures leave it alone.
#include "runtime/pages.hpp"

#include <gtest/gtest.h>

#include <string>

#include "models/model-user/actions.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
using testsupport::GameClient;

// Two pages wait on a fetch and have different parents, store under home and blocks under
// settings, so the page a test ends on tells whose pass was ended.
class FetchPassOwner : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FetchPassOwner() {
        stubPages({"home", "settings"});
        fetchingPage("store", "api/get_buyables", "home");
        fetchingPage("blocks", "api/get_blocks", "settings");
    }

    // A page that shows only the background until its fetch answers.
    static void fetchingPage(const std::string& name, const std::string& fetch,
                             const std::string& parent) {
        // The names are captured by value because the builder runs long after this call returns.
        // The pass is marked before the request goes out, so the request sent next is the page's
        // own.
        GamePages::registerPage(name, [fetch, parent](const PageParams&) {
            GamePages::MarkFetchPass(parent);
            user::runAction(fetch, json::object(), {});
            return GamePages::PageGroup{.group = engine::display::newGroup()};
        });
    }

    // The delay decides which reply lands first, and with it which request fails while another is
    // still waiting.
    void reply(const std::string& action, const json& payload, double delayMs) {
        network().script(std::string(GameClient::kServerUrl) + action + "?",
                         {.text = testsupport::signedReply(payload), .delayMs = delayMs});
    }
    static json refusal(const std::string& error) { return {{"success", 0}, {"error", error}}; }
};

TEST_F(FetchPassOwner, AnotherRequestsFailureLeavesThePlayerOnThePass) {
    // The store's own reply is 2000 ms away, so at 100 ms only the refused drop has been answered.
    // Had that ended the pass, home would be open.
    reply("api/get_buyables", {{"success", 1}}, 2000);
    reply("api/drop", refusal("Nothing to drop"), 0);
    open("store");
    user::runAction("api/drop", json::object(), {});
    harness().advance(100);
    EXPECT_EQ(globalRegistry.current_page_name, "store");
    EXPECT_TRUE(showing("Nothing to drop"));
}

TEST_F(FetchPassOwner, AnEarlierPagesFetchFailingLeavesTheNextPageOnItsOwnPass) {
    // The store's refusal comes due while blocks is waiting for its own reply at 2000 ms. The box
    // may show, but neither parent, home or settings, may open.
    reply("api/get_buyables", refusal("Store closed"), 500);
    reply("api/get_blocks", {{"success", 1}}, 2000);
    open("store");
    open("blocks");
    harness().advance(300);
    EXPECT_EQ(globalRegistry.current_page_name, "blocks");
    EXPECT_TRUE(showing("Store closed"));
}

TEST_F(FetchPassOwner, ThePagesOwnFetchFailingStillOpensItsParent) {
    reply("api/get_blocks", refusal("Try later"), 500);
    reply("api/get_buyables", {{"success", 1}}, 2000);
    open("blocks");
    // A later request from outside the page must not take over the pass: the earlier
    // api/get_blocks still owns it, and its refusal opens settings.
    user::runAction("api/get_buyables", json::object(), {});
    harness().advance(300);
    EXPECT_EQ(globalRegistry.current_page_name, "settings");
    EXPECT_TRUE(showing("Try later"));
}

}  // namespace
