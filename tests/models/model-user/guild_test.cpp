// The guild, leaderboard, trophy-list, search and tutorial actions of the player model against a
// scripted server: what each sends, the page it opens and the message it shows or writes.
#include "models/model-user/guild.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// Stubbed in addition to the shared kActionPages, so that the actions here can open these pages
// without building the real ones.
const std::vector<std::string> kGuildPages = {
    "guild_list",           "guild_detail", "guild_monsters",
    "guild_monster_attack", "guild_bank",   "leaderboard",
    "leaderboard_strength", "trophies",     "user_list"};

// Gives each test a full player record and stubbed pages. Its helpers are public because the
// lambdas in the tables below stand outside the class and call them through a reference.
class GuildActions : public ::testing::Test, public testsupport::ScreenFixture {
  public:
    GuildActions() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
        stubPages(kGuildPages);
    }

    void answerSearch(const json& payload) { answer("api/search", payload); }

    // A dialog form with a text field per input and the two text lines.
    void makeForm(const json& inputs, const json& values = json::object()) {
        // The tables build one form after another within a single test, so the last form's fields
        // have to leave the screen before new ones are made.
        dropForm();
        auto& form = GameUtils::NewDialogForm();
        for (const auto& [key, text] : inputs.items()) {
            auto field = engine::native::newTextField(nullptr, 160, 100, 200, 24);
            field->setText(text.get<std::string>());
            form.inputs[key] = field;
            // The form and the fixture hold the same field. The action works on it through the
            // form, while the test reads and removes it here.
            fields[key] = field;
        }
        // Both lines exist on every form made here: the guild dialogs write their refusals to
        // `error`, the search writes to `response`.
        for (const char* key : {"error", "response"}) {
            auto line =
                engine::display::newText(nullptr, "", 160, 140, engine::display::kSystemFont, 13);
            form.labels[key] = line;
            lines[key] = line;
        }
        // Values the dialog was opened with and the player does not type, such as the `guild_id` a
        // deposit takes its guild from.
        form.values = values;
    }

    // Takes the fields and lines off the screen before forgetting them, then empties the registry.
    // An action whose reply comes later finds no form, just as when a player has closed the
    // dialog. With no form built, the loops have nothing to do.
    void dropForm() {
        for (auto& [key, field] : fields) {
            field->removeSelf();
        }
        for (auto& [key, line] : lines) {
            line->removeSelf();
        }
        fields.clear();
        lines.clear();
        globalRegistry.form.reset();
    }

    // Opens a page the way a player stands on it, then forgets it was opened.
    void standOn(const std::string& page, const json& params) {
        // Actions that reopen the current page take its name and parameters from here, so a case
        // can tell them apart from the arguments of the action.
        GamePages::ChangePage(page, std::make_shared<json>(params));
        settle();
        // Comes after settle(), so that this opening is over and forgotten. The cases expect
        // exactly one visit, and this one would make it two.
        visits.clear();
    }

    // The fixture's own handles, which stay usable whatever happens to the form in the registry.
    std::map<std::string, std::shared_ptr<engine::native::TextField>> fields;
    std::map<std::string, std::shared_ptr<engine::display::Text>> lines;
};

// A player in the shape that search matches, leader rows and the scouting report share: the record
// sits one level down, under `user_data`.
const json kScout = {{"user_data", {{"id", 4}, {"user_name", "bram"}}}};
// The total is larger than the one row listed, as on a page cut out of a longer list.
const json kGuildPage = {{"list", {{{"id", 1}, {"name", "Fogwardens"}}}}, {"total_guilds", 31}};

// A player's record with the job's fields beside it in the same object. The attack hands this
// whole object to the job page as `monster`, not just the inner one.
json withJob() {
    json data = testsupport::wholePlayer();
    data["monster"] = {{"id", 5}, {"health", 10}};
    data["status"] = "active";
    data["eligible"] = 0;
    return data;
}

