/*
 * Feeds hand-built JSON to the readers of opponents, leaderboards, fights, fight results,
 * hostiles, hill kings and ids, and checks the typed records that come back. The tests share two
 * well-formed fixtures, goodOpponent() and goodFight(), and with() makes a copy of one with a
 * single member changed or removed. Most of them check a well-formed input field by field and then
 * run a table of odd ones. The readers answer at two levels: a whole record is refused or counted
 * as absent, while a bad member or list entry is usually dropped or given a default.
 */
#include "runtime/records/opponent.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// Long enough to show that length alone gets no text refused. Where it stands in for a user name,
// the same 20,000 characters are expected back, so cutting it short would fail too.
const std::string kLongText(20'000, 'x');

// Numbers come both as numbers and as text ("defense" is "6"), and item 12 is an empty object, so
// this record already exercises conversion and dropping. Several tests count on its details: the
// id 7, one usable item, and a guild_shortname without a "guild" object.
json goodOpponent() {
    return {{"user_data", {{"id", 7}, {"user_name", "tomas"}, {"protect_timeout", 1500}}},
            {"user", {{"email", "tomas@example.org"}}},
            {"guild_shortname", "MOOR"},
            {"user_items_equipped",
             {{"11", {{"id", 11}, {"name", "Rusty Compass"}, {"attack", 4}, {"defense", "6"}}},
              {"12", json::object()}}},
            {"summary", {{"num_total", 3}, {"rank", 2}}}};
}

// The record is taken by value, so callers can pass a fixture and change only their own copy. A
// null value means "remove the member", which is why this helper cannot store a JSON null.
json with(json record, const json::json_pointer& at, json value) {
    if (value.is_null()) {
        // at() throws when the parent is absent, so a mistyped path fails loudly unless only its
        // last part is wrong: erasing a key that isn't there does nothing.
        record.at(at.parent_pointer()).erase(at.back());
    } else {
        // Indexing by pointer creates the member if it is missing, so this both replaces and adds.
        record[at] = std::move(value);
    }
    return record;
}

TEST(OpponentRecordReader, ReadsAGoodRecordAndToleratesWhatMayBeMissing) {
    // The JSON passed in is a temporary that is gone after this statement, so everything checked
    // below has to be held by the result itself.
    const records::Read<records::OpponentRecord> read = records::readOpponent(goodOpponent());
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(read->user_data.id, 7);
    EXPECT_EQ(read->user_data.user_name, "tomas");
    EXPECT_EQ(read->user_data.protect_timeout, 1500);
    EXPECT_EQ(read->user.email, "tomas@example.org");
    EXPECT_EQ(read->guild_shortname, "MOOR");
    // Of the two items sent, "11" stays and "12" is dropped. This has to be an ASSERT because the
    // next line indexes the list.
    ASSERT_EQ(read->user_items_equipped.size(), 1u) << "the empty entry is left out";
    EXPECT_EQ(read->user_items_equipped[0].defense, 6);
    EXPECT_EQ(read->sent.user_items_equipped.size(), 1u);
    ASSERT_TRUE(read->summary);
    EXPECT_EQ(read->summary->rank, 2);
    // The typed list has lost item 12, but the kept JSON must still hold it, along with every
    // other member exactly as sent.
    EXPECT_EQ(read->sent.record, goodOpponent()) << "handed on as it came";

    struct Case {
        const char* name;
        json record;
        bool ok;
        // Compared only for rows that read successfully, where no value means the record came
        // without an id.
        std::optional<records::Id> id;
    };
    // A missing id is accepted, but an id that is present and unusable refuses the whole record.
    // The {} passed to with() is a null json, so those rows remove the member.
    const Case cases[] = {
        {"no user_data: a hostile's shape", with(goodOpponent(), "/user_data"_json_pointer, {}),
         true, std::nullopt},
        {"no id", with(goodOpponent(), "/user_data/id"_json_pointer, {}), true, std::nullopt},
        {"id as text", with(goodOpponent(), "/user_data/id"_json_pointer, "7"), true, 7},
        {"id -1", with(goodOpponent(), "/user_data/id"_json_pointer, -1), false, std::nullopt},
        {"id 0", with(goodOpponent(), "/user_data/id"_json_pointer, 0), false, std::nullopt},
        {"id 0.5", with(goodOpponent(), "/user_data/id"_json_pointer, 0.5), false, std::nullopt},
        {"id 1e308", with(goodOpponent(), "/user_data/id"_json_pointer, 1e308), false,
         std::nullopt},
        {"id a list", with(goodOpponent(), "/user_data/id"_json_pointer, json::array({7})), false,
         std::nullopt},
        {"id a word", with(goodOpponent(), "/user_data/id"_json_pointer, "seven"), false,
         std::nullopt},
        {"no record", json::array(), false, std::nullopt},
        {"null", json(), false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto shown = records::readOpponent(c.record);
        EXPECT_EQ(shown.ok(), c.ok) << c.name;
        // The record may be looked at only after a successful read; a refused one must give a
        // reason instead.
        if (shown.ok()) {
            EXPECT_EQ(shown->user_data.id, c.id) << c.name;
        } else {
            EXPECT_FALSE(shown.reason().empty()) << c.name;
        }
    }
}

// Every row here must read successfully. The point is what each odd member turns into, so the
// expected columns hold defaults as often as values.
TEST(OpponentRecordReader, OddMembersReadAsTheirDefaults) {
    struct Case {
        const char* name;
        json record;
        std::optional<std::string> user_name;
        // Has no "absent" state, unlike the name and the tag: a missing timeout, a word and a list
        // all read as 0, while the text "1501" reads as 1501.
        double protect_timeout;
        std::optional<std::string> tag;
        // The map key serves as the id only when the entry has none. Under key "4", an entry
        // without an id counts as 1 item, but one with its own id of -4 is dropped, giving 0.
        std::size_t items;
        // Tells presence, not content: an empty summary object still counts as a summary.
        bool summary;
    };
    // Has tags and both kinds of quotes, and must come back unchanged in the name and the tag. The
    // reader does no escaping, so whoever displays these texts has to do it.
    const json html = "<b onclick=\"x()\">'tomas'</b>";
    const Case cases[] = {
        {"no name, no tag, no map, no summary",
         {{"user_data", {{"id", 7}}}},
         std::nullopt,
         0,
         std::nullopt,
         0,
         false},
        {"protection as text",
         {{"user_data", {{"protect_timeout", "1501"}}}},
         std::nullopt,
         1501,
         std::nullopt,
         0,
         false},
        {"protection a word",
         {{"user_data", {{"protect_timeout", "soon"}}}},
         std::nullopt,
         0,
         std::nullopt,
         0,
         false},
        {"protection a list",
         {{"user_data", {{"protect_timeout", json::array({5})}}}},
         std::nullopt,
         0,
         std::nullopt,
         0,
         false},
        {"a hostile text",
         {{"user_data", {{"user_name", html}}}, {"guild_shortname", html}},
         html.get<std::string>(),
         0,
         html.get<std::string>(),
         0,
         false},
        {"a long name",
         {{"user_data", {{"user_name", kLongText}}}},
         kLongText,
         0,
         std::nullopt,
         0,
         false},
        {"a map that is a number",
         {{"user_items_equipped", 5}},
         std::nullopt,
         0,
         std::nullopt,
         0,
         false},
        {"entries keyed by their id",
         {{"user_items_equipped", {{"4", {{"attack", 1}}}}}},
         std::nullopt,
         0,
         std::nullopt,
         1,
         false},
        {"entries with a bad id of their own",
         {{"user_items_equipped", {{"4", {{"id", -4}, {"attack", 1}}}}}},
         std::nullopt,
         0,
         std::nullopt,
         0,
         false},
        {"an empty summary", {{"summary", json::object()}}, std::nullopt, 0, std::nullopt, 0, true},
    };
    for (const Case& c : cases) {
        const auto read = records::readOpponent(c.record);
        // An ASSERT, since the lines below dereference the result; the first refused row therefore
        // ends the test.
        ASSERT_TRUE(read.ok()) << c.name;
        EXPECT_EQ(read->user_data.user_name, c.user_name) << c.name;
        EXPECT_EQ(read->user_data.protect_timeout, c.protect_timeout) << c.name;
        EXPECT_EQ(read->guild_shortname, c.tag) << c.name;
        EXPECT_EQ(read->user_items_equipped.size(), c.items) << c.name;
        EXPECT_EQ(read->summary.has_value(), c.summary) << c.name;
    }
}

// These readers return an optional list, so callers can tell "never fetched" from "fetched and
// empty". Each check of presence comes before the check of the content it guards.
TEST(OpponentRecordReader, TheCachesOfThePlayerRecordAreNoneUntilFetched) {
    // Only the first of the three entries is usable: the second has an id that is no number, and
    // the third is not an object.
    const json opponents = json::array({goodOpponent(), {{"user_data", {{"id", "x"}}}}, 5});
    const json info = {{"opponents", opponents},
                       {"favorites", json::array()},
                       {"leaders", {{"1", goodOpponent()}, {"2", {{"guild", {{"id", 3}}}}}}},
                       {"strength_leaders", "nonsense"}};
    ASSERT_TRUE(records::readArenaOpponents(info));
    EXPECT_EQ(records::readArenaOpponents(info)->size(), 1u) << "the bad entries left out";
    ASSERT_TRUE(records::readFavorites(info));
    EXPECT_TRUE(records::readFavorites(info)->empty());
    ASSERT_TRUE(records::readLeaders(info));
    // The second leader has a guild but no user_data and still counts, because an opponent without
    // an id is acceptable.
    EXPECT_EQ(records::readLeaders(info)->size(), 2u) << "a record keyed by rank";
    ASSERT_TRUE(records::readGuildLeaders(info));
    // Reads the same "leaders" member as readLeaders, but keeps only the entry under "2". The
    // other one has just a guild_shortname, which does not make it a guild entry.
    ASSERT_EQ(records::readGuildLeaders(info)->size(), 1u) << "only the entries with a guild";
    EXPECT_EQ(records::readGuildLeaders(info)->front().id, 3);
    ASSERT_TRUE(records::readStrengthLeaders(info)) << "fetched, if odd";
    EXPECT_TRUE(records::readStrengthLeaders(info)->empty());
    // A member stored as null counts as not fetched, the same as a missing one. For the fight
    // history and the hostile, all three inputs simply lack the member.
    for (const json& none : {json(), json::object(), json{{"opponents", nullptr}}}) {
        EXPECT_FALSE(records::readArenaOpponents(none)) << none;
        EXPECT_FALSE(records::readFightHistory(none)) << none;
        EXPECT_FALSE(records::readHostileOf(none)) << none;
    }
}

TEST(OpponentRecordReader, TheLeaderboardsKeepTheBoardTheirListWasAskedFor) {
    using records::LeadersAsked;
    struct Case {
        json asked;
        std::optional<LeadersAsked> read;
    };
    // Anything but an object reads as nothing asked. Within an object the members fail separately:
    // a missing type becomes an empty text, a null rarity becomes no rarity, and 1e300 is held at
    // 1000.
    const Case cases[] = {
        {nullptr, std::nullopt},
        {"users", std::nullopt},
        {{{"type", "users"}, {"rarity", 5}}, LeadersAsked{"users", 5}},
        {{{"type", "guilds"}, {"rarity", nullptr}}, LeadersAsked{"guilds", std::nullopt}},
        {{{"rarity", "14"}}, LeadersAsked{"", 14}},
        {{{"type", "users"}, {"rarity", 1e300}}, LeadersAsked{"users", 1000}},
    };
    for (const Case& c : cases) {
        // The two boards keep their request under different members but must read it by the same
        // rules, so each row is put through both readers.
        EXPECT_EQ(records::readLeadersAsked({{"leaders_asked", c.asked}}), c.read) << c.asked;
        EXPECT_EQ(records::readStrengthLeadersAsked({{"strength_leaders_asked", c.asked}}), c.read)
            << c.asked;
    }
    // A reply may bring its leaders as a list, even an empty one, or as an object keyed by rank.
    // With the member missing or a plain text, the reply is refused.
    EXPECT_TRUE(records::readLeadersReply({{"leaders", json::array()}}));
    EXPECT_TRUE(records::readLeadersReply({{"leaders", {{"1", goodOpponent()}}}}));
    for (const json& data : {json::object(), json{{"leaders", "none"}}, json::array()}) {
        EXPECT_FALSE(records::readLeadersReply(data)) << data;
    }
}

// Mixes number and text forms again, and puts an entry that is no round between two real ones. The
// last round has only "kill" and "broken", with the kill given as 1 instead of true.
json goodFight() {
    return {{"created", 1000},
            {"attacker_id", 1},
            {"defender_id", "2"},
            {"winner_id", 1},
            {"note",
             {{"end_result", "mira took a Rusty Compass"},
              {"rounds", json::array({{{"note", "mira swings"},
                                       {"attacker", 1},
                                       {"points", "3"},
                                       {"bonus", 0},
                                       {"kill", false}},
                                      "not a round",
                                      {{"kill", 1}, {"broken", "Glass Eye"}}})}}}};
}

TEST(FightRecordReader, ReadsTheFightAndItsRounds) {
    const auto read = records::readFight(goodFight());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->created, 1000);
    EXPECT_EQ(read->attacker_id, 1);
    EXPECT_EQ(read->defender_id, 2);
    EXPECT_EQ(read->winner_id, 1);
    EXPECT_EQ(read->note.end_result, "mira took a Rusty Compass");
    // Dropping the middle entry closes the gap, so rounds[1] below is the third entry sent.
    ASSERT_EQ(read->note.rounds.size(), 2u) << "the entry that is no round left out";
    const records::FightRound& first = read->note.rounds[0];
    EXPECT_EQ(first.note, "mira swings");
    EXPECT_EQ(first.attacker, 1);
    EXPECT_EQ(first.points, 3);
    // The bonus is kept as text, so a bonus of 0 reads as "0" and stays distinct from a round that
    // has no bonus.
    EXPECT_EQ(first.bonus, "0") << "0 is a bonus the round gives";
    EXPECT_FALSE(first.kill);
    EXPECT_FALSE(first.extra);
    EXPECT_TRUE(read->note.rounds[1].kill);
    EXPECT_EQ(read->note.rounds[1].broken, "Glass Eye");

    struct Case {
        const char* name;
        json fight;
        bool ok;
    };
    // Only something that is not an object is refused as a fight. Bad or missing members, even a
    // winner id of -1, leave the rest of the fight readable.
    const Case cases[] = {
        {"no note", with(goodFight(), "/note"_json_pointer, {}), true},
        {"rounds not a list", with(goodFight(), "/note/rounds"_json_pointer, "3"), true},
        {"ids out of range", with(goodFight(), "/winner_id"_json_pointer, -1), true},
        {"created as text", with(goodFight(), "/created"_json_pointer, "1000"), true},
        {"a long note", with(goodFight(), "/note/end_result"_json_pointer, kLongText), true},
        {"a list", json::array(), false},
        {"a number", 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readFight(c.fight).ok(), c.ok) << c.name;
    }
    // The row above showed that the fight survives a winner of -1; this shows that the bad id
    // itself is dropped and not passed on.
    EXPECT_FALSE(records::readFight(with(goodFight(), "/winner_id"_json_pointer, -1))->winner_id);
    EXPECT_EQ(records::readFight(with(goodFight(), "/created"_json_pointer, "1000"))->created,
              1000);
}

// The outcome is the one member a result cannot do without. Trinkles may be left out, but if sent
// they must be a map or the empty list.
TEST(FightResultReader, NeedsAnOutcomeAndAMapOfTrinklesWhenOneIsSent) {
    const json won = {{"outcome", "win"},
                      {"user_gold", "120"},
                      {"user_energy", 4},
                      {"energy_nexttick", 30},
                      {"user_xp", 1e308},
                      {"fight_history", goodFight()},
                      {"usertrinkles", {{"5", {{"id", 5}}}}}};
    const auto read = records::readFightResult(won);
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(read->outcome, "win");
    EXPECT_EQ(read->user_gold, 120);
    EXPECT_EQ(read->user_energy, 4);
    EXPECT_EQ(read->energy_nexttick, 30);
    // 1e308 is a valid JSON number far beyond any usable amount, so it is brought down to the
    // limit and the result stays readable.
    EXPECT_EQ(read->user_xp, records::kLargestAmount) << "held within bounds";
    ASSERT_TRUE(read->fight_history);
    ASSERT_TRUE(read->usertrinkles);
    EXPECT_EQ(read->usertrinkles->size(), 1u);

    struct Case {
        const char* name;
        json data;
        bool ok;
    };
    // "win" and "loss" are accepted, while a text that merely contains "win" is refused. An empty
    // list passes as trinkles because it can stand for an empty map, but the number 5 cannot.
    const Case cases[] = {
        {"a loss without trinkles", {{"outcome", "loss"}}, true},
        {"a hostile fight without its history", with(won, "/fight_history"_json_pointer, {}), true},
        {"no outcome", with(won, "/outcome"_json_pointer, {}), false},
        {"an odd outcome", with(won, "/outcome"_json_pointer, "<b>win</b>"), false},
        {"trinkles that are a number", with(won, "/usertrinkles"_json_pointer, 5), false},
        {"trinkles as the empty list", with(won, "/usertrinkles"_json_pointer, json::array()),
         true},
        {"no data", json(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readFightResult(c.data).ok(), c.ok) << c.name;
    }
}

TEST(FightHistoryReader, KeysTheOtherPlayersByTheirIdAndKeepsTheFightsInOrder) {
    // Three of the four opponents must go: "-1" and "x" are no ids, and "3" has a number where a
    // record belongs.
    const json info = {
        {"fight_history",
         {{"opponents",
           {{"2", goodOpponent()}, {"-1", goodOpponent()}, {"x", goodOpponent()}, {"3", 5}}},
          {"fights", json::array({goodFight(), "no fight",
                                  with(goodFight(), "/created"_json_pointer, 5)})}}}};
    const auto history = records::readFightHistory(info);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->opponents.size(), 1u);
    // The key comes from the map sent, not from the record: goodOpponent() carries the id 7 but is
    // filed under 2.
    EXPECT_EQ(history->opponents.begin()->first, 2);
    ASSERT_EQ(history->fights.size(), 2u);
    // The fights were sent with created 1000 and then 5. The smaller value staying second shows
    // that they are not sorted by rising time.
    EXPECT_EQ(history->fights[1].created, 5);
    // A history whose fights are a number is still a history, just one without fights.
    const auto odd = records::readFightHistory({{"fight_history", {{"fights", 5}}}});
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->fights.empty());
}

