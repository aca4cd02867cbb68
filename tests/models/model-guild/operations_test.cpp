// The guild model's operations against a scripted server: what each sends, the page it opens with
// which params, and the notice or error it leaves.
#include "models/model-guild/model-guild.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// Stubbed so that a change to one of these pages is recorded as a visit with its params.
const std::vector<std::string> kGuildPages = {"guild_list",
                                              "guild_detail",
                                              "guild_registry",
                                              "guild_monsters",
                                              "guild_monster_attack",
                                              "guild_warehouse",
                                              "guild_forum",
                                              "guild_thread",
                                              "guild_solicitations",
                                              "guild_user_solicitations",
                                              "trinkleforsale",
                                              "home",
                                              "messaging",
                                              "more"};

// Its members are public because the calls in the table of successes are plain lambdas outside the
// class, and they use the fixture through a reference to set the scene.
class GuildModel : public ::testing::Test, public testsupport::ScreenFixture {
  public:
    GuildModel() {
        stubPages(testsupport::kActionPages);
        stubPages(kGuildPages);
        // Puts the player in guild 3, the guild that the operations on the player's own hall are
        // expected to reopen.
        user::overwriteUser(testsupport::wholePlayer({{"guildid", 3}}));
    }

    // Opens a page, lets the change finish and then forgets the visit. What a test finds in visits
    // afterwards comes from the operation, not from this preparation.
    void standOn(const std::string& page, const json& params) {
        GamePages::ChangePage(page, std::make_shared<json>(params));
        settle();
        visits.clear();
    }

    // A dialog form with one text field per input and its error and response lines.
    void makeForm(const json& inputs) {
        auto& form = GameUtils::NewDialogForm();
        for (const auto& [key, text] : inputs.items()) {
            auto input = engine::native::newTextField(nullptr, 160, 100, 200, 24);
            input->setText(text.get<std::string>());
            form.inputs[key] = input;
            // The fixture holds its own reference besides the form's, so that dropForm can remove
            // the field even if the form has been replaced or closed by then.
            kept.push_back(input);
        }
        for (const char* key : {"error", "response"}) {
            auto line =
                engine::display::newText(nullptr, "", 160, 140, engine::display::kSystemFont, 13);
            form.labels[key] = line;
            lines.push_back(line);
        }
    }
    // Takes the fields and lines off the screen before it lets go of the form. Both lists end up
    // empty, so a second call, such as the one from TearDown after a loop has already dropped its
    // form, finds nothing to remove.
    void dropForm() {
        for (auto& input : kept) {
            input->removeSelf();
        }
        for (auto& line : lines) {
            line->removeSelf();
        }
        kept.clear();
        lines.clear();
        globalRegistry.form.reset();
    }
    // Also cleans up when a failed ASSERT leaves a test before its own dropForm.
    void TearDown() override { dropForm(); }

    std::vector<std::shared_ptr<engine::native::TextField>> kept;
    std::vector<std::shared_ptr<engine::display::Text>> lines;
};

const json kRecord = {{"guild", {{"id", 3}, {"name", "Adder Lane"}}}, {"members", json::array()}};
// Two empty lists still count as a usable reply: what matters is that they are lists, not that
// they hold anything.
const json kLists = {{"applys", json::array()}, {"invites", json::array()}};

// One operation with its scripted reply and everything expected of it. The call takes the fixture
// because some operations depend on the page on show and must first stand on it.
struct Case {
    const char* name;
    std::function<void(GuildModel&)> call;
    const char* action;
    // Only these entries are compared, so a row may leave out parameters that it does not care
    // about.
    std::map<std::string, std::string> params;
    // Names parameters that must be missing from the query altogether; an empty value would not
    // do.
    std::vector<std::string> absent;
    json data;
    const char* page;  // "": nothing opens
    // Compared as a whole, unlike the query parameters: one extra or missing key fails the row.
    json pageParams;
    // An empty text skips the check for a notice; it does not demand that none is shown.
    const char* notice;
};