// One successful action from call to screen: `data` is scripted as the reply, `call` runs the
// action, and the rest is what must have been sent, opened and shown.
struct Case {
    const char* name;
    std::function<void(GuildActions&)> call;
    const char* action;
    // A subset is enough. Parameters that go out beyond these pass unnoticed unless `absent` names
    // them.
    std::map<std::string, std::string> params;  // the action's own parameters
    std::vector<std::string> absent;            // keys that must not go out
    json data;                                  // the reply's data
    const char* page;                           // "" when nothing opens
    json pageParams;                            // null: opened without params
    const char* message;                        // the notice on show afterwards, or ""
};

// Paging shows what is sent and what stays local: getGuilds("name asc", 30, 60, 2) sends `start`
// 60 and `max` 30, while the 2 goes to the page alone. With no order given the default is sent,
// but the page gets no `orderby`.
const Case successes[] = {
    {"FirstGuildPageGoesOutInTheDefaultOrder",
     [](GuildActions&) { user::getGuilds(nullptr, 30, 0, 0); },
     "api/guild_list",
     {{"orderby", "num_achievements desc"}, {"start", "0"}, {"max", "30"}},
     {},
     kGuildPage,
     "guild_list",
     {{"result", kGuildPage}, {"page", 0}, {"api_call", true}},
     ""},
    {"ThirdGuildPageKeepsItsOrder",
     [](GuildActions&) { user::getGuilds("name asc", 30, 60, 2); },
     "api/guild_list",
     {{"orderby", "name asc"}, {"start", "60"}, {"max", "30"}},
     {},
     kGuildPage,
     "guild_list",
     {{"result", kGuildPage}, {"orderby", "name asc"}, {"page", 2}, {"api_call", true}},
     ""},
    {"ApplyReopensTheHallWithANotice",
     [](GuildActions& t) {
         // The page reopened afterwards must carry these parameters, so the player has to be
         // standing on it before applying.
         t.standOn("guild_detail", {{"guild_id", 7}});
         user::guildApply(7);
     },
     "api/guild_apply",
     {{"guildid", "7"}},
     {},
     testsupport::wholePlayer(),
     "guild_detail",
     {{"guild_id", 7}},
     "Application Submitted"},
    {"InviteReopensTheScoutingReportWithANotice",
     [](GuildActions& t) {
         // The report's opponent cannot be worked out from the id 4 passed below. It can come back
         // only from the page that was open.
         t.standOn("opponent_detail", {{"opponent", kScout}});
         user::guildInvite(4);
     },
     "api/guild_invite",
     {{"targetid", "4"}},
     {},
     testsupport::wholePlayer(),
     "opponent_detail",
     {{"opponent", kScout}},
     "Invite Sent"},
    {"LeavingOpensTheGuildListToFetch",
     [](GuildActions&) { user::guildRemoveSelf(); },
     "api/guild_remove_self",
     {},
     {},
     testsupport::wholePlayer(),
     "guild_list",
     nullptr,
     "You're out"},
    {"FoundingSendsTheTagAsTypedAndOpensTheHall",
     [](GuildActions& t) {
         // The client does not judge the length of a tag. Two letters go out as typed, and
         // accepting or refusing them is up to the server.
         t.makeForm({{"guild_name", "Moth Keepers"}, {"guild_tag", "MK"}});
         user::createGuild("Moth Keepers", "MK");
     },
     "api/guild_create",
     {{"name", "Moth Keepers"}, {"shortname", "MK"}, {"description", ""}},
     {},
     {{"guild", {{"id", 9}, {"shortname", "MK"}}}},
     "guild_detail",
     nullptr,
     ""},
    {"DepositFromTheHallEndsWithItsNotice",
     [](GuildActions& t) {
         // The guild to pay into comes from the form's values, not from the call. Here it is a
         // number and in the next case a string; both go out as "1".
         t.makeForm({{"money", "250"}}, {{"guild_id", 1}});
         user::giveGuildGold("250", {.onComplete = [] {
                                 // Closes the dialog first, so that the notice is what remains on
                                 // show.
                                 GameUtils::KillModal();
                                 GameUtils::ShowNotice("Deposit Complete");
                             }});
     },
     "api/guild_bank_add",
     {{"money", "250"}, {"guildid", "1"}},
     {},
     testsupport::wholePlayer(),
     "",
     nullptr,
     "Deposit Complete"},
    {"DepositFromTheBankReopensIt",
     [](GuildActions& t) {
         // The comma goes out untouched, as the client does not parse the amount. Which page
         // follows is decided by onComplete, not by the deposit itself.
         t.makeForm({{"money", "1,000"}}, {{"guild_id", "1"}});
         user::giveGuildGold("1,000", {.onComplete = [] { GamePages::ChangePage("guild_bank"); }});
     },
     "api/guild_bank_add",
     {{"money", "1,000"}, {"guildid", "1"}},
     {},
     testsupport::wholePlayer(),
     "guild_bank",
     nullptr,
     ""},
    {"WithdrawalReopensTheBank",
     [](GuildActions& t) {
         // A withdrawal needs no guild id: the form has none, and `guildid` must not be sent.
         t.makeForm({{"money", "40"}});
         user::takeGuildGold("40", {.onComplete = [] { GamePages::ChangePage("guild_bank"); }});
     },
     "api/guild_bank_remove",
     {{"money", "40"}},
     {"guildid"},
     testsupport::wholePlayer(),
     "guild_bank",
     nullptr,
     ""},
    {"SummonWithoutOnCompleteOpensTheJobList",
     [](GuildActions&) {
         // Empty slots are skipped, and numbers and strings may be mixed: 101, null and "102" are
         // joined to "101,102" with no gap left between them.
         user::summonMonster(1, {101, nullptr, "102"});
     },
     "api/guild_monster_summon",
     {{"monstertypeid", "1"}, {"trinkleids", "101,102"}},
     {},
     testsupport::wholePlayer(),
     "guild_monsters",
     nullptr,
     ""},
    {"AttackWithoutOnCompleteOpensTheJobWithTheReplyAsItsRecord",
     [](GuildActions&) { user::attackMonster(5, {101}); },
     "api/guild_monster_attack",
     {{"monsterid", "5"}, {"trinkleids", "101"}},
     {},
     withJob(),
     "guild_monster_attack",
     {{"monster_id", 5}, {"monster", withJob()}},
     ""},
    {"AttackWithOnCompleteOpensNothing",
     [](GuildActions&) { user::attackMonster(5, {101}, {.onComplete = [] {}}); },
     "api/guild_monster_attack",
     {{"monsterid", "5"}},
     {},
     withJob(),
     "",
     nullptr,
     ""},
    {"GuildLeadersOfOneRarity",
     [](GuildActions&) { user::getLeaders(3, "guilds"); },
     "api/leaders",
     {{"type", "guilds"}, {"rarity", "3"}},
     {},
     {{"leaders", json::array()}, {"total_rarity", {{"3", 2}}}},
     "leaderboard",
     {{"mode", "guilds"}, {"api_call", true}, {"rarity", 3}},
     ""},
    {"PlayerLeadersOfEveryRarity",
     [](GuildActions&) { user::getLeaders(nullptr, "users"); },
     "api/leaders",
     {{"type", "users"}},
     {"rarity"},
     {{"leaders", json::array()}},
     "leaderboard",
     {{"mode", "users"}, {"api_call", true}},
     ""},
    {"StrengthLeadersOfNoRaritySendNothing",
     [](GuildActions&) { user::getStrengthLeaders(); },
     "api/leaders_attack_defense",
     {},
     {"rarity"},
     {{"leaders", json::array()}},
     "leaderboard_strength",
     {{"api_call", true}},
     ""},
    {"StrengthLeadersOfOneRarity",
     [](GuildActions&) { user::getStrengthLeaders(5); },
     "api/leaders_attack_defense",
     {{"rarity", "5"}},
     {},
     {{"leaders", json::array()}},
     "leaderboard_strength",
     {{"api_call", true}, {"rarity", 5}},
     ""},
    {"TrophiesOfOneRarity",
     [](GuildActions&) { user::getTrophies(2); },
     "api/trophies",
     {{"rarity", "2"}},
     {},
     {{"trophies", json::array()}, {"summary", {{"num_total", 0}}}},
     "trophies",
     {{"api_call", true}, {"rarity", 2}},
     ""},
    {"FeaturedTrophiesOfAnotherPlayer",
     [](GuildActions&) { user::getFeaturedTrophies(4); },
     "api/featured_trophies_get",
     {{"id", "4"}},
     {},
     {{"featured_trinkles", {{{"id", 7}}}}},
     "trophies_featured",
     {{"api_call", true}, {"id", 4}, {"trophies", {{{"id", 7}}}}},
     ""},
    {"OwnFeaturedTrophiesSendNoId",
     [](GuildActions&) { user::getFeaturedTrophies(); },
     "api/featured_trophies_get",
     {},
     {"id"},
     {{"featured_trinkles", json::array()}},
     "trophies_featured",
     {{"api_call", true}, {"trophies", json::array()}},
     ""},
    {"TutorialDoneSendsOneAndReopensThePage",
     [](GuildActions& t) {
         // The tab is there to show that the page reopens with the parameters it had.
         t.standOn("home", {{"tab", 1}});
         user::setTutorial(true);
     },
     "api/set_tutorial",
     {{"value", "1"}},
     {},
     testsupport::wholePlayer(),
     "home",
     {{"tab", 1}},
     ""},
    {"TutorialWithoutValueSendsZero",
     [](GuildActions& t) {
         // Standing on a page with an empty parameter object counts as having none, so the
         // reopened page is expected to get null.
         t.standOn("home", json::object());
         // Leaving the argument out means not done, which goes out as 0 and not as a missing
         // value.
         user::setTutorial();
     },
     "api/set_tutorial",
     {{"value", "0"}},
     {},
     testsupport::wholePlayer(),
     "home",
     nullptr,
     ""},
    {"SearchFindingOneOpensItsScoutingReport",
     [](GuildActions&) { UserUtils::SearchUsers("bra"); },
     "api/search",
     {{"user_name", "bra"}, {"fuzzy", "1"}},
     {},
     {{"matches", {kScout}}},
     "opponent_detail",
     {{"opponent", kScout}, {"mode", "mingling"}},
     ""},
    {"SearchFindingThreeOpensThePlayerList",
     [](GuildActions&) { UserUtils::SearchUsers("a"); },
     "api/search",
     {{"user_name", "a"}},
     {},
     {{"matches", {kScout, kScout, kScout}}},
     "user_list",
     {{"users", {kScout, kScout, kScout}}, {"type", "Found Users"}},
     ""},
    {"SearchFindingNoneOpensTheEmptyList",
     [](GuildActions&) { UserUtils::SearchUsers("zz"); },
     "api/search",
     {{"user_name", "zz"}},
     {},
     {{"matches", json::array()}},
     "user_list",
     {{"users", json::array()}, {"type", "Found Users"}},
     ""},
    {"SearchAnsweredWithOnePlayerOpensItsScoutingReport",
     [](GuildActions&) { UserUtils::SearchUsers("bram"); },
     "api/search",
     {{"user_name", "bram"}},
     {},
     kScout,
     "opponent_detail",
     {{"opponent", kScout}, {"mode", "mingling"}},
     ""},
};

