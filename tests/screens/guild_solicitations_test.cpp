// Both sides of guild admissions: the counts and message types of the overviews, the marks of
// own applications, a guild record without its guild, and against the development server the
// guild accepting an application and the player withdrawing one and accepting an invitation,
// each with its notice and its read marks.
#include "screens/guild_solicitations.hpp"
#include "screens/guild_user_solicitations.hpp"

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

TEST(AdmissionsOverview, AListIsCountedWithSeparatorsOnlyWhenItHasEntries) {
    using Lists = GamePages::AdmissionsList;
    // An empty list and an absent one give the same bare label, so the player never reads a count
    // of zero.
    EXPECT_EQ(GamePages::AdmissionsListLabel("Applications",
                                             Lists{std::vector<records::GuildSolicitation>{}}),
              "Applications");
    EXPECT_EQ(GamePages::AdmissionsListLabel("Applications", std::nullopt), "Applications");
    // The entries are default-made because only their number matters; 1250 also brings in the
    // thousands separator.
    EXPECT_EQ(GamePages::AdmissionsListLabel("Invites",
                                             Lists{std::vector<records::GuildSolicitation>(1250)}),
              "Invites (1,250)");
}

TEST(AdmissionsOverview, OnlyPlayersWhoLeadNoGuildSeeAdmissionsMessagesUnderOther) {
    using Types = std::vector<std::string>;
    // Players who lead a guild get the shorter list, without the accepted and applied messages.
    const Types led = {"guildkicked", "guildgoal"};
    const Types plain = {"guildkicked", "guildgoal", "guildaccepted", "guildapplied"};
    EXPECT_EQ(
        GamePages::OtherGuildMessageTypes(records::readPlayerAccount({{"is_guild_officer", true}})),
        led);
    // The master flag counts when sent as the number 1 as well as when sent as true. Either role
    // alone is enough for the shorter list.
    EXPECT_EQ(
        GamePages::OtherGuildMessageTypes(records::readPlayerAccount({{"is_guild_master", 1}})),
        led);
    EXPECT_EQ(
        GamePages::OtherGuildMessageTypes(records::readPlayerAccount({{"is_guild_master", false}})),
        plain);
}

TEST(AdmissionsOverview, AnOwnApplicationIsCancelledWhilePendingAndMarkedWhenDenied) {
    using GamePages::ApplicationMark;
    // Only the number 0 is pending: the text form of it gives no mark, unlike ids and flags
    // elsewhere that are read in several forms. An accepted or null status gives none either.
    struct Case {
        json status;
        ApplicationMark mark;
    } cases[] = {{0, ApplicationMark::Cancel},
                 {"0", ApplicationMark::None},
                 {2, ApplicationMark::Denied},
                 {1, ApplicationMark::None},
                 {nullptr, ApplicationMark::None}};
    for (const Case& c : cases) {
        EXPECT_EQ(GamePages::OwnApplicationMark(
                      *records::readGuildSolicitation({{"id", 1}, {"status", c.status}})),
                  c.mark)
            << c.status;
    }
}

TEST(AdmissionsOverview, AGuildRecordWithoutItsGuildCountsAsNone) {
    // Three shapes count as no guild: an empty record, one whose inner guild is a number, and
    // params that are a list instead of an object.
    EXPECT_TRUE(GamePages::AdmissionsGuild({{"guild", json::object()}}).is_null());
    EXPECT_TRUE(GamePages::AdmissionsGuild({{"guild", {{"guild", 3}}}}).is_null());
    EXPECT_TRUE(GamePages::AdmissionsGuild(json::array()).is_null());
    const json record = {{"guild", {{"id", 1}}}};
    // What comes back is the whole record with its inner guild still wrapped, not the inner guild
    // alone.
    EXPECT_EQ(GamePages::AdmissionsGuild({{"guild", record}}), record);
}

class Admissions : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The pages these screens lead to are stubs that record their visits, so a test can check the
    // params without loading them.
    Admissions() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"guild_detail", "manage_messages", "messaging"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // Sends a request as player 2 without changing who is signed in, so Mira's screen can stay the
    // one under test while Tomas acts on the other side.
    json asTomas(const std::string& action, protocol::Params params) {
        return server().payload(action, std::move(params), "2", "drossmoor-dev-device-2");
    }
    void tapText(const std::string& text) { screens_test::tapText(*this, text); }
};