// The params show two kinds of operation. A fetch hands its data to the page with api_call set, so
// the page need not ask again. An operation that changes something opens its page without that
// mark, at most with an id or the params worth keeping, so the page fetches the new state itself.
const Case successes[] = {
    {"GetGuildOpensTheHallWithTheRecord",
     [](GuildModel&) { GameGuild::GetGuild(3); },
     "api/guild_info",
     {{"guildid", "3"}},
     {},
     kRecord,
     "guild_detail",
     {{"guild", kRecord}, {"api_call", true}},
     ""},
    {"GetGuildWithACallbackOpensNothing",
     [](GuildModel&) { GameGuild::GetGuild(3, {.callback = [](const json&) {}}); },
     "api/guild_info",
     {{"guildid", "3"}},
     {},
     kRecord,
     "",
     nullptr,
     ""},
    {"RegistryWithoutANoteTypeAsksForEveryType",
     [](GuildModel&) { GameGuild::GetGuildRegistry(3); },
     "api/register_get",
     {{"ownertype", "guild"}, {"ownerid", "3"}, {"max", "30"}, {"start", "0"}},
     {"notetype"},
     {{"notes", json::array()}},
     "guild_registry",
     {{"registry", {{"notes", json::array()}}}, {"page", 0}, {"api_call", true}},
     ""},
    {"RegistryOfOneTypeKeepsItsPage",
     [](GuildModel&) {
         // With 30 notes to a page, page 1 starts at note 30. The caller gives both numbers: start
         // goes to the server, while page is handed on to the registry page. The row before shows
         // the defaults, start 0, page 0 and max 30.
         GameGuild::GetGuildRegistry(3, {.notetype = "moneyin", .start = 30, .page = 1});
     },
     "api/register_get",
     {{"notetype", "moneyin"}, {"start", "30"}},
     {},
     json::object(),
     "guild_registry",
     {{"registry", json::object()}, {"page", 1}, {"notetype", "moneyin"}, {"api_call", true}},
     ""},
    {"GetMonstersOpensTheJobs",
     [](GuildModel&) { GameGuild::GetMonsters(); },
     "api/guild_monsters",
     {},
     {},
     {{"active", json::array()}},
     "guild_monsters",
     {{"monster_data", {{"active", json::array()}}}, {"api_call", true}},
     ""},
    {"GetMonsterOpensTheJob",
     [](GuildModel&) { GameGuild::GetMonster(5); },
     "api/guild_monster",
     {{"monsterid", "5"}},
     {},
     {{"monster", {{"id", 5}}}, {"status", "active"}},
     "guild_monster_attack",
     {{"monster_id", 5},
      {"monster", {{"monster", {{"id", 5}}}, {"status", "active"}}},
      {"api_call", true}},
     ""},
    {"GetWarehouseOpensIt",
     [](GuildModel&) { GameGuild::GetWarehouse(3); },
     "api/warehouse_get",
     {{"guildid", "3"}},
     {},
     {{"slots", json::array()}},
     "guild_warehouse",
     {{"warehouse", {{"slots", json::array()}}}, {"guild_id", 3}, {"api_call", true}},
     ""},
    {"WarehouseAddJoinsTheIdsAndOpensTheOwnWarehouse",
     [](GuildModel&) {
         // One id is a number and the other is text; both end up in the single parameter
         // "101,102". The next row shows that an empty list drops the parameter instead of sending
         // it empty.
         GameGuild::WarehouseAdd(json::array({101, "102"}));
     },
     "api/warehouse_add",
     {{"trinkleids", "101,102"}},
     {},
     testsupport::wholePlayer(),
     "guild_warehouse",
     nullptr,
     ""},
    {"WarehouseAddOfNothingLeavesTheIdsOut",
     [](GuildModel&) { GameGuild::WarehouseAdd(json::array()); },
     "api/warehouse_add",
     {},
     {"trinkleids"},
     testsupport::wholePlayer(),
     "guild_warehouse",
     nullptr,
     ""},
    {"WarehouseRemoveOpensHome",
     [](GuildModel&) { GameGuild::WarehouseRemove(json::array({701})); },
     "api/warehouse_remove",
     {{"trinkleids", "701"}},
     {},
     testsupport::wholePlayer(),
     "home",
     nullptr,
     ""},
    {"GetThreadsOpensTheLounge",
     [](GuildModel&) { GameGuild::GetThreads(0, 10, 3); },
     "api/guild_forum_info",
     {{"page", "0"}, {"pagesize", "10"}, {"threadsize", "3"}},
     {},
     {{"page", 0}},
     "guild_forum",
     {{"page", 0}, {"thread_data", {{"page", 0}}}, {"api_call", true}},
     ""},
    {"GetThreadOpensTheThread",
     [](GuildModel&) { GameGuild::GetThread(4, 1, 10); },
     "api/guild_forum_topic_info",
     {{"threadid", "4"}, {"page", "1"}, {"pagesize", "10"}},
     {},
     {{"page", 1}},
     "guild_thread",
     {{"page", 1}, {"thread_detail", {{"page", 1}}}, {"api_call", true}},
     ""},
    {"PromoteReopensTheOwnHallById",
     [](GuildModel&) { GameGuild::GuildPromote(4); },
     "api/guild_promote",
     {{"targetid", "4"}},
     {},
     testsupport::wholePlayer({{"guildid", 3}}),
     "guild_detail",
     {{"guild_id", 3}},
     ""},
    {"DemoteReopensTheOwnHallById",
     [](GuildModel&) { GameGuild::GuildDemote("4"); },
     "api/guild_demote",
     {{"targetid", "4"}},
     {},
     testsupport::wholePlayer({{"guildid", 3}}),
     "guild_detail",
     {{"guild_id", 3}},
     ""},
    {"BootReopensTheOwnHallById",
     [](GuildModel&) { GameGuild::GuildRemoveMember(4); },
     "api/guild_remove_member",
     {{"targetid", "4"}},
     {},
     testsupport::wholePlayer({{"guildid", 3}}),
     "guild_detail",
     {{"guild_id", 3}},
     ""},
    {"EditInfoReopensTheOwnHallById",
     [](GuildModel&) { GameGuild::GuildEditInfo("Fog"); },
     "api/guild_edit_info",
     {{"desc", "Fog"}},
     {},
     {{"guild", kRecord["guild"]}},
     "guild_detail",
     {{"guild_id", 3}},
     ""},
    {"SolicitationsAddTheListsToTheParamsOnShow",
     [](GuildModel& t) {
         // The operation adds its lists to the params of the page on show, so the page has to be
         // open first. The guild given here must still be there when the page reopens.
         t.standOn("guild_solicitations", {{"guild", kRecord}});
         GameGuild::GetSolicitations(3);
     },
     "api/guild_solicitations",
     {{"guildid", "3"}},
     {},
     kLists,
     "guild_solicitations",
     {{"guild", kRecord}, {"solicitations", kLists}, {"api_call", true}},
     ""},
    {"UserSolicitationsAddTheirLists",
     [](GuildModel& t) {
         // Starts from empty params, so the lists and the mark must be all that the reopened page
         // gets.
         t.standOn("guild_user_solicitations", json::object());
         GameGuild::GetUserSolicitations();
     },
     "api/guild_usersolicitations",
     {},
     {},
     kLists,
     "guild_user_solicitations",
     {{"user_solicitations", kLists}, {"api_call", true}},
     ""},
    {"AcceptingAnApplicationFetchesTheListsAgain",
     [](GuildModel& t) {
         // Begins with params that are already fetched. After the acceptance both the old lists
         // and api_call must be gone and only the guild kept; with the mark left in, the page
         // would go on showing the application just accepted.
         t.standOn("guild_solicitations",
                   {{"guild", kRecord}, {"solicitations", kLists}, {"api_call", true}});
         GameGuild::GuildApplyAccept(8);
     },
     "api/guild_apply_accept",
     {{"applyid", "8"}},
     {},
     testsupport::wholePlayer(),
     "guild_solicitations",
     {{"guild", kRecord}},
     "Member Added"},
    {"RejectingAnApplication",
     [](GuildModel& t) {
         // Here the mark is set but there are no lists, so removing the lists must also work when
         // they are absent.
         t.standOn("guild_solicitations", {{"guild", kRecord}, {"api_call", true}});
         GameGuild::GuildApplyReject(8);
     },
     "api/guild_apply_reject",
     {{"applyid", "8"}},
     {},
     testsupport::wholePlayer(),
     "guild_solicitations",
     {{"guild", kRecord}},
     "Application Rejected"},
    {"CancellingAnInvitation",
     [](GuildModel& t) {
         // The mode is not part of the fetched data and therefore survives the reopening.
         t.standOn("guild_solicitations", {{"mode", "invites"}});
         GameGuild::GuildInviteCancel(9);
     },
     "api/guild_invite_cancel",
     {{"inviteid", "9"}},
     {},
     testsupport::wholePlayer(),
     "guild_solicitations",
     {{"mode", "invites"}},
     "Invitation Canceled"},
    {"WithdrawingAnApplication",
     [](GuildModel& t) {
         // The player's own page has nothing worth keeping: it reopens without params, whereas the
         // guild's page above keeps its guild or mode.
         t.standOn("guild_user_solicitations", {{"user_solicitations", kLists}});
         GameGuild::GuildApplyCancel(8);
     },
     "api/guild_apply_cancel",
     {{"applyid", "8"}},
     {},
     testsupport::wholePlayer(),
     "guild_user_solicitations",
     nullptr,
     "Application Withdrawn"},
    {"RejectingAnInvitation",
     [](GuildModel& t) {
         // The mark alone must be dropped as well, or the page would not fetch its lists again.
         t.standOn("guild_user_solicitations", {{"api_call", true}});
         GameGuild::GuildInviteReject(9);
     },
     "api/guild_invite_reject",
     {{"inviteid", "9"}},
     {},
     testsupport::wholePlayer(),
     "guild_user_solicitations",
     nullptr,
     "Invitation Rejected"},
    {"AcceptingAnInvitationOpensTheNewGuildsHall",
     [](GuildModel& t) {
         // The player starts in guild 3 and the reply brings a player in guild 12. The hall opened
         // is that of 12, so the id must be read from the reply and not from the player as it was
         // before the call.
         t.standOn("guild_user_solicitations", {{"user_solicitations", kLists}});
         GameGuild::GuildInviteAccept(9);
     },
     "api/guild_invite_accept",
     {{"inviteid", "9"}},
     {},
     testsupport::wholePlayer({{"guildid", 12}}),
     "guild_detail",
     {{"guild_id", 12}},
     "Guild Joined"},
};