TEST_F(GuildActions, EachSuccessSendsItsParametersThenOpensItsPageAndNotice) {
    for (const Case& c : successes) {
        SCOPED_TRACE(c.name);
        visits.clear();
        // Scripted before the call, because the request goes out as part of it. The case's data is
        // wrapped in the envelope of a success.
        answer(c.action, {{"success", 1}, {"data", c.data}});
        c.call(*this);
        settle();
        auto params = lastSent();
        EXPECT_TRUE(network().requests().back().url.find(c.action) != std::string::npos);
        for (const auto& [key, value] : c.params) {
            EXPECT_EQ(params[key], value) << key;
        }
        for (const std::string& key : c.absent) {
            EXPECT_FALSE(params.contains(key)) << key;
        }
        if (std::string(c.page).empty()) {
            EXPECT_TRUE(visits.empty());
        } else {
            // Fatal, as the next lines read the first visit. It also catches an action that opens
            // its page twice.
            ASSERT_EQ(visits.size(), 1u);
            EXPECT_EQ(opened()[0].name, c.page);
            // Compares the whole object, so a parameter too many fails as well. A null in the
            // table stands for a page opened without any.
            EXPECT_EQ(opened()[0].params, c.pageParams);
        }
        if (!std::string(c.message).empty()) {
            EXPECT_TRUE(showing(c.message));
        }
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
        GameUtils::KillModal();
        // One fixture serves all the rows. A notice still waiting here could appear during the
        // next case and be taken for its own.
        globalRegistry.pendingNotices.clear();
    }
}

