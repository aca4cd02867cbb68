// The earlier guild admissions against the development server: the guild's overview with its
// counts, an application accepted and an invitation cancelled through the guild model, the
// player's overview, a withdrawal, a denied application, an invitation accepted, the read marks
// of each side, and a mode the pages do not draw.
#include "earlier/guild_solicitations.hpp"

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/guild_rooms.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;
using screens_test::lastParamsOf;

// Visits the guild's and the player's admissions pages, taps their texts, then checks what is on
// show and which requests the development server received. The fixture prepares the shared guild
// rooms before it switches to the earlier screens and names the pages that taps lead away to. An
// application or invitation is mostly sent to the server first, so that the page's own fetch finds
// it. The last two tests hand over ready lists with api_call set, as a finished fetch would, to
// draw rows the server does not hold.
class EarlierAdmissions : public screens_test::GuildRooms {
  protected:
    void SetUp() override {
        GuildRooms::SetUp();
        earlier_test::useEarlierScreens(*this, {"manage_messages", "guild_detail", "guild_list"});
    }
    // Reads the server's request log anew and adds one for each mark request of this type. The
    // count runs over the whole test, so an unchanged number after a later step shows that the
    // step marked nothing.
    int marks(const std::string& type) {
        int n = 0;
        for (const json& request : control("/_control/requests")) {
            // The path is compared first, so params is looked into only for the mark requests;
            // reading a missing key of a const json is undefined.
            n += request["path"] == "api/mark_type_as_read" && request["params"]["type"] == type;
        }
        return n;
    }
};

TEST(EarlierAdmissionModes, OnlyTheOverviewAndTheTwoListsAreDrawn) {
    // A null mode is how the overview is asked for.
    EXPECT_TRUE(earlier::GamePages::AdmissionsModeShown(nullptr));
    EXPECT_TRUE(earlier::GamePages::AdmissionsModeShown("applys"));
    EXPECT_TRUE(earlier::GamePages::AdmissionsModeShown("invites"));
    EXPECT_FALSE(earlier::GamePages::AdmissionsModeShown("kicks"));
    EXPECT_FALSE(earlier::GamePages::AdmissionsModeShown(""));
}

TEST_F(EarlierAdmissions, TheGuildCountsAcceptsAndMarksApplicationsReadOnlyWhenThereAreSome) {
    // Mira applies before tomas opens the page, so his first fetch already holds the one
    // application counted in "Applications (1)".
    asMira("api/guild_apply", {{"guildid", "1"}});
    signInAsTomas();
    visit("guild_solicitations");
    EXPECT_EQ(received("api/guild_info"), 1) << "the guild fetched first";
    for (const char* text :
         {"Guild Admissions", "Invitations", "Applications (1)", "Accepted Invitations", "My Guild",
          "All Guilds", "Guild Membership"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_FALSE(showing("Create")) << "a player in a guild creates none";
    tapText("Accepted Invitations");
    // Fatal on purpose, as the next check indexes the first entry.
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0].params, (json{{"types", "guildaccepted"},
                                        {"title", "Accepted Invitations"},
                                        {"backtrack_page", "guild_solicitations"}}));

    visit("guild_solicitations");
    tapText("Applications (1)");
    // One fetch for each of the two visits; the tap into the applications reuses the record of the
    // second.
    EXPECT_EQ(received("api/guild_solicitations"), 2) << "the mode shows without a fetch";
    EXPECT_TRUE(showing("Guild Applications"));
    EXPECT_EQ(marks("guildapplied"), 1);
    tapText("Accept");
    // Checks only that the id is sent as text, whatever its value.
    EXPECT_EQ(lastParamsOf(*this, "api/guild_apply_accept")["applyid"].is_string(), true);
    EXPECT_TRUE(showing("Member Added"));
    EXPECT_TRUE(showing("No Applications")) << "fetched anew in the same mode";
    // Still the one mark from the first drawing: accepting fetched and drew the mode again, now
    // with an empty list.
    EXPECT_EQ(marks("guildapplied"), 1) << "an empty list marks nothing";
}

TEST_F(EarlierAdmissions, TheGuildCancelsAnInvitationItSent) {
    asTomas("api/guild_invite", {{"targetid", "1"}});
    signInAsTomas();
    // The mode in the parameters opens the list directly, without a tap on the overview.
    visit("guild_solicitations", {{"mode", "invites"}});
    EXPECT_TRUE(showing("Guild Invitations"));
    EXPECT_TRUE(showing("mira"));
    EXPECT_TRUE(showing("sent by: tomas"));
    tapText("Cancel");
    EXPECT_TRUE(showing("Invitation Canceled"));
    EXPECT_TRUE(showing("Invite users when scouting them out"));
}