TEST_F(GuildModel, EachSuccessSendsItsParametersThenOpensItsPageAndNotice) {
    for (const Case& c : successes) {
        SCOPED_TRACE(c.name);
        // A reply that carries a player can change the stored one, as the last row does with guild
        // 12. Each row therefore begins again in guild 3.
        user::overwriteUser(testsupport::wholePlayer({{"guildid", 3}}));
        // Needed for the rows that never call standOn. The others clear the visits once more
        // inside their call, after their page has opened.
        visits.clear();
        answer(c.action, {{"success", 1}, {"data", c.data}});
        c.call(*this);
        settle();
        auto params = lastSent();
        // Looks at the last request, so an operation that sent a further one after its own would
        // fail here.
        EXPECT_NE(network().requests().back().url.find(c.action), std::string::npos);
        for (const auto& [key, value] : c.params) {
            EXPECT_EQ(params[key], value) << key;
        }
        for (const std::string& key : c.absent) {
            EXPECT_FALSE(params.contains(key)) << key;
        }
        if (std::string(c.page).empty()) {
            EXPECT_TRUE(visits.empty());
        } else {
            // Exactly one page may open. This has to be an ASSERT because the next lines read the
            // first visit.
            ASSERT_EQ(visits.size(), 1u);
            EXPECT_EQ(opened()[0].name, c.page);
            EXPECT_EQ(opened()[0].params, c.pageParams);
        }
        if (*c.notice != '\0') {
            EXPECT_TRUE(showing(c.notice));
        }
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
        // Closes the notice; otherwise its text would still be on show and could satisfy the check
        // of a later row.
        GameUtils::KillModal();
    }
}

