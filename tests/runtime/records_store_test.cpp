// The store, achievement and tutorial readers and the content record's face.
#include "runtime/records/content.hpp"
#include "runtime/records/store.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// Long enough that a length limit in a reader would show: the tests below expect all 20,000
// characters back.
const std::string kLong(20000, 'q');

// An offer is refused only for its id. A price that can't be read becomes 0 and the offer stays,
// so a caller can't tell a free offer from one with an unreadable cost by the cost alone.
TEST(BuyableRecordReader, ReadsAnOfferOrSaysWhyItIsIncomplete) {
    const json good = {{"id", 1001},
                       {"name", "Energy Drink"},
                       {"quote", "Fizz"},
                       {"cost", 0},
                       {"cost_premium", "12"}};
    // Sets a member on a copy of good. Unlike a merge patch, passing nullptr leaves the member in
    // place holding null, which is why the record without an id is made by erasing it below.
    auto with = [&](const char* key, json value) {
        json record = good;
        record[key] = std::move(value);
        return record;
    };
    json noId = good;
    noId.erase("id");
    struct Case {
        const char* name;
        json record;
        bool ok;
        std::int64_t cost, cash;
    };
    // Traced by row: the text "1500" gives 1500, while null, a list and -5 all give 0. A
    // cost_premium of 1e308 is held at 2^53. For refused rows the two price columns are not looked
    // at.
    const Case cases[] = {
        {"good", good, true, 0, 12},
        {"no id", noId, false, 0, 0},
        {"id -1", with("id", -1), false, 0, 0},
        {"id 0.5", with("id", 0.5), false, 0, 0},
        {"id 1e308", with("id", 1e308), false, 0, 0},
        {"cost missing", with("cost", nullptr), true, 0, 12},
        {"cost a list", with("cost", json::array({5})), true, 0, 12},
        {"cost as text", with("cost", "1500"), true, 1500, 12},
        {"negative cost", with("cost", -5), true, 0, 12},
        {"huge cash", with("cost_premium", 1e308), true, 0, 9'007'199'254'740'992},
        {"hostile name", with("name", "<a href=\"x\">'Drink'</a>"), true, 0, 12},
        {"long quote", with("quote", kLong), true, 0, 12},
    };
    for (const auto& c : cases) {
        auto read = records::readBuyable(c.record);
        // An assertion and not an expectation, so the test ends at the first row whose outcome is
        // wrong.
        ASSERT_EQ(read.ok(), c.ok) << c.name << ": " << read.reason();
        if (read.ok()) {
            EXPECT_EQ(read->cost, c.cost) << c.name;
            EXPECT_EQ(read->cost_premium, c.cash) << c.name;
        }
    }
    // The table checks only prices for these two rows, so the texts themselves are compared here.
    EXPECT_EQ(records::readBuyable(with("name", "<a href=\"x\">'Drink'</a>"))->name,
              "<a href=\"x\">'Drink'</a>");
    EXPECT_EQ(records::readBuyable(with("quote", kLong))->quote.size(), 20000u);
}

// Where no offers are held the optional is empty; where the member has the wrong kind it holds an
// empty list. Callers can thus tell "not there yet" from "there, but nothing usable".
TEST(BuyableRecordReader, TheHeldOffersTellNoneFromOffersOfTheWrongKind) {
    struct Case {
        const char* name;
        json info;
        bool held;
        std::size_t offers;
    };
    const Case cases[] = {
        {"none held", json::object(), false, 0},
        {"null", {{"buyables", nullptr}}, false, 0},
        {"empty", {{"buyables", json::array()}}, true, 0},
        {"one and one without id", {{"buyables", {{{"id", 1}}, {{"name", "x"}}}}}, true, 1},
        {"a number", {{"buyables", 3}}, true, 0},
    };
    for (const auto& c : cases) {
        auto held = records::readHeldBuyables(c.info);
        ASSERT_EQ(held.has_value(), c.held) << c.name;
        if (held) {
            EXPECT_EQ(held->size(), c.offers) << c.name;
        }
    }
    // readBuyables reports a wrong kind as incomplete, whereas readHeldBuyables turns it into an
    // empty list.
    EXPECT_FALSE(records::readBuyables("1,2").ok());
}

TEST(AchievementEntryReader, KeepsTheIdAsTextAndAnEntryWithoutOneIsNeverEarned) {
    // The empty text is in the earned list on purpose. An achievement without an id reads with an
    // empty id, so a plain search of this list would call it earned; the last three rows prove
    // that it isn't.
    const std::vector<std::string> earned = {"5", "rakkle_10", ""};
    struct Case {
        const char* name;
        json record;
        std::string id;
        bool earned;
    };
    const Case cases[] = {
        {"number id", {{"id", 5}, {"name", "First"}}, "5", true},
        {"text id", {{"id", "rakkle_10"}}, "rakkle_10", true},
        {"not earned", {{"id", 6}}, "6", false},
        {"no id", {{"name", "First"}}, "", false},
        {"empty id", {{"id", ""}}, "", false},
        {"list id", {{"id", json::array({5})}}, "", false},
    };
    for (const auto& c : cases) {
        auto read = records::readAchievement(c.record);
        // Holds for all rows, those without an id included: unlike an offer, an achievement is not
        // refused for lacking one.
        ASSERT_TRUE(read.ok()) << c.name;
        EXPECT_EQ(read->id, c.id) << c.name;
        EXPECT_EQ(records::isAchievementEarned(*read, earned), c.earned) << c.name;
    }
    // Only texts survive from this list: 2, null and the inner list fall out. An id sent as a
    // number is dropped here, although readPlayerFace keeps such a number as its text.
    const json held = {{"data", {{"achievements", {"1", 2, nullptr, json::array()}}}}};
    EXPECT_EQ(records::readEarnedAchievements(held), (std::vector<std::string>{"1"}))
        << "an id sent as a number earns nothing";
    EXPECT_TRUE(records::readEarnedAchievements({{"data", {{"achievements", "1,2"}}}}).empty())
        << "a text is no list";
    auto hostile =
        records::readAchievement({{"id", 1}, {"name", "<i>\"x\"</i>"}, {"quote", kLong}});
    EXPECT_EQ(hostile->name, "<i>\"x\"</i>");
    EXPECT_EQ(hostile->quote.size(), 20000u);
}

// readTutorialStep returns a step directly and has no way to refuse. Whatever the entry is, even
// null, a step comes back, so a list of steps keeps its positions.
TEST(TutorialStepReader, EveryEntryIsAStepAndOddMembersReadAsAbsent) {
    const json good = {{"page_name", "home"}, {"trigger", "level"}, {"threshold", "3"},
                       {"text", "Hi\nthere"}, {"pointer_x", -40},   {"pointer_y", 100},
                       {"scroll", 2},         {"scroll_time", 500}};
    auto step = records::readTutorialStep(good);
    EXPECT_EQ(step.page_name, "home");
    EXPECT_EQ(step.trigger, "level");
    EXPECT_EQ(step.threshold, 3);
    EXPECT_EQ(step.text, "Hi\nthere");
    // Pointer positions may be negative and are not raised to 0 as prices are.
    EXPECT_EQ(step.pointer_x, -40);
    EXPECT_EQ(step.scroll_time, 500);

    // The members differ in how they treat a number: page_name drops 5 as absent, while text turns
    // 12 into "12".
    const json odd = {{"page_name", 5},      {"trigger", json::array()}, {"threshold", "many"},
                      {"pointer_x", "left"}, {"scroll_time", nullptr},   {"text", 12}};
    step = records::readTutorialStep(odd);
    EXPECT_EQ(step.page_name, std::nullopt);
    EXPECT_EQ(step.trigger, std::nullopt);
    EXPECT_EQ(step.threshold, std::nullopt);
    EXPECT_EQ(step.pointer_x, std::nullopt);
    // A null scroll_time falls back to 1000, where threshold and pointer_x become absent. This is
    // the one member of the odd step that has a default other than none or a text.
    EXPECT_EQ(step.scroll_time, 1000);
    EXPECT_EQ(step.text, "12");
    EXPECT_EQ(records::readTutorialStep(nullptr).text, "");
    EXPECT_EQ(records::readTutorialStep({{"text", kLong}}).text.size(), 20000u);
}

TEST(ContentFaceReader, ReadsTheMembersTheseScreensUseAndMissingOnesAsNone) {
    const json info = {
        {"achievements", {{{"id", 1}, {"name", "A"}}, {{"name", "no id"}}, 7}},
        {"tutorial", {{{"text", "one"}}, 7, {{"text", "three"}}}},
        {"beginner_mode_trophies", "10"},
        {"beginner_mode_sets", 2},
        {"buyables", {{{"id", 1001}}}},
        {"life_per_quality", 3.5},
        {"show_rate", true},
        {"register_notetypes", {"moneyin", 5, json::array()}},
    };
    auto face = records::readContentFace(info);
    EXPECT_EQ(face.achievements.size(), 3u) << "every entry keeps its row";
    // Checked first because the next line reads through the optional.
    ASSERT_TRUE(face.tutorial.has_value());
    EXPECT_EQ(face.tutorial->size(), 3u) << "steps keep their places";
    EXPECT_EQ(face.beginner_mode_trophies, 10);
    EXPECT_EQ(face.buyables.size(), 1u);
    EXPECT_EQ(face.life_per_quality, 3.5);
    EXPECT_TRUE(face.show_rate);
    // The number 5 becomes its text and the inner list is left out, so the result has two entries
    // from three.
    EXPECT_EQ(face.register_notetypes, (std::vector<std::string>{"moneyin", "5"}));

    struct Case {
        const char* name;
        json info;
    };
    // A null record, an empty one and one full of wrong kinds must all give the same face, so the
    // loop can use one set of checks.
    const Case sparse[] = {{"null", nullptr},
                           {"empty", json::object()},
                           {"wrong kinds",
                            {{"achievements", 5},
                             {"tutorial", "x"},
                             {"beginner_mode_sets", json::array()},
                             {"show_rate", 1},
                             {"buyables", "x"}}}};
    for (const auto& c : sparse) {
        auto read = records::readContentFace(c.info);
        EXPECT_TRUE(read.achievements.empty()) << c.name;
        // A tutorial of the wrong kind counts as none at all and not as an empty list, the
        // opposite of how readHeldBuyables treats odd buyables.
        EXPECT_FALSE(read.tutorial.has_value()) << c.name;
        EXPECT_EQ(read.beginner_mode_sets, std::nullopt) << c.name;
        EXPECT_FALSE(read.show_rate) << c.name << ": only true itself";
        EXPECT_TRUE(read.buyables.empty()) << c.name;
    }
}

// user_name is optional so that a player with an empty name can be told from one with no name. The
// empty name still leaves the arrival known.
TEST(PlayerArrivalReader, TellsAMissingNameFromAnEmptyOne) {
    struct Case {
        const char* name;
        json info;
        bool known;
        std::optional<std::string> userName;
    };
    const Case cases[] = {
        {"no record", nullptr, false, std::nullopt},
        {"a list", json::array({1}), false, std::nullopt},
        {"no id, no name", json::object(), false, std::nullopt},
        {"id and name", {{"id", 7}, {"user_name", "wren"}}, true, "wren"},
        {"empty name", {{"id", "7"}, {"user_name", ""}}, true, ""},
        {"hostile name", {{"id", 7}, {"user_name", "<b>\"x\"</b>"}}, true, "<b>\"x\"</b>"},
        {"long name", {{"id", 7}, {"user_name", kLong}}, true, kLong},
    };
    for (const auto& c : cases) {
        const auto arrival = records::readPlayerArrival(c.info);
        EXPECT_EQ(arrival.known, c.known) << c.name;
        EXPECT_EQ(arrival.user_name, c.userName) << c.name;
    }
    EXPECT_EQ(records::readPlayerArrival({{"username", "wren"}}).username, "wren");
    // username is a member apart from user_name and makes no such difference: null reads as the
    // empty text.
    EXPECT_EQ(records::readPlayerArrival({{"username", nullptr}}).username, "");
}

TEST(ChatSettingsReader, OnUnlessTurnedOff) {
    struct Case {
        json setting;
        bool on;
    };
    // Null, 1, true and text that is no number leave the setting on. Numbers other than 1 turn it
    // off, so 2 and 1e308 do so just like 0 and the text "0".
    const Case cases[] = {{nullptr, true}, {1, true},     {"1", true},         {0, false},
                          {"0", false},    {2, false},    {"<b>on</b>", true}, {true, true},
                          {kLong, true},   {1e308, false}};
    for (const auto& c : cases) {
        // Both settings get the same value, so each row checks the two members against one
        // expected answer.
        const auto settings = records::readChatSettings(
            {{"chat_bar_enabled", c.setting}, {"chat_splitscreen_enabled", c.setting}});
        // Only the first 40 characters go into the failure message, or the long case would print
        // all 20,000.
        EXPECT_EQ(settings.chat_bar_enabled, c.on) << c.setting.dump().substr(0, 40);
        EXPECT_EQ(settings.chat_splitscreen_enabled, c.on) << c.setting.dump().substr(0, 40);
    }
    EXPECT_TRUE(records::readChatSettings(nullptr).chat_bar_enabled);
}

// The counts come from three places: the record itself, its data and its summary. One that is
// missing stays absent, so mode has no value here although readPlayerFace gives 0 for it.
TEST(TutorialProgressReader, MissingCountsStayMissing) {
    const json info = {{"tutorial", "1"},
                       {"tutorials_complete", "3"},
                       {"data", {{"rakkle", 4}, {"level", "2"}}},
                       {"summary", {{"num_total", 8}}}};
    auto progress = records::readTutorialProgress(info);
    EXPECT_TRUE(progress.tutorial_done);
    EXPECT_EQ(progress.tutorials_complete, 3);
    EXPECT_EQ(progress.rakkle, 4);
    EXPECT_EQ(progress.level, 2);
    EXPECT_EQ(progress.mode, std::nullopt);
    EXPECT_EQ(progress.num_total, 8);
    EXPECT_EQ(progress.num_sets, std::nullopt);
    // The number 2 doesn't mark the tutorial as done, and an empty text is no count instead of a
    // count of 0.
    auto none = records::readTutorialProgress({{"tutorial", 2}, {"tutorials_complete", ""}});
    EXPECT_FALSE(none.tutorial_done);
    EXPECT_EQ(none.tutorials_complete, std::nullopt);
}

}  // namespace