TEST_F(GuildActions, FoundingSetsTheGuildIdAndTheMasterFlagAndClosesTheDialog) {
    // Set to false first, so that the true expected below must come from founding the guild.
    user::info["is_guild_master"] = false;
    // A copy from before the call. The two changes are made to it by hand, and comparing the full
    // record then shows that nothing else moved.
    json expected = user::info;
    makeForm({{"guild_name", "Moth Keepers"}, {"guild_tag", "MOTH"}});
    // Stands in for the open dialog: founding must close whatever modal is up.
    GameUtils::ShowNotice("the dialog");
    answer("api/guild_create", {{"success", 1}, {"data", {{"guild", {{"id", 9}}}}}});
    user::createGuild("Moth Keepers", "MOTH");
    settle();
    // The id comes from the reply's guild and goes inside `data`, while the master flag sits
    // beside `data` at the top level.
    expected["data"]["guildid"] = 9;
    expected["is_guild_master"] = true;
    EXPECT_EQ(user::info, expected) << "the record is not rebuilt";
    EXPECT_FALSE(showing("the dialog"));
}

TEST_F(GuildActions, ListFetchesCacheTheirDataForTheCleanUp) {
    answer("api/leaders",
           {{"success", 1}, {"data", {{"leaders", {kScout}}, {"total_rarity", {{"1", 4}}}}}});
    // Emptied so that the totals found below can come only from this reply.
    GameContent::info = json::object();
    user::getLeaders(nullptr, "users");
    settle();
    EXPECT_EQ(user::info["leaders"], json::array({kScout}));
    // The rarity totals go to the game's content and not to the player's record, unlike the
    // leaders themselves.
    EXPECT_EQ(GameContent::info["total_rarity"], (json{{"1", 4}}));
    // Remembers what was asked for next to the answer. A null rarity means all of them.
    EXPECT_EQ(user::info["leaders_asked"], (json{{"type", "users"}, {"rarity", nullptr}}));
    // Names the cached keys that a later page may throw away. The content's totals are not among
    // them.
    EXPECT_EQ(globalRegistry.tempData, (std::vector<std::string>{"leaders", "leaders_asked"}));

    const json king = {{"id", 4}, {"user_name", "bram"}};
    answer(
        "api/leaders_attack_defense",
        {{"success", 1},
         {"data", {{"leaders", {kScout}}, {"cur_hour_leader", king}, {"alltime_leader", king}}}});
    user::getStrengthLeaders(4);
    settle();
    EXPECT_EQ(user::info["strength_leaders"], json::array({kScout}));
    EXPECT_EQ(user::info["strength_leaders_asked"], (json{{"rarity", 4}}));
    // The reply's two leaders are stored together under shorter keys: `cur_hour_leader` as `hour`,
    // `alltime_leader` as `alltime`.
    EXPECT_EQ(user::info["hill_kings"], (json{{"hour", king}, {"alltime", king}}));
    EXPECT_EQ(globalRegistry.tempData.back(), "strength_leaders_asked");

    answer(
        "api/trophies",
        {{"success", 1}, {"data", {{"trophies", {{{"id", 7}}}}, {"summary", {{"num_total", 1}}}}}});
    user::getTrophies();
    settle();
    EXPECT_EQ(user::info["trophies"], (json{{{"id", 7}}}));
    EXPECT_EQ(user::info["summary"], (json{{"num_total", 1}}));
    // The trophy case cleans the other caches away as it opens and keeps its own.
    EXPECT_FALSE(user::info.contains("leaders"));
    EXPECT_FALSE(user::info.contains("strength_leaders"));
}

