/*
 * Builds opponent, guild, job and registry note rows from small JSON records, then searches the
 * finished display tree for the texts, image paths and colours they should hold. The helpers that
 * only compute a value, such as the difficulty icon, the requirements line and the deadline line,
 * are called directly with edge values. Tests that build a row create a ScreenFixture first, then
 * set the globals a row reads where they matter: user::info for the player's own side,
 * current_page_name for the arena look. Taps go through the fixture's harness, at coordinates or
 * on a text found in the row.
 */
#include "kit/player-rows.hpp"

#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/kit/tree_queries.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kit_test::has;
using kit_test::imagesOf;
using kit_test::textIn;
using kit_test::textsOf;
using nlohmann::json;
using testsupport::ScreenFixture;

// Matches a part of an entry, so one call can rule out a whole family, such as a difficulty icon
// of whatever colour. An empty list gives false.
bool anyContains(const std::vector<std::string>& list, const std::string& part) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

// The opponent is the first argument and each pair is attack, then defense. With P = 100 the edges
// lie at O = 25, 75 and 200: exactly 200 is yellow, 200.01 is red. In the last check both sides
// come to 100, which is yellow; without the opponent's attack share it would be 40 against 100,
// green, and without the player's defense share 100 against 40, red.
TEST(GetDifficultyIcon, BoundariesFallToTheEasierColourAndAPlayerWithoutTrinklesSeesRed) {
    struct Case {
        double playerAttack, opponentDefense;
        const char* colour;
    };
    // P = player attack (no defense); O = opponent defense (no attack).
    const Case cases[] = {
        {100, 200.01, "red"}, {100, 200, "yellow"},  {100, 75.01, "yellow"},
        {100, 75, "green"},   {100, 25.01, "green"}, {100, 25, "grey"},
        {100, 0, "grey"},     {0, 1, "red"},         {0, 0, "grey"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtils::GetDifficultyIcon({0, c.opponentDefense}, {c.playerAttack, 0}),
                  std::string("images/icons/difficulty_") + c.colour + ".png")
            << c.playerAttack << " vs " << c.opponentDefense;
    }
    // Both weightings count: O = 40 + 0.75 x 80 = 100, P = 40 + 0.75 x 80 = 100.
    EXPECT_EQ(GameUtils::GetDifficultyIcon({80, 40}, {40, 80}),
              "images/icons/difficulty_yellow.png");
}

// The extra keys are merged last and at the top level only, so a key given there replaces the
// default value whole instead of being merged into it.
json opponent(json userData, json extra = json::object()) {
    json row = {{"user_data", std::move(userData)}, {"user", {{"email", "them@example.org"}}}};
    row.update(extra);
    return row;
}

// The player's attack arrives as the string "60" and slot 2 is null, so the sums have to take both
// forms of input.
TEST(GetUserRow, ArenaShowsTheIconFromBothSidesSumsAndNoRankEvenWhenOneIsPassed) {
    ScreenFixture screen;
    globalRegistry.current_page_name = "arena";
    user::info = {{"items_equipped", {{"1", {{"attack", "60"}, {"defense", 0}}}, {"2", json()}}}};
    auto row = GameUtils::GetUserRow(
        opponent({{"id", 9}, {"user_name", "Brosk"}},
                 {{"user_items_equipped", {{"5", {{"attack", 0}, {"defense", 130}}}}}}),
        {.rank = 4});
    // O = 130 > 2 x 60.
    EXPECT_TRUE(has(imagesOf(*row), "images/icons/difficulty_red.png"));
    EXPECT_FALSE(has(textsOf(*row), "4."));
    // A sum of zero is still shown, because the opponent has an equipped map. The sums go away
    // only when that map is absent, as in the next test.
    EXPECT_TRUE(has(textsOf(*row), "0 :A"));
    EXPECT_TRUE(has(textsOf(*row), "130 :D"));
    // The fallback is false, so this passes only if the row itself has set the flag.
    EXPECT_EQ(row->data().value("_is_tapable", false), true);
}

// The page name decides between icon and rank: a rank of 4 is passed here and in the arena test,
// but "4." appears only here.
TEST(GetUserRow, ElsewhereTheRankShowsAndNoIcon) {
    ScreenFixture screen;
    globalRegistry.current_page_name = "leaderboard";
    auto row = GameUtils::GetUserRow(opponent({{"id", 9}, {"user_name", "Brosk"}}), {.rank = 4});
    EXPECT_TRUE(has(textsOf(*row), "4."));
    EXPECT_FALSE(anyContains(imagesOf(*row), "difficulty_"));
    // No equipped map, no sums.
    EXPECT_FALSE(anyContains(textsOf(*row), ":A"));
    EXPECT_FALSE(anyContains(textsOf(*row), ":D"));
}