// Simpler than the rows for successes: the call takes no fixture, because the test puts every row
// on the same page with the same form open.
struct Failure {
    const char* name;
    std::function<void()> call;
    const char* action;
    const char* page;       // "": the player stays
    bool inForm;            // the text goes into the dialog's error line, not the error box
    // Matters only for a row that names a page, so rows where the player stays can leave it out.
    json params = nullptr;  // of the page opened
};

// A page's fetch leaves the player where they are: the page's fetch pass goes to its parent.
const Failure failures[] = {
    {"GuildFetch", [] { GameGuild::GetGuild(3); }, "api/guild_info", "", false},
    {"GuildFetchWithACallback", [] { GameGuild::GetGuild(3, {.callback = [](const json&) {}}); },
     "api/guild_info", "", false},
    {"Jobs", [] { GameGuild::GetMonsters(); }, "api/guild_monsters", "", false},
    {"Warehouse", [] { GameGuild::GetWarehouse(3); }, "api/warehouse_get", "", false},
    {"Lounge", [] { GameGuild::GetThreads(0, 10, 3); }, "api/guild_forum_info", "", false},
    {"Thread", [] { GameGuild::GetThread(4, 0, 10); }, "api/guild_forum_topic_info", "", false},
    {"Job", [] { GameGuild::GetMonster(5); }, "api/guild_monster", "", false},
    {"GuildSideLists", [] { GameGuild::GetSolicitations(3); }, "api/guild_solicitations", "",
     false},
    {"PlayerSideLists", [] { GameGuild::GetUserSolicitations(); }, "api/guild_usersolicitations",
     "", false},
    {"Registry", [] { GameGuild::GetGuildRegistry(3); }, "api/register_get", "", false},
    {"Promote", [] { GameGuild::GuildPromote(4); }, "api/guild_promote", "", false},
    {"Boot", [] { GameGuild::GuildRemoveMember(4); }, "api/guild_remove_member", "", false},
    {"WarehouseAdd", [] { GameGuild::WarehouseAdd(json::array({101})); }, "api/warehouse_add", "",
     false},
    {"Accept", [] { GameGuild::GuildApplyAccept(8); }, "api/guild_apply_accept", "", false},
    {"InviteAccept", [] { GameGuild::GuildInviteAccept(9); }, "api/guild_invite_accept", "", false},
    {"EditInfo", [] { GameGuild::GuildEditInfo("x"); }, "api/guild_edit_info", "", false},
    {"NewThread", [] { GameGuild::ForumTopicNew("s", "b"); }, "api/guild_forum_topic_new", "",
     true},
};