TEST_F(GuildActions, ALeaderboardReplyWithoutItsLeadersIsInvalidAndKeepsNothing) {
    const std::pair<const char*, std::function<void()>> fetches[] = {
        {"api/leaders", [] { user::getLeaders(5, "users"); }},
        {"api/leaders_attack_defense", [] { user::getStrengthLeaders(); }},
    };
    for (const auto& [action, fetch] : fetches) {
        SCOPED_TRACE(action);
        visits.clear();
        // A success in form, but without `leaders`. The totals are present to show that part of an
        // answer is not enough.
        answer(action, {{"success", 1}, {"data", {{"total_rarity", {{"1", 4}}}}}});
        fetch();
        settle();
        EXPECT_FALSE(user::info.contains("leaders"));
        EXPECT_FALSE(user::info.contains("strength_leaders"));
        // Fatal because back() on an empty list is undefined.
        ASSERT_FALSE(visits.empty());
        // Ends like a refused list fetch, on the splash page with a message, although the server
        // reported success.
        EXPECT_EQ(opened().back().name, "splash");
        EXPECT_TRUE(showing("Invalid response from server"));
        GameUtils::KillModal();
    }
}

TEST_F(GuildActions, TutorialFlagLeavesTheIndicatorAlone) {
    // A refusal is used because it shows no message either, which leaves the indicator as the one
    // thing to watch.
    answer("api/set_tutorial", {{"success", 0}, {"error", "Later"}});
    user::setTutorial(1);
    settle();
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    // Plays the part of another action that is still waiting for its reply.
    GameUtils::ToggleActivityIndicator(true);
    user::setTutorial(1);
    settle();
    // Another action's indicator stays up until that action's reply.
    EXPECT_TRUE(GameUtils::ActivityIndicatorStatus());
}