TEST(GetUserRow, OwnRowIsGreenOthersInInfoText) {
    ScreenFixture screen;
    user::info = {{"data", {{"id", 5}}}};
    struct Case {
        json id;
        ColorTriple colour;
    };
    // The player's id is the number 5. An id may come as text or as a number, so "5" and 5 both
    // match, while a null id counts as somebody else.
    const Case cases[] = {{"5", cl_green}, {5, cl_green}, {6, cl_infotext}, {json(), cl_infotext}};
    for (const Case& c : cases) {
        auto row = GameUtils::GetUserRow(opponent({{"id", c.id}, {"user_name", "Me"}}));
        auto name = textIn(*row, "Me");
        ASSERT_TRUE(name);
        EXPECT_EQ(name->color(), c.colour.color()) << c.id;
    }
}

TEST(GetUserRow, TagOnlyWithAGuildAndNeverAnotherPlayersEmail) {
    struct Case {
        json row;
        const char* shown;
    };
    // An empty tag draws no brackets, and an empty name is treated like a missing one. The two
    // rules are independent, so a nameless guild member still gets the tag in front of "Unnamed
    // player".
    const Case cases[] = {
        {opponent({{"id", 1}, {"user_name", "Brosk"}}), "Brosk"},
        {opponent({{"id", 1}, {"user_name", "Brosk"}}, {{"guild_shortname", "MOOR"}}),
         "[MOOR] Brosk"},
        {opponent({{"id", 1}, {"user_name", "Brosk"}}, {{"guild_shortname", ""}}), "Brosk"},
        {opponent({{"id", 1}}), "Unnamed player"},
        {opponent({{"id", 1}, {"user_name", ""}}, {{"guild_shortname", "MOOR"}}),
         "[MOOR] Unnamed player"},
    };
    ScreenFixture screen;
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtils::GetUserRowName(c.row), c.shown);
        auto row = GameUtils::GetUserRow(c.row);
        EXPECT_TRUE(has(textsOf(*row), c.shown));
        // Each record from opponent() carries an email, and none of the expected names has an "@",
        // so a hit here could only be the address.
        EXPECT_FALSE(anyContains(textsOf(*row), "@"));
    }
}

TEST(GetUserRow, DetailButtonRunsTapAndTheRowAreaRunsRowTap) {
    ScreenFixture screen;
    int taps = 0, rowTaps = 0;
    auto row = GameUtils::GetUserRow(
        opponent({{"id", 1}, {"user_name", "Brosk"}}),
        {.tap = [&](const engine::display::TouchEvent&) { ++taps; },
         .button = "attack",
         .row_tap = [&](const engine::display::TouchEvent&) { return ++rowTaps > 0; }});
    EXPECT_TRUE(has(imagesOf(*row), "images/buttons/list_detailattack_UP.png"));
    EXPECT_TRUE(has(imagesOf(*row), "images/buttons/list_detailattack_DN.png"));
    // The bounds of the row's first child give the tap positions: 5 in from the right edge lands
    // on the detail button, 20 in from the left edge on the row area.
    auto art = row->child(0)->contentBounds();
    screen.harness().tapAt(art.xMax - 5, (art.yMin + art.yMax) / 2);
    EXPECT_EQ(taps, 1);
    // Both counters are read after each tap, because a tap that reached both handlers would
    // otherwise go unnoticed.
    EXPECT_EQ(rowTaps, 0);
    screen.harness().tapAt(art.xMin + 20, (art.yMin + art.yMax) / 2);
    EXPECT_EQ(rowTaps, 1);
    EXPECT_EQ(taps, 1);

    // Hiding wins over having a handler: a tap function is passed, yet no button art may be drawn.
    auto hidden = GameUtils::GetUserRow(
        opponent({{"id", 1}}),
        {.tap = [](const engine::display::TouchEvent&) {}, .hide_button = true});
    EXPECT_FALSE(anyContains(imagesOf(*hidden), "list_detail"));
}

TEST(GetGuildRow, RankHidesTheCountsAndWithoutRankTheyAreThousandsFormatted) {
    ScreenFixture screen;
    const json guild = {{"shortname", "MOOR"},
                        {"name", "Moor Wardens"},
                        {"num_members", 1234},
                        {"achievements", {1, 2}}};
    // The counts checked below are 1234 members, shown as "1,234", and the length of the
    // achievements list, shown as "2". A rank takes their place.
    auto ranked = GameUtils::GetGuildRow(guild, {.rank = 3});
    EXPECT_TRUE(has(textsOf(*ranked), "3."));
    EXPECT_TRUE(has(textsOf(*ranked), "[MOOR]"));
    EXPECT_TRUE(has(textsOf(*ranked), "Moor Wardens"));
    EXPECT_FALSE(has(textsOf(*ranked), "1,234"));
    EXPECT_FALSE(has(textsOf(*ranked), "2"));

    auto listed = GameUtils::GetGuildRow(guild, {.show_button = true});
    EXPECT_TRUE(has(textsOf(*listed), "1,234"));
    EXPECT_TRUE(has(textsOf(*listed), "2"));
    EXPECT_TRUE(has(imagesOf(*listed), "images/forward.png"));
    // The tag and name move right with a rank.
    EXPECT_GT(textIn(*ranked, "[MOOR]")->x(), textIn(*listed, "[MOOR]")->x());

    // Comparing the whole list proves that a missing tag leaves no empty brackets and that missing
    // counts are shown as 0.
    auto bare = GameUtils::GetGuildRow({{"name", "Nobody"}});
    EXPECT_EQ(textsOf(*bare), (std::vector<std::string>{"Nobody", "0", "0"}));
    EXPECT_FALSE(has(imagesOf(*bare), "images/forward.png"));
}