TEST(HostileEncounterReader, ShowsAsAnOpponentWithoutIdTagOrProtection) {
    const json info = {{"hostile",
                        {{"name", "Bog Hag"},
                         {"quote", "Them's my trinkles, dearie."},
                         {"user_items_equipped", {{"9", {{"id", 9}, {"attack", 5}}}, {"8", {}}}}}}};
    // Takes the whole player record and looks for its "hostile" member, whereas readHostile
    // further down takes the hostile itself.
    const auto hostile = records::readHostileOf(info);
    ASSERT_TRUE(hostile);
    EXPECT_EQ(hostile->name, "Bog Hag");
    ASSERT_EQ(hostile->user_items_equipped.size(), 1u);
    // A hostile is reshaped into an opponent record so that both can be shown the same way. It has
    // no id, tag or protection to give, so those must stay absent or 0, while its quote and usable
    // items carry over.
    const records::OpponentRecord shown = records::HostileAsOpponent(*hostile);
    EXPECT_FALSE(shown.user_data.id);
    EXPECT_FALSE(shown.guild_shortname);
    EXPECT_EQ(shown.user_data.protect_timeout, 0);
    EXPECT_EQ(shown.quote, "Them's my trinkles, dearie.");
    EXPECT_EQ(shown.sent.user_items_equipped.size(), 1u);
    EXPECT_FALSE(records::readHostile("Bog Hag").ok());
    // The long name doesn't stop the read, and a quote sent as the number 5 becomes the text "5".
    EXPECT_EQ(records::readHostile({{"name", kLongText}, {"quote", 5}})->quote, "5");
}