TEST_F(GuildActions, DepositWithoutADialogFormSendsNothing) {
    // The guild id lives in the form's values, so without a form the deposit has no guild to name
    // and gives up before any request.
    globalRegistry.form.reset();
    user::giveGuildGold("250");
    settle();
    EXPECT_TRUE(network().requests().empty());
}

// How each failure ends: the list fetches land on home with the error box, the dialogs keep
// the text in their error line, the others show it where they stand; the tutorial shows nothing.
enum class Ending { ResetAndBox, Box, FormError, Nothing };

// One action and the way it must end when it fails. Both kinds of failure, a refusal and no reply
// at all, share the same ending and differ just in the text.
struct Failure {
    const char* name;
    std::function<void(GuildActions&)> call;
    const char* action;
    Ending ending;
};

// The dialog rows build their form first, because that decides where the text goes: with a form it
// is the error line, without one the error box.
const Failure failures[] = {
    {"GuildList", [](GuildActions&) { user::getGuilds(nullptr, 30, 0, 0); }, "api/guild_list",
     Ending::ResetAndBox},
    {"Leaders", [](GuildActions&) { user::getLeaders(nullptr, "users"); }, "api/leaders",
     Ending::ResetAndBox},
    {"StrengthLeaders", [](GuildActions&) { user::getStrengthLeaders(); },
     "api/leaders_attack_defense", Ending::ResetAndBox},
    {"Trophies", [](GuildActions&) { user::getTrophies(); }, "api/trophies", Ending::ResetAndBox},
    {"FeaturedTrophies", [](GuildActions&) { user::getFeaturedTrophies(4); },
     "api/featured_trophies_get", Ending::Box},
    {"Apply", [](GuildActions&) { user::guildApply(7); }, "api/guild_apply", Ending::Box},
    {"Invite", [](GuildActions&) { user::guildInvite(4); }, "api/guild_invite", Ending::Box},
    {"Leave", [](GuildActions&) { user::guildRemoveSelf(); }, "api/guild_remove_self", Ending::Box},
    {"Summon", [](GuildActions&) { user::summonMonster(1, {101}); }, "api/guild_monster_summon",
     Ending::Box},
    {"Attack", [](GuildActions&) { user::attackMonster(5, {101}); }, "api/guild_monster_attack",
     Ending::Box},
    {"Found",
     [](GuildActions& t) {
         t.makeForm({{"guild_name", "Moth Keepers"}, {"guild_tag", "MK"}});
         user::createGuild("Moth Keepers", "MK");
     },
     "api/guild_create", Ending::FormError},
    {"Deposit",
     [](GuildActions& t) {
         // The text expected afterwards is the scripted server's, so the negative amount must have
         // been sent and not stopped in the client.
         t.makeForm({{"money", "-5"}}, {{"guild_id", 1}});
         // onComplete belongs to success alone. Running it after a failure would close the dialog
         // or leave the page before the player has read the error.
         user::giveGuildGold("-5", {.onComplete = [] { ADD_FAILURE() << "completed"; }});
     },
     "api/guild_bank_add", Ending::FormError},
    {"Withdraw",
     [](GuildActions& t) {
         // Not a number at all, and still passed on for the server to refuse.
         t.makeForm({{"money", "lots"}});
         user::takeGuildGold("lots", {.onComplete = [] { ADD_FAILURE() << "completed"; }});
     },
     "api/guild_bank_remove", Ending::FormError},
    {"Tutorial", [](GuildActions&) { user::setTutorial(true); }, "api/set_tutorial",
     Ending::Nothing},
};