TEST(GetGuildHeaderRow, EachLabelReopensTheGuildListInItsOrder) {
    ScreenFixture screen;
    screen.stubPages({"guild_list"});
    // The last label is cut to the room its column leaves inside the frame.
    const std::pair<const char*, const char*> cases[] = {{"tag", "shortname asc"},
                                                         {"name", "name asc"},
                                                         {"size", "num_members desc"},
                                                         {"achvm...", "num_achievements desc"}};
    // Visits pile up over the passes, so the newest one is read, and the clock moves on before the
    // next label is tapped.
    for (const auto& [label, orderby] : cases) {
        auto header = GameUtils::GetGuildHeaderRow();
        auto text = textIn(*header, label);
        ASSERT_NE(text, nullptr) << testing::PrintToString(textsOf(*header));
        EXPECT_LE(text->contentBounds().xMax, gameWidth() - 10);
        screen.harness().tap(text);
        ASSERT_FALSE(screen.visits.empty()) << label;
        EXPECT_EQ(screen.visitsOf("guild_list").back()["orderby"], orderby);
        screen.harness().advance(300);
    }
}

TEST(GetMonsterRow, DeadlineReadsPassedOnceNoTimeIsLeft) {
    ScreenFixture screen;
    const double now = static_cast<double>(adjusted_os_time());
    EXPECT_EQ(GameUtils::GetDeadlineText(now - 60), "Deadline: passed");
    EXPECT_EQ(GameUtils::GetDeadlineText(now), "Deadline: passed");
    // The deadline is a point in time on the adjusted_os_time() clock and the text shows what is
    // left of it, here 90 seconds. Nothing left already counts as passed.
    EXPECT_EQ(GameUtils::GetDeadlineText(now + 90), "Deadline: " + prettyTime(90));

    auto row = GameUtils::GetMonsterRow({{"name", "Bog Troll"}},
                                        {.active_job = true, .deadline = now - 1});
    EXPECT_TRUE(has(textsOf(*row), "Deadline: passed"));
    // An active job shows its deadline where other jobs list what they require.
    EXPECT_FALSE(anyContains(textsOf(*row), "Requires"));
    EXPECT_EQ(textIn(*row, "Bog Troll")->color(), cl_headertext.color());
}

TEST(GetMonsterRow, RequirementsNameTypesMembersAndUnknownTypes) {
    const json types = {{"12", {{"id", 12}, {"name", "Rusty Blade"}}}};
    struct Case {
        json summon;
        const char* text;
    };
    const Case cases[] = {
        {{{"12", 3}, {"peeps", 2}}, "Requires: Rusty Blade (3), Guild Members (2)"},
        {{{"12", 1}, {"99", 4}}, "Requires: Rusty Blade (1), ???? (4)"},
        {{{"peeps", 5}}, "Requires: Guild Members (5)"},
        {json::object(), "Requires: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtils::GetRequirementsText(c.summon, types), c.text);
    }

    ScreenFixture screen;
    auto row = GameUtils::GetMonsterRow(
        {{"name", "Bog Troll"}, {"duration", 90}, {"summon", {{"12", 3}, {"peeps", 2}}}},
        {.req_color = cl_headertext_light, .trinkle_types = types});
    auto needs = textIn(*row, "Requires: Rusty Blade (3), Guild Members (2)");
    ASSERT_TRUE(needs);
    EXPECT_EQ(needs->color(), cl_headertext_light.color());
    // The duration is held in minutes and prettyTime takes seconds, so 90 becomes 5400.
    EXPECT_TRUE(has(textsOf(*row), "Duration: " + prettyTime(90 * 60)));
    EXPECT_TRUE(has(imagesOf(*row), "images/forward.png"));
}

TEST(GetRegistryNoteRow, ShowsAgeTypeAndTheWrappedNote) {
    ScreenFixture screen;
    const double now = static_cast<double>(adjusted_os_time());
    // The age is worked out from the creation time, so a note made 3600 seconds ago reads as
    // prettyTime(3600).
    auto row = GameUtils::GetRegistryNoteRow(
        {{"created", now - 3600}, {"notetype", "deposit"}, {"note", "Brosk gave a blade"}});
    EXPECT_TRUE(has(textsOf(*row), prettyTime(3600)));
    EXPECT_TRUE(has(textsOf(*row), "deposit"));
    EXPECT_TRUE(has(textsOf(*row), "Brosk gave a blade"));
}

}  // namespace
