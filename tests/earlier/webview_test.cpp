// The earlier web page viewer: the page in the web popup under the top bar, only from the
// configured sites, gone once a modal opens or the page changes.
#include "earlier/webview.hpp"

#include <gtest/gtest.h>

#include "earlier/pages.hpp"
#include "engine/web_view.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
namespace native = engine::native;
using nlohmann::json;

// An empty page for "home", so that the viewer can be left for a page that draws nothing of its
// own.
earlier::GamePages::PageGroup blank(const PageParams&) {
    return {.group = display::newGroup()};
}

class EarlierWebview : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierWebview() {
        // The site address is the base of the default page and decides which host is accepted, so
        // it is set before any page opens.
        gen_config["maker_site_url"] = "https://www.quorvin.invalid/";
        const earlier::GamePages::PageEntry pages[] = {
            {"webview", earlier::GamePages::ShowWebviewPage}, {"home", blank}};
        earlier::GamePages::UseRouter(pages);
    }
    void show(const json& params) {
        earlier::GamePages::ChangePage("webview", std::make_shared<json>(params));
        harness().advance(400);
    }
};

TEST_F(EarlierWebview, ShowsTheForumByDefaultUnderTheTopBarAboveTheTabBar) {
    // No url is given, so the viewer adds the forum's path to the configured site address.
    show(json::object());
    auto popup = native::webPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->url(), "https://www.quorvin.invalid/boards/trinkle/");
    // The popup's y is that of its anchor point, so the top is y less the anchored share of the
    // height. With an anchor of 0.5, a height of 100 and y at 117, the top would be 67, which is
    // 54 + 13.
    const double top = popup->y() - popup->anchorY() * popup->height();
    EXPECT_DOUBLE_EQ(top, 54 + 13);
    EXPECT_DOUBLE_EQ(top + popup->height(), gameHeight() - 45);
    EXPECT_DOUBLE_EQ(popup->width(), gameWidth());

    earlier::GamePages::ChangePage("home");
    harness().advance(400);
    EXPECT_EQ(native::webPopup(), nullptr);
}

TEST_F(EarlierWebview, RefusesAPageOfAnotherHost) {
    show({{"url", "https://elsewhere.invalid/boards/"}});
    EXPECT_EQ(native::webPopup(), nullptr);
    EXPECT_TRUE(showing("This page cannot be shown here"));
}

TEST_F(EarlierWebview, GivesWayToAModal) {
    show({{"url", "https://www.quorvin.invalid/news"}});
    // The popup must be open first, or its absence after the error would prove nothing.
    ASSERT_NE(native::webPopup(), nullptr);
    GameUtils::ShowError("No connection");
    // The popup gives way while the loop runs, so time has to pass before the check.
    harness().advance(100);
    EXPECT_EQ(native::webPopup(), nullptr);
    EXPECT_TRUE(showing("No connection"));
}

}  // namespace