TEST_F(GuildActions, EachFailureRefusedOrUnansweredEndsItsOwnWay) {
    for (const Failure& f : failures) {
        for (bool answered : {true, false}) {
            SCOPED_TRACE(std::string(f.name) + (answered ? " refused" : " unanswered"));
            visits.clear();
            // A form left over from the row before would catch text that belongs in the error box.
            dropForm();
            user::overwriteUser(testsupport::wholePlayer());
            // Taken after the record is renewed, so each run is measured against its own start and
            // not against what an earlier row left.
            const json before = user::info;
            // A refusal shows the server's own words; silence has none, so the client supplies its
            // fixed sentence.
            const std::string text = answered ? "Not today" : "No response from server";
            if (answered) {
                answer(f.action, {{"success", 0}, {"error", text}});
            } else {
                answerNothing(f.action);
            }
            f.call(*this);
            settle();
            // A failed action must leave the player's data as it was, whichever way it ends.
            EXPECT_EQ(user::info["data"], before["data"]);
            switch (f.ending) {
                case Ending::ResetAndBox:
                    ASSERT_EQ(visits.size(), 1u);
                    EXPECT_EQ(opened()[0].name, "splash");
                    // The first stop is the splash page; its status text is part of what is
                    // expected.
                    EXPECT_EQ(opened()[0].params, (json{{"status", "Jumping"}}));
                    EXPECT_TRUE(showing(text));
                    break;
                case Ending::Box:
                    EXPECT_TRUE(visits.empty());
                    EXPECT_TRUE(showing(text));
                    break;
                case Ending::FormError:
                    EXPECT_TRUE(visits.empty());
                    // Read through the fixture's handle to the same line the form holds.
                    EXPECT_EQ(lines["error"]->text(), text);
                    break;
                case Ending::Nothing:
                    EXPECT_TRUE(visits.empty());
                    // The tutorial fails in silence, whether refused or unanswered.
                    EXPECT_FALSE(showing(text));
                    break;
            }
            EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
            GameUtils::KillModal();
            globalRegistry.pendingNotices.clear();
        }
    }
}