TEST(HillKingsReader, EachKingIsPresentOnlyWhenSent) {
    // One king is usable, one is a text and one is null; the last two must read as absent without
    // affecting the first.
    const auto kings = records::readHillKings({{"hill_kings",
                                                {{"hour", {{"id", 4}, {"user_name", "mira"}}},
                                                 {"day", "nobody"},
                                                 {"alltime", nullptr}}}});
    ASSERT_TRUE(kings.hour);
    EXPECT_EQ(kings.hour->id, 4);
    EXPECT_EQ(kings.hour->user_name, "mira");
    EXPECT_FALSE(kings.day);
    EXPECT_FALSE(kings.alltime);
    // The result is a plain value with three optional kings, so even a null record gives something
    // to look at, with none of them set.
    const auto none = records::readHillKings(json());
    EXPECT_FALSE(none.hour || none.day || none.alltime);
}

}  // namespace

namespace {

// Other readers in these tests follow the same rule for ids, so loosening it here would let 0,
// negatives or fractions in as players.
TEST(PlayerIdReader, TakesAPositiveWholeNumberOrItsTextOnly) {
    struct Case {
        json value;
        std::optional<records::Id> id;
    };
    const Case cases[] = {{7, 7},
                          {"7", 7},
                          {-1, std::nullopt},
                          {0, std::nullopt},
                          {0.5, std::nullopt},
                          {1e308, std::nullopt},
                          {"<b>7</b>", std::nullopt},
                          {json::array({7}), std::nullopt},
                          {json(), std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(records::readId(c.value), c.id) << c.value;
    }
    // The text is split at the commas, and each piece must be an id by itself. The space before 2
    // is tolerated, "x" and "-3" are dropped, and the order sent is kept: 7, then 2.
    EXPECT_EQ(records::readFavs("7, 2,x,-3"), (std::vector<records::Id>{7, 2}));
    EXPECT_EQ(records::readFavs(json::array({"4", 5})), (std::vector<records::Id>{4, 5}));
    EXPECT_TRUE(records::readFavs(json()).empty());
    // Nothing but commas gives thousands of empty pieces, none of which may turn into an id.
    EXPECT_TRUE(records::readFavs(std::string(20'000, ',')).empty());
}

}  // namespace
