// The guild readers: the guild list, the hall record, the warehouse, the activity log, the
// admissions lists, the for-sale search and the content record's guild members, each against good
// replies, missing members, members of the wrong kind, ids and counts out of range and hostile
// texts.
#include "runtime/records/content.hpp"
#include "runtime/records/guild.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// Serves the checks that long names and notes come through uncut.
const std::string kLong(20000, 'x');
// Holds both kinds of quotes, a tag and an entity, so escaping or unescaping it even once would
// change the text and fail the equality checks.
const std::string kHtml = "<b onclick=\"alert('x')\">&amp;</b>";

// This is the rule the id checks below rest on. Zero is refused along with the negatives, and
// 1e308 has no fraction but lies far beyond what a 64-bit integer can hold. A list is refused even
// when its single entry would be a good id.
TEST(GuildIdReader, OnlyPositiveWholeNumbersAndTheirTextAreIds) {
    struct Case {
        json value;
        std::optional<records::Id> id;
    } cases[] = {{5, 5},
                 {"5", 5},
                 {-1, std::nullopt},
                 {0, std::nullopt},
                 {0.5, std::nullopt},
                 {1e308, std::nullopt},
                 {"abc", std::nullopt},
                 {json::array({1}), std::nullopt},
                 {nullptr, std::nullopt}};
    for (const Case& c : cases) {
        // The value's own json text labels a failure, which tells the number 5 from the text "5".
        EXPECT_EQ(records::readId(c.value), c.id) << c.value.dump();
    }
}