TEST_F(GuildActions, ADialogsRefusalAfterItsDialogClosedShowsInTheErrorBox) {
    const struct {
        const char* action;
        std::function<void()> call;
    } cases[] = {
        {"api/guild_create", [] { user::createGuild("Moth Keepers", "MK"); }},
        {"api/guild_bank_add", [] { user::giveGuildGold("5"); }},
        {"api/guild_bank_remove", [] { user::takeGuildGold("5"); }},
        {"api/search", [] { UserUtils::SearchUsers("bram"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // The form must still exist when the action starts, since a deposit reads its guild id
        // from it and would otherwise send nothing.
        makeForm({{"money", "5"}}, {{"guild_id", 3}});
        answer(c.action, {{"success", 0}, {"error", "Not today"}});
        c.call();
        // Closes the dialog between the request and its reply. Moved after settle(), the refusal
        // would go to a line of the form and the case would test nothing new.
        dropForm();
        settle();
        EXPECT_TRUE(showing("Not today"));
        GameUtils::KillModal();
    }
}

// An order as a caller may pass it, with what the server is asked for and what the page is told.
// The two differ when the default steps in.
struct OrderCase {
    json order;
    const char* sent;
    json shown;  // the page's `orderby`; null: none
};

// The first four are the orders on offer. Asking for the default by name shows it on the page,
// while null does not. The match is exact: other capitals, extra text, the opposite direction or a
// number all fall back.
const OrderCase orders[] = {
    {"shortname asc", "shortname asc", "shortname asc"},
    {"name asc", "name asc", "name asc"},
    {"num_members desc", "num_members desc", "num_members desc"},
    {"num_achievements desc", "num_achievements desc", "num_achievements desc"},
    {nullptr, "num_achievements desc", nullptr},
    {"", "num_achievements desc", nullptr},
    {"name desc", "num_achievements desc", nullptr},
    {"name asc; drop table guilds", "num_achievements desc", nullptr},
    {"NAME ASC", "num_achievements desc", nullptr},
    {3, "num_achievements desc", nullptr},
};

TEST_F(GuildActions, GuildOrderIsOneTheListOffersOrTheDefault) {
    for (const OrderCase& c : orders) {
        SCOPED_TRACE(c.order.dump());
        visits.clear();
        // Checked on its own first, then through the request below, so that a failure tells the
        // choice of order from its use.
        EXPECT_EQ(user::guildOrder(c.order), c.sent);
        answer("api/guild_list", {{"success", 1}, {"data", kGuildPage}});
        user::getGuilds(c.order, 30, 30, 1);
        settle();
        EXPECT_EQ(lastSent()["orderby"], c.sent);
        ASSERT_EQ(visits.size(), 1u);
        // The page learns of an order only if the list offers it; a fallback is sent to the server
        // but not passed on.
        EXPECT_EQ(opened()[0].params.contains("orderby"), !c.shown.is_null());
        if (!c.shown.is_null()) {
            EXPECT_EQ(opened()[0].params["orderby"], c.shown);
        }
    }
}

// The search field is hidden while the search runs; each way the search can fail shows it
// again so that the player can search once more.
struct SearchFailure {
    const char* name;
    // Prepares the server's side and does not start the search; the test does that itself after
    // hiding the field.
    std::function<void(GuildActions&)> answer;
    const char* response;  // the form's `response` afterwards
};

const SearchFailure searchFailures[] = {
    {"Refused",
     [](GuildActions& t) {
         t.answerSearch({{"success", 0}, {"error", "No such player"}});
     },
     "No such player"},
    {"RefusedWithoutText",
     [](GuildActions& t) {
         // A refusal without words leaves the line empty; no standard text takes its place.
         t.answerSearch({{"success", 0}});
     },
     ""},
    {"Unanswered", [](GuildActions& t) { t.answerNothing("api/search"); },
     "No response from server"},
    {"Unreadable",
     [](GuildActions& t) {
         // Scripted below the level of answer(), since the body is no reply of the game at all.
         // Text that cannot be read is reported like silence.
         t.network().script(std::string(testsupport::GameClient::kServerUrl) + "api/search?",
                            {.text = "<html>502</html>"});
     },
     "No response from server"},
    {"BadlySigned",
     [](GuildActions& t) {
         // The content is a valid success with one player, so the signature alone makes it a
         // failure. Were it accepted, the scouting report would open.
         t.network().script(
             std::string(testsupport::GameClient::kServerUrl) + "api/search?",
             {.text = testsupport::signedReply({{"success", 1}, {"data", kScout}}, "other")});
     },
     "Invalid response from server"},
};

TEST_F(GuildActions, FailedSearchShowsItsFieldAgainWhateverTheFailure) {
    for (const SearchFailure& f : searchFailures) {
        SCOPED_TRACE(f.name);
        visits.clear();
        // A new form for each row, so the response line starts empty and cannot hold the text of
        // the row before.
        makeForm({{"search_friends", "bram"}});
        // Puts the field in the state it has while a search runs. If it were visible from the
        // start, the check below would prove nothing.
        fields["search_friends"]->setVisible(false);
        f.answer(*this);
        UserUtils::SearchUsers("bram");
        settle();
        EXPECT_TRUE(fields["search_friends"]->isVisible());
        EXPECT_EQ(lines["response"]->text(), f.response);
        // A failed search stays where the player is, including the one whose rejected reply did
        // contain a match.
        EXPECT_TRUE(visits.empty());
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    }
}

}  // namespace