TEST_F(Admissions, TheGuildAcceptsAnApplicationAndSeesItsListFetchedAnew) {
    // Sent while Mira is signed in; the switch to Tomas follows, so the application is waiting
    // when his overview loads.
    ASSERT_EQ(server().payload("api/guild_apply", {{"guildid", "1"}})["success"], 1);
    screens_test::signInAsTomas(*this);
    // An empty guild record counts as none, so the screen has to fetch the admissions itself.
    open("guild_solicitations", {{"guild", json::object()}});
    awaitReplies(*this);
    EXPECT_TRUE(showing("Guild Admissions"));
    EXPECT_TRUE(showing("Invitations")) << "an empty list is named without a count";
    EXPECT_TRUE(showing("Accepted Invitations"));
    tapText("Applications (1)");
    // One fetch brings all the lists, and opening one of them only redraws what is there. Reading
    // the list still marks its messages as read.
    EXPECT_EQ(received("api/guild_solicitations"), 1) << "switching mode fetches nothing";
    EXPECT_TRUE(showing("Guild Applications"));
    EXPECT_EQ(lastParamsOf(*this, "api/mark_type_as_read")["type"], "guildapplied");
    ASSERT_TRUE(showing("mira"));
    tapText("Accept");
    EXPECT_TRUE(showing("Member Added"));
    // Accepting changes the list on the server, so a second fetch is required, and it must return
    // to the same list instead of the overview.
    EXPECT_EQ(received("api/guild_solicitations"), 2);
    EXPECT_TRUE(showing("No Applications"));
    EXPECT_TRUE(showing("Try advertising on the forums"));
    EXPECT_EQ(field(*globalRegistry.current_page_params, "mode"), "applys");
}

TEST_F(Admissions, TheGuildCancelsAnInvitationItSent) {
    ASSERT_EQ(asTomas("api/guild_invite", {{"targetid", "1"}})["success"], 1);
    screens_test::signInAsTomas(*this);
    // Giving the mode in the params opens the list directly, without passing through the overview.
    open("guild_solicitations", {{"mode", "invites"}});
    awaitReplies(*this);
    EXPECT_TRUE(showing("Guild Invitations"));
    EXPECT_TRUE(showing("sent by: tomas"));
    tapText("Cancel");
    EXPECT_TRUE(showing("Invitation Canceled"));
    // The hint for an empty list shows that the cancelled invitation has left the list too.
    EXPECT_TRUE(showing("Invite users when scouting them out"));
}

TEST_F(Admissions, ThePlayerWithdrawsAnApplicationAndJoinsTheGuildThatInvitedThem) {
    // The application goes to guild 3 and the invitation comes from guild 1, so each list has
    // exactly one entry and the two cannot be mixed up.
    ASSERT_EQ(server().payload("api/guild_apply", {{"guildid", "3"}})["success"], 1);
    ASSERT_EQ(asTomas("api/guild_invite", {{"targetid", "1"}})["success"], 1);
    open("guild_user_solicitations");
    awaitReplies(*this);
    EXPECT_TRUE(showing("Guild Messaging"));
    EXPECT_TRUE(showing("Application Rejections"));
    EXPECT_TRUE(showing("Invites (1)"));
    tapText("Applied to (1)");
    EXPECT_TRUE(showing("Guilds Applied To"));
    EXPECT_TRUE(showing("Adder Lane"));
    tapText("Cancel");
    EXPECT_TRUE(showing("Application Withdrawn"));
    EXPECT_TRUE(showing("No Applications"));

    // Opened anew in the other mode, since the withdrawal left the page on the applications.
    open("guild_user_solicitations", {{"mode", "invites"}});
    awaitReplies(*this);
    EXPECT_EQ(lastParamsOf(*this, "api/mark_type_as_read")["type"], "guildinvite");
    ASSERT_TRUE(showing("Fogwardens"));
    tapText("Accept");
    // Checked before the last visit is read, because an empty record of visits has no last entry.
    ASSERT_FALSE(visitsOf("guild_detail").empty());
    // Compared as text, so it does not matter whether the id was passed on as a number or as text.
    EXPECT_EQ(idText(visitsOf("guild_detail").back()["guild_id"]), "1");
    EXPECT_TRUE(showing("Guild Joined"));
}

TEST_F(Admissions, ThePlayersEmptyInvitationsStillMarkInvitationMessagesRead) {
    open("guild_user_solicitations", {{"mode", "invites"}});
    awaitReplies(*this);
    EXPECT_TRUE(showing("Invite users when scouting them out"));
    // The marking must not depend on there being entries: messages about invitations that are gone
    // would otherwise stay unread.
    EXPECT_EQ(lastParamsOf(*this, "api/mark_type_as_read")["type"], "guildinvite");
}

TEST_F(Admissions, TheOtherRowOpensTheGuildMessagesOfAPlainMember) {
    open("guild_user_solicitations");
    awaitReplies(*this);
    tapText("Other");
    ASSERT_EQ(visitsOf("manage_messages").size(), 1u);
    // Mira leads no guild, so she gets all four types, joined by commas into one param in the
    // order of the overview's list.
    EXPECT_EQ(visitsOf("manage_messages")[0]["types"],
              "guildkicked,guildgoal,guildaccepted,guildapplied");
    EXPECT_EQ(visitsOf("manage_messages")[0]["title"], "Other");
}

}  // namespace
