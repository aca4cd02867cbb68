// The guild hall: the controls each viewer gets (no guild, another guild, member, officer,
// master), the description preview, and against the development server applying, resigning and
// the master's promote, demote and boot with its confirmation, and a founder leading the new guild
// at once.
#include "screens/guild_detail.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Builds the smallest guild_info record the hall's readers take. The master flag goes in under
// both is_master and is_guild_master, so a test that later changes just one of them leaves the two
// apart.
json recordOf(int guildId, bool isMaster, bool isOfficer) {
    return {{"guild", {{"id", guildId}, {"name", "Fogwardens"}, {"shortname", "FOG"}}},
            {"is_master", isMaster},
            {"is_guild_master", isMaster},
            {"is_guild_officer", isOfficer}};
}

// The guild id is a json value so that a case can pass null, a number or text. Null leaves guildid
// out of the data altogether instead of storing a null there.
json playerIn(json guildId, bool master) {
    json player = {{"data", json::object()}, {"is_guild_master", master}};
    if (!guildId.is_null()) {
        player["data"]["guildid"] = guildId;
    }
    return player;
}

// The view is drawn from two sources, the guild's record and the signed-in player, and the cases
// set them against each other. The master of guild 2 still gets "Apply" at guild 1, so that flag
// does not carry over to another hall. The id "1" as text counts as guild 1. In the last case the
// record alone says master: that is enough for "Membership" and the log, while "Edit Desc" and
// managing need the player's own flag too.
TEST(GuildHallView, EachViewerGetsTheControlsOfTheirRelationToTheGuild) {
    struct Case {
        const char* viewer;
        json record;
        json player;
        const char* description;
        const char* standing;
        bool managing, log;
    } cases[] = {
        {"no guild", recordOf(1, false, false), playerIn(nullptr, false), "Read Full", "Apply",
         false, false},
        {"another guild", recordOf(1, false, false), playerIn(2, true), "Read Full", "Apply", false,
         false},
        {"member", recordOf(1, false, false), playerIn("1", false), "Read Full", "Resign", false,
         false},
        {"officer", recordOf(1, false, true), playerIn(1, false), "Read Full", "Resign", false,
         true},
        {"master", recordOf(1, true, false), playerIn(1, true), "Edit Desc", "Membership", true,
         true},
        {"master without the record's flag", recordOf(1, true, false), playerIn(1, false),
         "Read Full", "Membership", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewer);
        GamePages::HallView view = GamePages::GuildHallView(*records::readGuildInfo(c.record),
                                                            records::readPlayerFace(c.player));
        EXPECT_EQ(view.description_button, c.description);
        EXPECT_EQ(view.standing_button, c.standing);
        EXPECT_EQ(view.managing, c.managing);
        EXPECT_EQ(view.activity_log, c.log);
    }
}

// Up to fifteen bytes the text comes back as it is, and beyond that it is cut and gets three dots.
// In the fourth case the two-byte letter fills bytes 15 and 16, so a cut at fifteen would split it
// and fourteen bytes are kept. In the fifth a three-byte sign starts at byte 14, so thirteen are
// kept.
TEST(GuildHallView, ThePreviewCutsAtFifteenBytesAndNeverInsideACharacter) {
    struct Case {
        std::string description, preview;
    } cases[] = {
        {"", ""},
        {"exactly fifteen", "exactly fifteen"},
        {"sixteen letters!", "sixteen letters..."},
        {"fourteen bytes\xC3\xA9 more", "fourteen bytes..."},
        {"thirteen byte\xE2\x82\xAC tail", "thirteen byte..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GamePages::DescriptionPreview(c.description), c.preview) << c.description;
    }
}

TEST(GuildHallView, TheHeaderLinesFollowTheRecord) {
    json record = recordOf(1, false, false);
    record["master"] = {{"user_name", "tomas"}};
    // Two listed members give a size of "3", one more than the array holds, so the length of the
    // list is not the number to expect.
    record["members"] = json::array({{{"id", 1}}, {{"id", 3}}});
    auto lines = GamePages::GuildHallLines(*records::readGuildInfo(record));
    ASSERT_EQ(lines.size(), 2u) << "no summary and no description: no rank and no Desc";
    EXPECT_EQ(lines[0].value, "tomas");
    EXPECT_EQ(lines[1].value, "3");
    record["summary"] = {{"rank", 1200}};
    // An empty description still gets its "Desc:" line with an empty value, while the missing one
    // above got no line. A summary adds the rank, with 1200 grouped as "1,200".
    record["guild"]["description"] = "";
    // is_guild_master stays false here, so "You!" in place of the name follows from is_master
    // alone.
    record["is_master"] = true;
    lines = GamePages::GuildHallLines(*records::readGuildInfo(record));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].value, "You!");
    EXPECT_TRUE(lines[0].good);
    EXPECT_EQ(lines[2].value, "1,200");
    EXPECT_EQ(lines[3].label, "Desc:");
    EXPECT_EQ(lines[3].value, "");
}

