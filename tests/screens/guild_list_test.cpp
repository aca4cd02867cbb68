// The guild list against the development server: the fetch on a fresh visit, the orders of the
// header, the paginator, "Start One!" for a player in no guild and the empty state.
#include "screens/guild_list.hpp"

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;
using screens_test::lastParamsOf;

// These decisions need no server. A missing page counts as 0 and one sent as text is read as a
// number. Turning the page replaces the page alone: an order is kept, and none is added where
// there was none. A true first argument offers the start button even to a member, while with false
// the player must be in no guild.
TEST(GuildListDecisions, PagesOrdersAndTheStartButton) {
    EXPECT_EQ(GamePages::GuildListPage(json::object()), 0);
    EXPECT_EQ(GamePages::GuildListPage({{"page", "3"}}), 3);
    EXPECT_EQ(GamePages::GuildListPageParams({{"page", 1}}, 2), (json{{"page", 2}}));
    EXPECT_EQ(GamePages::GuildListPageParams({{"orderby", "name asc"}, {"page", 1}}, 0),
              (json{{"page", 0}, {"orderby", "name asc"}}));
    const json member = {{"data", {{"guildid", 1}}}};
    const json none = {{"data", json::object()}};
    EXPECT_TRUE(GamePages::GuildListOffersStart(false, records::readPlayerFace(none)));
    EXPECT_FALSE(GamePages::GuildListOffersStart(false, records::readPlayerFace(member)));
    EXPECT_TRUE(GamePages::GuildListOffersStart(true, records::readPlayerFace(member)));
}

// The player signed in here is in no guild, so the list offers "Start One!". The hall is stubbed,
// and a tap on a row is checked by the params it was opened with.
class GuildList : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    GuildList() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"guild_detail"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }
    void visit(json params = json::object()) {
        GamePages::ChangePage("guild_list", std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    void tapText(const std::string& text) {
        auto object = harness().findText(text);
        ASSERT_NE(object, nullptr) << text;
        harness().tap(object);
        awaitReplies(*this);
    }
};

TEST_F(GuildList, AFreshVisitFetchesThePageInTheDefaultOrderAndARowOpensTheHall) {
    visit();
    // The visit named no order, so this is the page's own default, filled in before the request.
    EXPECT_EQ(lastParamsOf(*this, "api/guild_list")["orderby"], "num_achievements desc");
    for (const char* text : {"Guilds", "Start One!", "Fogwardens", "[FOG]", "Bell Divers", "1"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_EQ(played().size() > 0, true);
    tapText("Bell Divers");
    ASSERT_EQ(visitsOf("guild_detail").size(), 1u);
    EXPECT_EQ(visitsOf("guild_detail")[0]["guild_id"], 2);
}

TEST_F(GuildList, AHeaderTapStartsItsOrderAtPageZero) {
    struct Case {
        const char* label;
        const char* order;
    } cases[] = {{"tag", "shortname asc"},
                 {"name", "name asc"},
                 {"size", "num_members desc"},
                 // Cut to its column, short of the box's edge.
                 {"achv...", "num_achievements desc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Leaves page 3 and the name order behind, then visits without params to get a list with
        // headers to tap. The tap must send its own order from the start, with nothing kept from
        // either visit.
        visit({{"page", 3}, {"orderby", "name asc"}});
        visit();
        tapText(c.label);
        json sent = lastParamsOf(*this, "api/guild_list");
        EXPECT_EQ(sent["orderby"], c.order);
        EXPECT_EQ(sent["start"], "0");
        EXPECT_EQ(field(*globalRegistry.current_page_params, "page"), 0);
    }
}

// The list shows 30 guilds a page, so page 4 starts at 4 * 30 = 120, past the guilds there are.
// The order is still sent as given, and the empty state keeps a working start button.
TEST_F(GuildList, APageBeyondTheLastShowsTheEmptyStateWithStartOne) {
    visit({{"page", 4}, {"orderby", "name asc"}});
    json sent = lastParamsOf(*this, "api/guild_list");
    EXPECT_EQ(sent["start"], "120");
    EXPECT_EQ(sent["orderby"], "name asc");
    EXPECT_TRUE(showing("No Guilds Found"));
    tapText("Start One!");
    EXPECT_TRUE(showing("Create a Guild"));
}

TEST_F(GuildList, ThePaginatorKeepsTheOrder) {
    // Draws the list from a reply in the params, so the total can be set without founding guilds.
    // 61 guilds, sent as text, at 30 a page make three pages, so ">" has a page 1 to go to, and
    // that starts at 30.
    GamePages::ChangePage(
        "guild_list", std::make_shared<json>(json{{"orderby", "name asc"},
                                                  {"page", 0},
                                                  {"api_call", true},
                                                  {"result",
                                                   {{"list", {{{"id", 1}, {"name", "Fogwardens"}}}},
                                                    {"total_guilds", "61"}}}}));
    harness().advance(400);
    EXPECT_TRUE(showing("Fogwardens"));
    tapText(">");
    json sent = lastParamsOf(*this, "api/guild_list");
    EXPECT_EQ(sent["orderby"], "name asc");
    EXPECT_EQ(sent["start"], "30");
}

TEST_F(GuildList, TheHeaderAndTheRowsStayInsideTheirBoxInReadableInk) {
    visit();
    auto middle = image("images/menu_pages/itemmenu_middle.png");
    ASSERT_NE(middle, nullptr);
    // The box is the parent of its middle picture, so its bounds take in the other parts drawn
    // beside that picture. The header and the rows are measured against this whole.
    const auto box = middle->parent()->contentBounds();
    auto header = harness().findText("tag");
    ASSERT_NE(header, nullptr);
    for (const auto& row : {header->parent(), harness().findText("Fogwardens")->parent(),
                            harness().findText("Adder Lane")->parent()}) {
        const auto b = row->contentBounds();
        EXPECT_GE(b.xMin, box.xMin);
        EXPECT_LE(b.xMax, box.xMax);
    }
    for (const auto& child : header->parent()->children()) {
        // The cast gives null for children that are no texts, so pictures in the header are passed
        // over. The colour is compared at full opacity.
        if (auto label = std::dynamic_pointer_cast<engine::display::Text>(child)) {
            EXPECT_LE(label->contentBounds().xMax, box.xMax) << label->text();
            EXPECT_EQ(label->color(), cl_headertext_light.color(255)) << label->text();
        }
    }
}

}  // namespace