TEST(GuildRowReader, ARowNeedsAnIdAndAListOfAchievements) {
    // The member count is a text and the achievements mix a text with a number, so the good row
    // also exercises conversion.
    const json good = {{"id", 3},
                       {"shortname", "FOG"},
                       {"name", "Fogwardens"},
                       {"num_members", "12"},
                       {"achievements", {"1", 2}}};
    // The id is required and must be valid. Achievements may be missing, but if present must not
    // be a plain number.
    struct Case {
        const char* what;
        json record;
        bool ok;
    } cases[] = {
        {"good", good, true},
        {"no id", {{"name", "x"}}, false},
        {"id -1", {{"id", -1}}, false},
        {"id 0.5", {{"id", 0.5}}, false},
        {"id 1e308", {{"id", 1e308}}, false},
        {"achievements as a number", {{"id", 1}, {"achievements", 4}}, false},
        {"no achievements", {{"id", 1}}, true},
        {"not a record", json::array(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readGuildRow(c.record).ok(), c.ok) << c.what;
    }
    const records::GuildRow row = *records::readGuildRow(good);
    EXPECT_EQ(row.id, 3);
    EXPECT_EQ(row.shortname, "FOG");
    EXPECT_EQ(row.num_members, 12);
    // Achievement ids are kept as texts, so the number 2 becomes "2".
    EXPECT_EQ(row.achievements, (std::vector<std::string>{"1", "2"}));
    // The sent copy is the untouched record: its member count is still the text "12" although the
    // field reads 12.
    EXPECT_EQ(row.sent, good);
    // A missing short name stays absent instead of becoming an empty text, so callers can tell the
    // two apart.
    EXPECT_FALSE(records::readGuildRow({{"id", 1}})->shortname);
    // Counts stop at 1'000'000'000; the oversized number is cut down, not treated as missing.
    EXPECT_EQ(records::readGuildRow({{"id", 1}, {"num_members", 1e308}})->num_members,
              1'000'000'000);
    EXPECT_EQ(records::readGuildRow({{"id", 1}, {"name", kLong}})->name, kLong);
}

TEST(GuildListReader, TheListLeavesOutIncompleteRowsAndMustBeAList) {
    const json data = {{"list", {{{"id", 1}}, {{"name", "no id"}}, {{"id", "2"}}}},
                       {"total_guilds", "31"}};
    records::Read<records::GuildListPage> page = records::readGuildListPage(data);
    ASSERT_TRUE(page);
    // Of three rows the middle one has no id and is dropped, so the row with the text id "2" moves
    // up to index 1.
    ASSERT_EQ(page->list.size(), 2u);
    EXPECT_EQ(page->list[1].id, 2);
    EXPECT_EQ(page->total_guilds, 31);
    // A negative total is raised to 0. A missing list then reads as empty, whereas a list sent as
    // text makes the page incomplete.
    EXPECT_EQ(records::readGuildListPage({{"total_guilds", -4}})->total_guilds, 0);
    EXPECT_TRUE(records::readGuildListPage(json::object())->list.empty());
    EXPECT_FALSE(records::readGuildListPage({{"list", "1,2"}}));
    EXPECT_FALSE(records::readGuildListPage(json::array()));
}

// The hall record the next two tests start from. Player 3 appears among both members and officers,
// with the officer id as text, and the flags come as true, 1 and false so that both ways of saying
// yes are covered.
json hallRecord() {
    return {{"guild",
             {{"id", 1},
              {"name", "Fogwardens"},
              {"shortname", "FOG"},
              {"description", kHtml},
              {"money", "900"},
              {"achievements", {"3", 4}}}},
            {"master", {{"user_name", "tomas"}}},
            {"members", {{{"id", 2}, {"user_name", "mira"}}, {{"id", 3}, {"user_name", "ole"}}}},
            {"officers", {{{"id", "3"}, {"user_name", "ole"}}}},
            {"is_master", true},
            {"is_guild_master", 1},
            {"is_guild_officer", false},
            {"monsters_active", {{{"id", 9}}, {{"id", 10}}}},
            {"summary", {{"rank", 7}, {"num_total", 12}}}};
}

TEST(GuildInfoReader, AGoodRecordReadsWhole) {
    const records::GuildInfoRecord record = *records::readGuildInfo(hallRecord());
    EXPECT_EQ(record.guild.id, 1);
    EXPECT_EQ(record.guild.name, "Fogwardens");
    EXPECT_EQ(record.guild.shortname, "FOG");
    EXPECT_EQ(record.guild.description, kHtml);
    EXPECT_EQ(record.guild.money, 900);
    EXPECT_EQ(record.guild.achievements, (std::vector<std::string>{"3", "4"}));
    // Each call builds an equal record, so a second one serves as the expected value for the sent
    // copy.
    EXPECT_EQ(record.guild.sent, hallRecord()["guild"]);
    EXPECT_EQ(record.master_user_name, "tomas");
    ASSERT_EQ(record.members.size(), 2u);
    EXPECT_EQ(record.members[0].user_name, "mira");
    EXPECT_TRUE(record.is_master);
    EXPECT_TRUE(record.is_guild_master);
    EXPECT_FALSE(record.is_guild_officer);
    // Only the number of active monsters is kept, not their records.
    EXPECT_EQ(record.monsters_active, 2u);
    ASSERT_TRUE(record.summary);
    EXPECT_EQ(record.summary->rank, 7);
    EXPECT_EQ(record.summary_sent, hallRecord()["summary"]);
    // Officers are matched by the id after reading, so the text "3" in the officer list answers
    // for the number 3. Player 2 is a member but no officer.
    EXPECT_TRUE(records::isOfficerOf(record, 3));
    EXPECT_FALSE(records::isOfficerOf(record, 2));
    // The officers can be read on their own from a record that would fail as a hall record. The
    // entry with id "x" is dropped, which puts 14 at index 1.
    const json officersOnly = {{"officers", {{{"id", 12}}, {{"id", "x"}}, {{"id", "14"}}}}};
    ASSERT_EQ(records::readGuildOfficers(officersOnly).size(), 2u) << "no guild needed";
    EXPECT_EQ(records::readGuildOfficers(officersOnly)[1].id, 14);
    // This reader has no way to report failure: null or a wrong kind simply gives no officers.
    EXPECT_TRUE(records::readGuildOfficers(nullptr).empty());
    EXPECT_TRUE(records::readGuildOfficers({{"officers", "12"}}).empty());
}

TEST(GuildInfoReader, MissingOddAndHostileMembers) {
    // Only the guild member can make the record incomplete. A guild without an id is accepted, but
    // one whose id is present and invalid is not; the other members fall back to their defaults.
    struct Case {
        const char* what;
        json change;  // merged into the good record; null members are removed
        bool ok;
    } cases[] = {
        {"no guild", {{"guild", nullptr}}, false},
        {"guild as a list", {{"guild", json::array()}}, false},
        {"guild id -1", {{"guild", {{"id", -1}}}}, false},
        {"guild id 0.5", {{"guild", {{"id", 0.5}}}}, false},
        {"guild id 1e308", {{"guild", {{"id", 1e308}}}}, false},
        {"guild id as text", {{"guild", {{"id", "1"}}}}, true},
        {"guild without an id", {{"guild", {{"id", nullptr}}}}, true},
        {"no master", {{"master", nullptr}}, true},
        {"members as a number", {{"members", 5}}, true},
        {"no summary", {{"summary", nullptr}}, true},
        {"a 20,000-character name", {{"guild", {{"id", 1}, {"name", kLong}}}}, true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        json record = hallRecord();
        // A merge patch goes into nested records, so a change to the guild's id leaves its name
        // and money in place. A list, by contrast, replaces the whole member.
        record.merge_patch(c.change);
        EXPECT_EQ(records::readGuildInfo(record).ok(), c.ok) << c.what;
    }
    // The smallest guild that still reads: a record with nothing in it. It shows which members
    // stay absent and which get a default, such as 0 for the money and an empty master name.
    json bare = {{"guild", json::object()}};
    const records::GuildInfoRecord record = *records::readGuildInfo(bare);
    EXPECT_FALSE(record.guild.id);
    EXPECT_FALSE(record.guild.shortname);
    EXPECT_FALSE(record.guild.description) << "absent stays absent: the hall shows no Desc line";
    EXPECT_EQ(record.guild.money, 0);
    EXPECT_EQ(record.master_user_name, "");
    EXPECT_TRUE(record.members.empty());
    EXPECT_FALSE(record.summary);
    EXPECT_EQ(record.monsters_active, 0u);

    // Four entries, of which one survives: the first has no id, 0 is not a valid id, and 7 is not
    // a record.
    bare["members"] = {{{"user_name", "no id"}}, {{"id", 0}}, {{"id", 4}}, 7};
    bare["guild"]["money"] = 1e308;
    const records::GuildInfoRecord odd = *records::readGuildInfo(bare);
    ASSERT_EQ(odd.members.size(), 1u) << "members without an id are left out";
    EXPECT_EQ(odd.members[0].id, 4);
    // Money is held at 2 to the 53rd power, up to which a double can carry each whole number
    // exactly. Plain counts have the lower limit of 1'000'000'000.
    EXPECT_EQ(odd.guild.money, 9'007'199'254'740'992);
}

TEST(WarehouseReader, SlotsKeepTheirPlacesAndFindTheirTrinkles) {
    // Four slots, one of them not a record, and two trinkles, one without an id. The slots refer
    // to trinkles 5 and 6, so the last slot points at a trinkle that the record does not yield.
    const json data = {
        {"guild", {{"name", "Fogwardens"}, {"shortname", "FOG"}}},
        {"master", {{"user_name", "tomas"}}},
        {"officers", {{{"id", 3}, {"user_name", "ole"}}, {{"user_name", kHtml}}}},
        {"slots",
         {{{"id", 1}, {"trinkleid", "5"}, {"for_sale", 1}, {"sale_price", "1500"}},
          {{"id", 2}, {"note", "spare"}, {"created_by", "mira"}},
          "not a slot",
          {{"id", 3}, {"trinkleid", 6}, {"for_sale", "2"}, {"sale_price", 1e308}}}},
        {"trinklehash",
         {{"5", {{"id", 5}, {"name", "Moth Lantern"}}}, {"6", {{"name", "no id"}}}}}};
    const records::WarehouseRecord record = *records::readWarehouse(data);
    EXPECT_EQ(record.guild.shortname, "FOG");
    EXPECT_EQ(record.master_user_name, "tomas");
    // Only names are taken here, so the officer without an id is still listed, unlike in the
    // hall's officer list.
    EXPECT_EQ(record.officer_names, (std::vector<std::string>{"ole", kHtml}));
    ASSERT_TRUE(record.slots);
    // A slot is addressed by its position, as the sale dialog does below. Dropping the text entry
    // would shift the slot after it, so it stays as a slot with no id.
    ASSERT_EQ(record.slots->size(), 4u) << "every entry keeps its place";
    const records::WarehouseSlot& sold = (*record.slots)[0];
    EXPECT_EQ(sold.trinkleid, 5);
    EXPECT_TRUE(sold.for_sale);
    EXPECT_EQ(sold.sale_price, 1500);
    EXPECT_EQ((*record.slots)[1].note, "spare");
    EXPECT_EQ((*record.slots)[1].created_by, "mira");
    EXPECT_FALSE((*record.slots)[1].trinkleid);
    EXPECT_FALSE((*record.slots)[2].id);
    EXPECT_FALSE((*record.slots)[3].for_sale) << "only 1 puts a trinkle on sale";
    EXPECT_EQ((*record.slots)[3].sale_price, 9'007'199'254'740'992);
    // The key "6" is not enough: the id must be inside the trinkle's record.
    ASSERT_EQ(record.trinklehash.size(), 1u) << "a trinkle without an id is no trinkle";
    EXPECT_EQ(record.trinklehash.at(5).trinkle.name, "Moth Lantern");
    EXPECT_EQ(record.trinklehash.at(5).sent, data["trinklehash"]["5"]);

    // No slot list and an empty one are different answers. A missing or wrong kind gives none,
    // while an empty list gives a list with no slots.
    EXPECT_FALSE(records::readWarehouse(json::object())->slots) << "no slot list: none";
    EXPECT_FALSE(records::readWarehouse({{"slots", 3}})->slots);
    EXPECT_TRUE(records::readWarehouse({{"slots", json::array()}})->slots);
    EXPECT_FALSE(records::readWarehouse(json::array()));
    EXPECT_FALSE(records::readWarehouse("warehouse"));
}

TEST(WarehouseReader, TheSaleDialogFindsItsSlotInTheRecord) {
    json warehouse = {{"slots", {{{"id", 1}}, {{"id", 2}}}}};
    // The number is a position counted from 0, not a slot id, so 1 finds the slot whose id is 2.
    json* slot = records::warehouseSlotSent(warehouse, 1);
    ASSERT_NE(slot, nullptr);
    (*slot)["for_sale"] = 1;
    // The returned pointer leads into the warehouse record itself, so a change made through it
    // shows in the record without being written back.
    EXPECT_EQ(warehouse["slots"][1]["for_sale"], 1);
    // Position 2 is one past the end of the two slots and gives null, as do a slot list of the
    // wrong kind and a warehouse that is no record.
    EXPECT_EQ(records::warehouseSlotSent(warehouse, 2), nullptr);
    json noSlots = {{"slots", "1"}};
    EXPECT_EQ(records::warehouseSlotSent(noSlots, 0), nullptr);
    json notRecord = json::array();
    EXPECT_EQ(records::warehouseSlotSent(notRecord, 0), nullptr);
}

TEST(RegisterReader, NotesAndTheirTotal) {
    const json data = {{"notes",
                        {{{"created", "1700000000"}, {"notetype", "moneyin"}, {"note", kLong}},
                         "no note",
                         {{"notetype", "moneyout"}}}},
                       {"num_total_notes", "31"}};
    const records::RegisterPage page = *records::readRegisterPage(data);
    // The plain text is dropped, but a note without a time or text stays, since notes need no id.
    ASSERT_EQ(page.notes.size(), 2u);
    EXPECT_EQ(page.notes[0].created, 1700000000.0);
    EXPECT_EQ(page.notes[0].notetype, "moneyin");
    EXPECT_EQ(page.notes[0].note, kLong);
    EXPECT_FALSE(page.notes[1].created);
    // The total is read from its own member, so it may exceed the two notes on this page.
    EXPECT_EQ(page.num_total_notes, 31);
    struct Case {
        const char* what;
        json data;
        bool ok;
        // Compared only when the read succeeds; in the failing cases the 0 merely fills the field.
        std::int64_t total;
    } cases[] = {
        {"no total", {{"notes", json::array()}}, true, 0},
        {"a huge total", {{"num_total_notes", 1e308}}, true, 1'000'000'000},
        {"a negative total", {{"num_total_notes", -3}}, true, 0},
        {"notes as text", {{"notes", "moneyin"}}, false, 0},
        {"not a record", json::array(), false, 0},
    };
    for (const Case& c : cases) {
        records::Read<records::RegisterPage> read = records::readRegisterPage(c.data);
        EXPECT_EQ(read.ok(), c.ok) << c.what;
        if (read) {
            EXPECT_EQ(read->num_total_notes, c.total) << c.what;
        }
    }
}

TEST(SolicitationsReader, BothSidesAndTheirLists) {
    // The other member is unknown to the reader and must not disturb it.
    const json guildSide = {
        {"applys", {{{"id", 4}, {"sourcename", kHtml}}, {{"sourcename", "no id"}}}},
        {"invites", {{{"id", "5"}, {"targetname", "ole"}, {"sourcename", "tomas"}}}},
        {"other", 1}};
    const records::GuildSolicitationsRecord lists = *records::readGuildSolicitations(guildSide);
    ASSERT_TRUE(lists.applys);
    // The application without an id is dropped, even though it has a name.
    ASSERT_EQ(lists.applys->size(), 1u);
    EXPECT_EQ((*lists.applys)[0].sourcename, kHtml);
    ASSERT_TRUE(lists.invites);
    EXPECT_EQ((*lists.invites)[0].id, 5);
    EXPECT_EQ((*lists.invites)[0].targetname, "ole");

    const records::GuildSolicitationsRecord player =
        *records::readGuildSolicitations({{"applys",
                                           {{{"id", 1}, {"guildname", "Fogwardens"}, {"status", 0}},
                                            {{"id", 2}, {"status", "0"}}}}});
    EXPECT_FALSE(player.invites) << "a list the reply lacks is none";
    ASSERT_EQ(player.applys->size(), 2u);
    EXPECT_EQ((*player.applys)[0].guildname, "Fogwardens");
    // Both statuses read as 0, so this flag is the only trace of whether the value came as a
    // number or as text.
    EXPECT_TRUE((*player.applys)[0].status_number);
    EXPECT_FALSE((*player.applys)[1].status_number);
    EXPECT_EQ((*player.applys)[1].status, 0.0);

    // A null list counts as missing and passes. A number or a single record in place of a list
    // makes the whole reply incomplete.
    struct Case {
        const char* what;
        json data;
        bool ok;
    } cases[] = {
        {"empty", json::object(), true},
        {"applys as a number", {{"applys", 3}}, false},
        {"invites as a record", {{"invites", {{"id", 1}}}}, false},
        {"null lists", {{"applys", nullptr}}, true},
        {"not a record", json::array(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readGuildSolicitations(c.data).ok(), c.ok) << c.what;
    }
    // Each value is wrapped in json so that the braced list has one element type to deduce.
    for (const json& id : {json(-1), json(0.5), json(1e308), json("x")}) {
        EXPECT_FALSE(records::readGuildSolicitation({{"id", id}})) << id.dump();
    }
}

TEST(ForSaleReader, MatchesTheirTrinklesAndTheirGuilds) {
    const json data = {
        {"slots",
         {{{"trinkleid", 5}, {"sale_price", "25000"}, {"ownerid", "1"}},
          {{"trinkleid", "x"}, {"sale_price", 1e308}}}},
        {"trinklehash", {{"5", {{"id", 5}, {"name", "Moth Lantern"}}}}},
        {"guildhash", {{"1", {{"shortname", kHtml}}}, {"abc", {{"shortname", "X"}}}}}};
    const records::ForSaleSearchResult result = *records::readForSaleSearchResult(data);
    // The second slot keeps its place although its trinkle id "x" is none and its price is far out
    // of range.
    ASSERT_EQ(result.slots.size(), 2u);
    EXPECT_EQ(result.slots[0].trinkleid, 5);
    EXPECT_EQ(result.slots[0].sale_price, 25000);
    EXPECT_EQ(result.slots[0].ownerid, 1);
    EXPECT_FALSE(result.slots[1].trinkleid);
    ASSERT_TRUE(result.trinklehash);
    EXPECT_EQ(result.trinklehash->at(5).trinkle.name, "Moth Lantern");
    ASSERT_EQ(result.guildhash.size(), 1u) << "a key that is no id is left out";
    // The guild map is reduced to the short name for each id; the rest of the guild's record is
    // not kept.
    EXPECT_EQ(result.guildhash.at(1), kHtml);

    // Here an absent trinkle map reads as none, so a result can be told from one whose map was
    // sent.
    EXPECT_FALSE(records::readForSaleSearchResult({{"slots", json::array()}})->trinklehash);
    EXPECT_FALSE(records::readForSaleSearchResult({{"trinklehash", json::array()}})->trinklehash)
        << "a list is no trinkle map here";
    EXPECT_FALSE(records::readForSaleSearchResult({{"slots", "5"}}));
    EXPECT_FALSE(records::readForSaleSearchResult(nullptr));
}

TEST(ContentFaceOfGuilds, NoteTypesCostAndAchievements) {
    const json info = {
        {"register_notetypes", {"salechange", "moneyin", 3, json::object()}},
        {"guild_create_cost", "5000"},
        {"achievements_guild", {{{"id", 1}, {"name", "Founded"}, {"quote", kHtml}}, "odd"}}};
    const records::ContentFace content = records::readContentFace(info);
    // The number 3 turns into the text "3", and the empty record, which has no text form here, is
    // left out.
    EXPECT_EQ(content.register_notetypes, (std::vector<std::string>{"salechange", "moneyin", "3"}));
    EXPECT_EQ(content.guild_create_cost, 5000);
    // The odd text entry becomes a row of its own. Elsewhere a bad entry is dropped, but here
    // later rows would move up if it were.
    ASSERT_EQ(content.achievements_guild.size(), 2u) << "every entry keeps its row";
    EXPECT_EQ(content.achievements_guild[0].id, "1");
    EXPECT_EQ(content.achievements_guild[0].quote, kHtml);

    // The content reader returns the record itself, with no failure to report, so even null gives
    // usable defaults.
    const records::ContentFace none = records::readContentFace(nullptr);
    EXPECT_TRUE(none.register_notetypes.empty());
    EXPECT_FALSE(none.guild_create_cost);
    // A cost that is no number is absent, not 0, which would read as free of charge. An oversized
    // cost is held at the same limit as guild money.
    EXPECT_FALSE(records::readContentFace({{"guild_create_cost", "free"}}).guild_create_cost);
    EXPECT_EQ(records::readContentFace({{"guild_create_cost", 1e308}}).guild_create_cost,
              9'007'199'254'740'992);
}

}  // namespace