// Runs the real hall against the development server, signed in as a player who is in no guild yet.
// The two stubbed pages are not drawn; a test asks visitsOf whether one was opened.
class GuildHall : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    GuildHall() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"opponent_detail", "guild_solicitations"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // Mira applies to tomas's guild and tomas lets her in, on the server.
    void miraJoinsFogwardens() {
        // Called without a player, this request goes out as the fixture's default one, while those
        // below name player 2 and that device to act as the guild's master. A failed ASSERT ends
        // this helper but not the test that called it.
        ASSERT_EQ(server().payload("api/guild_apply", {{"guildid", "1"}})["success"], 1);
        json lists = server().payload("api/guild_solicitations", {{"guildid", "1"}}, "2",
                                      "drossmoor-dev-device-2");
        ASSERT_EQ(lists["data"]["applys"].size(), 1u);
        // The size check above makes sure that the first entry exists and is the sole application.
        // Its id is turned into text because request parameters are sent as strings.
        std::string id = idText(lists["data"]["applys"][0]["id"]);
        ASSERT_EQ(server().payload("api/guild_apply_accept", {{"applyid", id}}, "2",
                                   "drossmoor-dev-device-2")["success"],
                  1);
    }
    void visitHall() {
        // The params hold just the id and no record, so the hall has to fetch one. Waiting for the
        // reply here lets the tests look at the finished page.
        GamePages::ChangePage("guild_detail", std::make_shared<json>(json{{"guild_id", 1}}));
        awaitReplies(*this);
    }
    // The dialog's button of the text, drawn over the hall's own.
    void tapTopmost(const std::string& text) {
        std::shared_ptr<engine::display::Text> top;
        for (const auto& shown : harness().texts()) {
            top = shown->text() == text ? shown : top;
        }
        ASSERT_NE(top, nullptr) << text;
        harness().tap(top);
        awaitReplies(*this);
    }
    void tapText(const std::string& text) { screens_test::tapText(*this, text); }
};