TEST_F(EarlierAdmissions, ThePlayerWithdrawsSeesADenialAndJoinsTheGuildThatInvited) {
    // The page is visited as mira. Her application goes to guild 3 and the invitation comes from
    // guild 1, so each count is 1 and the two lists name different guilds.
    asMira("api/guild_apply", {{"guildid", "3"}});
    asTomas("api/guild_invite", {{"targetid", "1"}});
    visit("guild_user_solicitations");
    for (const char* text : {"Guild Messaging", "Invites (1)", "Applied to (1)",
                             "Application Rejections", "Other", "Create", "Guild Requests"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    tapText("Other");
    // The types travel as one comma-separated string, so their order counts in this comparison.
    EXPECT_EQ(visitsOf("manage_messages").back()["types"],
              "guildkicked,guildgoal,guildaccepted,guildapplied");
    EXPECT_EQ(visitsOf("manage_messages").back()["backtrack_page"], "guild_user_solicitations");

    visit("guild_user_solicitations", {{"mode", "applys"}});
    EXPECT_TRUE(showing("Guilds Applied To"));
    EXPECT_TRUE(showing("Adder Lane"));
    tapText("Cancel");
    EXPECT_TRUE(showing("Application Withdrawn"));
    EXPECT_TRUE(showing("No Applications"));
    // Closes the notice of the withdrawal so that it does not lie over the invitations visited
    // next.
    GameUtils::KillModal();

    visit("guild_user_solicitations", {{"mode", "invites"}});
    EXPECT_EQ(marks("guildinvite"), 1);
    tapText("Accept");
    ASSERT_FALSE(visitsOf("guild_detail").empty());
    EXPECT_EQ(idText(visitsOf("guild_detail").back()["guild_id"]), "1");
    EXPECT_TRUE(showing("Guild Joined"));
}

TEST_F(EarlierAdmissions, DeniedAndOtherStatusesCarryNoCancelAndEmptyInvitationsStillMark) {
    // Status 2 is drawn as denied, while 5 has no label of its own here: its row shows the guild's
    // name and neither "Denied" nor a button.
    const json lists = {{"applys",
                         {{{"id", 1}, {"guildname", "Bell Divers"}, {"status", 2}},
                          {{"id", 2}, {"guildname", "Adder Lane"}, {"status", 5}}}},
                        {"invites", json::array()}};
    visit("guild_user_solicitations",
          {{"mode", "applys"}, {"user_solicitations", lists}, {"api_call", true}});
    EXPECT_TRUE(showing("Denied"));
    EXPECT_TRUE(showing("Adder Lane"));
    EXPECT_FALSE(showing("Cancel"));
    // One label for two rows proves that status 5 is not taken for a denial.
    EXPECT_EQ(countTexts("Denied"), 1);

    visit("guild_user_solicitations",
          {{"mode", "invites"}, {"user_solicitations", lists}, {"api_call", true}});
    EXPECT_TRUE(showing("Invite users when scouting them out"));
    // Unlike the guild's applications, which are marked only when the list has entries.
    EXPECT_EQ(marks("guildinvite"), 1) << "marked though there is none";

    // A mode that AdmissionsModeShown refuses draws neither the overview nor a list.
    visit("guild_user_solicitations",
          {{"mode", "kicks"}, {"user_solicitations", lists}, {"api_call", true}});
    EXPECT_FALSE(showing("Guild Messaging"));
    EXPECT_TRUE(showing("All Guilds")) << "the strip and the top bar only";
    EXPECT_TRUE(showing("Guild Requests"));
}

TEST_F(EarlierAdmissions, AListTheRecordLacksHasNoRowAndTheFixedRowsStay) {
    // Each case hands its page one list under the parameter named by record. The row of that list
    // must show its count, the row of the absent list must be gone, and a row that depends on no
    // list must remain.
    struct Case {
        const char* page;
        const char* record;
        json lists;
        const char* shown;
        const char* missing;
        const char* fixed;
    };
    const Case cases[] = {
        {"guild_user_solicitations",
         "user_solicitations",
         {{"applys", {{{"id", 1}, {"guildname", "Bell Divers"}, {"status", 0}}}}},
         "Applied to (1)",
         "Invites",
         "Application Rejections"},
        {"guild_solicitations",
         "solicitations",
         {{"invites", {{{"id", 1}, {"targetname", "mira"}, {"sourcename", "tomas"}}}}},
         "Invitations (1)",
         "Applications",
         "Accepted Invitations"},
    };
    signInAsTomas();
    // Fetched once as player 2 and given to both pages, so that only the lists differ between the
    // cases.
    const json guild = server().payload("api/guild_info", {{"guildid", "1"}}, "2",
                                        "drossmoor-dev-device-2")["data"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        visit(c.page, {{c.record, c.lists}, {"guild", guild}, {"api_call", true}});
        EXPECT_TRUE(showing(c.shown));
        EXPECT_FALSE(showing(c.missing));
        EXPECT_TRUE(showing(c.fixed));
    }
}

}  // namespace