TEST_F(GuildModel, EachRefusalShowsItsTextWhereTheOperationSays) {
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        // Stands on a page that none of these operations belongs to, so a visit recorded
        // afterwards would be the operation's doing.
        standOn("more", json::object());
        // The form is open for every row, even for operations that have no dialog. Their refusals
        // must still be shown although an error line is at hand, and only the new thread is
        // expected to write into that line.
        makeForm({{"subject_content", "s"}, {"body_content", "b"}});
        answer(f.action, {{"success", 0}, {"error", "Not for you"}});
        f.call();
        settle();
        // An empty name means that the refusal must not change the page at all.
        if (*f.page == '\0') {
            EXPECT_TRUE(visits.empty());
        } else {
            ASSERT_FALSE(visits.empty());
            EXPECT_EQ(opened()[0].name, f.page);
            EXPECT_EQ(opened()[0].params, f.params);
        }
        if (f.inForm) {
            EXPECT_EQ(formText("error"), "Not for you");
        } else {
            EXPECT_TRUE(showing("Not for you"));
        }
        GameUtils::KillModal();
        // Drops the form after each row so that the next one starts with an empty error line.
        dropForm();
    }
}

// A dialog's refusal whose dialog the player has closed meanwhile goes to the error box.
TEST_F(GuildModel, ADialogsRefusalAfterItsDialogClosedShowsInTheErrorBox) {
    // These operations are started from dialogs, and with a form open their refusal would belong
    // in its error line.
    const struct {
        const char* action;
        std::function<void()> call;
    } cases[] = {
        {"api/warehouse_edit", [] { GameGuild::WarehouseEdit({.slot_id = 4}); }},
        {"api/guild_forum_topic_new", [] { GameGuild::ForumTopicNew("s", "b"); }},
        {"api/guild_forum_topic_post", [] { GameGuild::ForumTopicPost(4, 15, "b"); }},
        {"api/find_for_sale", [] { GameGuild::SearchTrinkleForSale("moth"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        standOn("more", json::object());
        answer(c.action, {{"success", 0}, {"error", "Not for you"}});
        // No form is made in this test, so when the refusal arrives there is no error line to
        // write to, just as after the player has closed the dialog. The text must not get lost.
        c.call();
        settle();
        EXPECT_TRUE(showing("Not for you"));
        GameUtils::KillModal();
    }
}

TEST_F(GuildModel, AnAdmissionsReplyAfterThePlayerMovedOnReopensWithTheParamsItWasAskedWith) {
    standOn("guild_solicitations", {{"guild", kRecord}, {"mode", "applys"}});
    answer("api/guild_solicitations", {{"success", 1}, {"data", kLists}});
    GameGuild::GetSolicitations(3);
    // Changes the page after the request has gone out and before settle delivers the reply. From
    // then on the params on show are those with the tab, no longer those the request was made
    // with.
    GamePages::ChangePage("more", std::make_shared<json>(json{{"tab", "x"}}));
    settle();
    // The move to the other page can be among the visits too, so the checks below take the last
    // one instead of counting.
    ASSERT_FALSE(visits.empty());
    EXPECT_EQ(opened().back().name, "guild_solicitations");
    // The lists are added to the guild and mode that were on show at the time of the request. As
    // the whole object is compared, a tab taken over from the page opened in between would fail.
    EXPECT_EQ(opened().back().params, (json{{"guild", kRecord},
                                            {"mode", "applys"},
                                            {"solicitations", kLists},
                                            {"api_call", true}}));
}

TEST(GuildOfficers, TheOfficerTestReadsIdsAsNumbers) {
    // One officer's id is a number and the other's is text, and the rows ask with the opposite
    // kind: "12" finds 12 and 14 finds "14". A null record, a null user or a null officer list
    // makes nobody an officer.
    const json record = {{"officers", {{{"id", 12}}, {{"id", "14"}}}}};
    struct Row {
        json record;
        json user;
        bool officer;
    } rows[] = {{record, "12", true},     {record, 14, true},
                {record, 13, false},      {nullptr, 12, false},
                {record, nullptr, false}, {{{"officers", nullptr}}, 12, false}};
    for (const Row& row : rows) {
        EXPECT_EQ(GameGuild::isOfficer(row.record, row.user), row.officer) << row.user;
    }
}

}  // namespace

// A success whose data lacks its record would reopen the screen without it, and the screen would
// fetch again on every reopening: it takes the operation's failure path instead.
TEST_F(GuildModel, ASuccessWithoutItsRecordTakesTheFailurePath) {
    // Each reply says success but brings data the operation cannot use: the record is missing, is
    // of the wrong kind, or there is no data at all.
    struct Unusable {
        const char* name;
        std::function<void()> call;
        const char* action;
        json data;
        const char* page;  // the parent the page's fetch pass is marked with
    } cases[] = {
        {"a guild without its guild",
         [] { GameGuild::GetGuild(3); },
         "api/guild_info",
         {{"members", json::array()}},
         "guild_list"},
        {"a guild for a callback", [] { GameGuild::GetGuild(3, {.callback = [](const json&) {}}); },
         "api/guild_info", nullptr, "guild_list"},
        {"a warehouse that is no record", [] { GameGuild::GetWarehouse(3); }, "api/warehouse_get",
         json::array(), "guild_list"},
        {"notes that are no list",
         [] { GameGuild::GetGuildRegistry(3); },
         "api/register_get",
         {{"notes", "moneyin"}},
         "guild_detail"},
        {"admissions without data", [] { GameGuild::GetSolicitations(3); },
         "api/guild_solicitations", nullptr, "guild_detail"},
        {"admissions lists of the wrong kind",
         [] { GameGuild::GetUserSolicitations(); },
         "api/guild_usersolicitations",
         {{"applys", 4}},
         "messaging"},
        {"a lounge that is no record", [] { GameGuild::GetThreads(0, 10, 3); },
         "api/guild_forum_info", json::array({"not", "the", "data"}), "guild_list"},
        {"a thread page of posts that are no list",
         [] { GameGuild::GetThread(4, 0, 10); },
         "api/guild_forum_topic_info",
         {{"posts", 3}},
         "guild_forum"},
        {"jobs without data", [] { GameGuild::GetMonsters(); }, "api/guild_monsters", nullptr,
         "guild_list"},
        {"a job without its id",
         [] { GameGuild::GetMonster(5); },
         "api/guild_monster",
         {{"status", "active"}},
         "guild_monsters"},
    };
    // Scripted so that a request for the player made along the way gets an answer too, one that
    // keeps the player in guild 3.
    answer("api/get_user", {{"success", 1}, {"data", testsupport::wholePlayer({{"guildid", 3}})}});
    for (const Unusable& c : cases) {
        SCOPED_TRACE(c.name);
        // This page is no row's expected parent, so arriving at the parent proves that the failure
        // path moved the player.
        standOn("more", json::object());
        answer(c.action, {{"success", 1}, {"data", c.data}});
        // Counted as a difference because two rows use api/guild_info, and the second finds the
        // first one's request already in the list.
        const std::size_t before = sent(c.action).size();
        // Has to come before the call, as when a page starts its own fetch. The mark makes the
        // failure open the parent; the refusals tested above, made without one, leave the player
        // where they are.
        GamePages::MarkFetchPass(c.page);
        c.call();
        settle();
        ASSERT_FALSE(visits.empty());
        EXPECT_EQ(opened().back().name, c.page);
        // One request more and no further: reopening the page that lacks its record would have
        // sent another.
        EXPECT_EQ(sent(c.action).size(), before + 1) << "no second fetch";
        // The server reported no error of its own, so the model has to supply this text.
        EXPECT_TRUE(showing("Invalid response from server"));
        GameUtils::KillModal();
    }
}