TEST_F(GuildHall, AVisitorSeesTheHallAndApplies) {
    visitHall();
    EXPECT_EQ(globalRegistry.current_page_name, "guild_detail");
    for (const char* text :
         {"Fogwardens [FOG]", "tomas", "Size:", "TC rank:", "Read Full", "Apply", " - None - "}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    // A visitor may deposit but gets no way into the lounge; the member in the resigning test does
    // get that button.
    EXPECT_NE(image("images/buttons/deposit_UP.png"), nullptr);
    EXPECT_EQ(image("images/buttons/lounge_UP.png"), nullptr);
    EXPECT_FALSE(showing("Guild Activity Log"));
    tapText("Apply");
    EXPECT_TRUE(showing("Application Submitted"));
    EXPECT_EQ(received("api/guild_info"), 1) << "the hall reopens with the record it holds";

    // The icon reopens the hall with the mode "trophycase" in its params and then shows its DN
    // picture. Unlike the reopening after "Apply", this one fetches, which takes the count from 1
    // to 2.
    tapImage("images/buttons/home_trophies_UP.png");
    awaitReplies(*this);
    EXPECT_TRUE(field(*globalRegistry.current_page_params, "mode") == "trophycase");
    EXPECT_TRUE(imageAtAnyAlpha("images/buttons/home_trophies_DN.png") != nullptr);
    EXPECT_EQ(received("api/guild_info"), 2) << "a mode is a fresh visit, its reopen keeps it";
}

// The membership is made on the server before the master signs in and opens the hall, so the first
// fetch already lists the new member. That visit is fetch 1, and the one after "Promote" is fetch
// 2.
TEST_F(GuildHall, TheMasterPromotesDemotesAndBootsAfterConfirming) {
    miraJoinsFogwardens();
    screens_test::signInAsTomas(*this);
    visitHall();
    EXPECT_TRUE(showing("You!"));
    EXPECT_TRUE(showing("Edit Desc"));
    EXPECT_TRUE(showing("Membership"));
    EXPECT_TRUE(showing("member"));
    EXPECT_TRUE(showing("Guild Activity Log"));
    tapText("Promote");
    EXPECT_EQ(received("api/guild_info"), 2) << "a rank change fetches the hall afresh";
    EXPECT_TRUE(showing("officer"));
    // The button lies inside a member's row, and a tap on the row opens opponent_detail, as the
    // resigning test shows. The button therefore has to keep its tap from reaching the row.
    EXPECT_TRUE(visitsOf("opponent_detail").empty()) << "a button is no tap on the row";
    tapText("Demote");
    EXPECT_TRUE(showing("member"));
    // "Boot" just opens the dialog; the request waits for the dialog's own "Boot Member" button.
    // With the one member gone the hall's list falls back to its empty text.
    tapText("Boot");
    EXPECT_TRUE(showing("Boot Member"));
    EXPECT_EQ(received("api/guild_remove_member"), 0) << "nothing before the confirmation";
    tapText("Boot Member");
    EXPECT_TRUE(showing(" - None - "));
    EXPECT_FALSE(showing("mira"));
}

// Each label lies on its button's picture, the first thing its button draws.
TEST_F(GuildHall, TheMastersButtonLabelsLieOnTheirPictures) {
    miraJoinsFogwardens();
    screens_test::signInAsTomas(*this);
    visitHall();
    for (const char* label : {"Edit Desc", "Membership", "Promote", "Boot"}) {
        SCOPED_TRACE(label);
        auto text = harness().findText(label);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->parent(), nullptr);
        const auto bounds = text->contentBounds();
        // The picture is taken as child 0 of the label's parent. If a button came to draw
        // something else first, this would measure the wrong object.
        const auto picture = text->parent()->child(0)->contentBounds();
        EXPECT_GE(bounds.xMin, picture.xMin);
        EXPECT_LE(bounds.xMax, picture.xMax);
        EXPECT_GE(bounds.yMin, picture.yMin);
        EXPECT_LE(bounds.yMax, picture.yMax);
    }
    expectLayout();
}

TEST_F(GuildHall, AMemberResignsAfterConfirmingAndLandsOnTheList) {
    miraJoinsFogwardens();
    // SetUp signed her in before she had a guild. Signing in again after the join gives the
    // session a player who belongs to it.
    screens_test::signInAsMira(*this);
    visitHall();
    EXPECT_NE(image("images/buttons/lounge_UP.png"), nullptr);
    EXPECT_FALSE(showing("Promote"));
    tapText("mira");
    ASSERT_EQ(visitsOf("opponent_detail").size(), 1u);
    // The tap on her own row has left the hall for the stubbed page, so the hall must be opened
    // again before "Resign" can be found.
    visitHall();
    tapText("Resign");
    EXPECT_TRUE(showing("Are you sure?"));
    EXPECT_EQ(received("api/guild_remove_self"), 0) << "nothing before the confirmation";
    // Both the hall's button and the dialog's now read "Resign", so the tap has to pick the one
    // drawn later. The guild list is not stubbed in this fixture, which is why its notice can be
    // checked on the real page.
    tapTopmost("Resign");
    EXPECT_EQ(globalRegistry.current_page_name, "guild_list");
    EXPECT_TRUE(showing("You're out"));
}

TEST_F(GuildHall, TheModeTogglesLeaveThePanelInPlaceAndTheirHeadingsOnScreen) {
    // Finds the panel through its title: the first child of the title's parent is taken as the
    // background. A lambda that returns a value cannot use ASSERT, so a missing title is recorded
    // as a failure and -1 is returned.
    auto panelLeft = [this] {
        auto title = harness().findText("Fogwardens [FOG]");
        EXPECT_NE(title, nullptr);
        return title ? title->parent()->child(0)->contentBounds().xMin : -1.0;
    };
    visitHall();
    // Measured once before any toggle. The second case starts from the page the first one left, so
    // a shift that adds up over two toggles shows as well.
    const double left = panelLeft();
    struct Case {
        const char* icon;
        const char* heading;
    } cases[] = {{"images/buttons/achievements_UP.png", "Achievements"},
                 {"images/buttons/home_trophies_UP.png", "Trophy Case"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        tapImage(c.icon);
        awaitReplies(*this);
        EXPECT_NEAR(panelLeft(), left, 0.01) << "the toggle moved the panel";
        auto heading = harness().findText(c.heading);
        ASSERT_NE(heading, nullptr);
        const auto shown = heading->contentBounds();
        EXPECT_GE(shown.xMin, 0);
        EXPECT_LE(shown.xMax, gameWidth());
        expectLayout();
    }
}

// The development server's world with mira rich enough to found a guild.
std::string worldOfRichMira() {
    const std::string dir = testsupport::freshDir("rich-mira-world");
    std::ifstream in(testsupport::sourceDir() + "/server/world/users.json");
    json users = json::parse(in);
    users["1"]["user_data"]["money"] = 20000;
    std::ofstream(dir + "/users.json") << users.dump();
    return dir;
}

// Needs its own fixture because the world is chosen when the base is constructed. No page is
// stubbed, so the list, the new hall and the jobs page are all the real ones.
class Founding : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Founding() : ScreenFixture({.devServer = true, .world = worldOfRichMira()}) {
        GamePages::registerScreens();
    }
    void SetUp() override { screens_test::signInAsMira(*this); }
    void visit(const std::string& page) {
        GamePages::ChangePage(page, std::make_shared<json>(json::object()));
        awaitReplies(*this);
    }
};

TEST_F(Founding, TheFounderLeadsTheNewGuildAtOnce) {
    visit("guild_list");
    screens_test::tapText(*this, "Start One!");
    ASSERT_TRUE(showing("Create a Guild"));
    GameUtils::FormInput("guild_name")->setText("Peat Cutters");
    GameUtils::FormInput("guild_tag")->setText("PEAT");
    harness().tap(harness().findText("Submit"));
    awaitReplies(*this);
    ASSERT_EQ(globalRegistry.current_page_name, "guild_detail");
    EXPECT_TRUE(showing("Peat Cutters [PEAT]"));
    // "Edit Desc" needs the player's own master flag as well as the record's, as the table of
    // viewers shows. Seeing it without a new sign-in means that founding also updated the
    // signed-in player.
    EXPECT_TRUE(showing("Edit Desc"));
    EXPECT_FALSE(showing("Read Full"));

    visit("guild_monsters");
    EXPECT_TRUE(showing("Available Jobs"));
    EXPECT_FALSE(showing("Only the Guild Master may start jobs"));
}

// Neither the params nor the player name a guild, so there is no id to ask for. The page must turn
// to the list without sending a request.
TEST_F(GuildHall, NoRecordAndNoGuildOpensTheListWithAnError) {
    GamePages::ChangePage("guild_detail", std::make_shared<json>(json::object()));
    awaitReplies(*this);
    EXPECT_EQ(globalRegistry.current_page_name, "guild_list");
    EXPECT_TRUE(showing("Guild not found"));
    EXPECT_EQ(received("api/guild_info"), 0);
}

TEST_F(GuildHall, TheJobsDotCountsTheRunningJobsAndShowsPlusAboveNine) {
    screens_test::signInAsTomas(*this);
    json record = server().payload("api/guild_info", {{"guildid", "1"}}, "2",
                                   "drossmoor-dev-device-2")["data"];
    const std::pair<int, const char*> cases[] = {{1, "1"}, {9, "9"}, {10, "+"}, {12, "+"}};
    for (const auto& [jobs, badge] : cases) {
        // Starts afresh in each pass, so the number of entries equals the case's and does not add
        // up over the cases. Nine still shows as a digit, ten is the first to show "+".
        record["monsters_active"] = json::array();
        for (int i = 0; i < jobs; ++i) {
            record["monsters_active"].push_back({{"id", i + 1}});
        }
        // The changed record travels in the params with api_call set, so the hall draws this one
        // and not the server's, which would lack the added jobs.
        GamePages::ChangePage("guild_detail",
                              std::make_shared<json>(json{{"guild", record}, {"api_call", true}}));
        awaitReplies(*this);
        auto dot = image("images/round_notification_bg.png");
        ASSERT_TRUE(dot) << jobs;
        // The label is expected right after the dot's picture among the parent's children. The
        // cast gives null for anything but a text, which the next check catches.
        auto label = std::dynamic_pointer_cast<engine::display::Text>(dot->parent()->child(1));
        ASSERT_TRUE(label) << jobs;
        EXPECT_EQ(label->text(), badge) << jobs;
    }
}

}  // namespace
