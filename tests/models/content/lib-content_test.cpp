/*
 * Copies a content record into a fresh SQLite database for each test, then reads the tables back
 * to see what was stored. The record is put in GameContent::info and StoreContentFetch copies from
 * there, so setting the record comes first; most tests leave that to store(). Its "sqlite_columns"
 * member describes the tables, and members named after those tables hold the rows. Results are
 * read through the catalogue models or by plain SQL, and lines printed to the console show which
 * names, columns or rows were left out and how the copy ran.
 */
#include "models/lib-content.hpp"

#include "models/model-content.hpp"
#include "models/model-monstertype.hpp"
#include "models/model-trinkleset.hpp"
#include "models/model-trinkletype.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "tests/models/content/catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using contenttest::catalogue;
using contenttest::printed;
using nlohmann::json;

using ContentStore = contenttest::ContentDatabase;

// Counts occurrences of the part rather than lines, so two on one line count as 2. The messages
// and statements searched for here are expected once per line.
int linesWith(const std::string& text, const std::string& part) {
    int count = 0;
    // Moving on by one character, not by the length of the part, still ends: find returns npos
    // once nothing is left.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(ContentStore, TheTypedGettersReadTheSameRows) {
    GameContent::info = catalogue();
    ContentUtils::StoreContentFetch([] {});

    auto compass = GameTrinkletype::GetRowById(1001);
    ASSERT_TRUE(compass);
    EXPECT_EQ(compass->name, "Rusty Compass");
    EXPECT_EQ(compass->attack, 3);
    EXPECT_FALSE(GameTrinkletype::GetRowById(9999));
    // An unknown id is left out of the result and raises no error: three ids asked for, two rows
    // back.
    auto found = GameTrinkletype::GetRowsByIdlist({1001, 1002, 9999});
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(found.at(1002).name, "Moth Lantern");
    EXPECT_TRUE(GameTrinkletype::GetRowsByIdlist({}).empty());

    auto sets = GameTrinkleset::AllRows();
    ASSERT_EQ(sets.size(), 1u);
    // The typed getter splits the stored text "1001,1002" into a list of ids; the untyped AllHash
    // in the next test returns that text unchanged.
    EXPECT_EQ(sets[0].components, (std::vector<records::Id>{1001, 1002}));
}

TEST_F(ContentStore, ThreeTablesReadBackThroughTheCatalogueModels) {
    int calls = 0;
    GameContent::info = catalogue();
    // The callback has run by the time the call returns, so the count can be checked at once.
    // Counting catches a second call as well as a missing one.
    ContentUtils::StoreContentFetch([&] { ++calls; });
    EXPECT_EQ(calls, 1);

    auto compass = GameTrinkletype::GetById(1001);
    ASSERT_TRUE(compass);
    EXPECT_EQ((*compass)["name"], "Rusty Compass");
    EXPECT_EQ((*compass)["attack"], 3);
    EXPECT_EQ((*compass)["quote"], "It still points somewhere.");
    EXPECT_TRUE(GameTrinkletype::GetById("1002"));
    EXPECT_FALSE(GameTrinkletype::GetById(9999));

    // Ids may be numbers or strings of digits, and the result is keyed by the id as a string
    // either way.
    json found = GameTrinkletype::GetByIdlistHash({1001, "1002", 9999});
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(found["1002"]["name"], "Moth Lantern");
    EXPECT_EQ(GameTrinkletype::GetByIdlistHash(json::array()), json::object());

    json sets = GameTrinkleset::AllHash();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets["1"]["components"], "1001,1002");
    EXPECT_EQ(sets["1"]["name"], "Wanderer's Kit");

    auto job = GameMonstertype::GetById(7);
    ASSERT_TRUE(job);
    // Unlike the components text of a set, summon and goal come back from this model as objects,
    // with numbers for amounts.
    EXPECT_EQ((*job)["summon"], (json{{"peeps", 3}, {"1001", 2}}));
    EXPECT_EQ((*job)["goal"], (json{{"1002", 1}}));
    EXPECT_EQ((*job)["duration"], 60);
}

TEST_F(ContentStore, RefusedNamesAndTypesAreSkippedWithOneLineAndTheRestIsStored) {
    struct Case {
        const char* what;
        const char* table;
        const char* column;
        const char* type;
    };
    // Each case spoils one name or type and leaves the rest of the record valid. The texts with
    // DROP TABLE x would remove the table x made below if they reached SQLite as statements.
    const Case cases[] = {
        {"table name with a quote", "x\" (a); DROP TABLE x; --", "id", "INTEGER"},
        {"table name with a semicolon", "x; DROP TABLE x", "id", "INTEGER"},
        {"column name with a quote", "trinkle_types", "na\"me", "TEXT"},
        {"column name with a semicolon", "trinkle_types", "a; DROP TABLE x", "TEXT"},
        {"column type that closes the list", "trinkle_types", "tier", "TEXT); DROP TABLE x; --"},
        {"column type that is no text", "trinkle_types", "tier", nullptr},
        {"a table of SQLite's own", "sqlite_sequence", "name", "TEXT"},
    };
    for (const auto& c : cases) {
        // The framework has already run SetUp for the test and runs TearDown after it, so closing
        // first and opening again keeps the pairs matched while each case gets an empty database.
        TearDown();
        SetUp();
        rows("CREATE TABLE x (a INTEGER)");
        rows("INSERT INTO x VALUES (1)");
        json record = catalogue();
        // A null type stands for a description that is not text; the number 5 takes its place.
        record["sqlite_columns"][c.table][c.column] = c.type ? json(c.type) : json(5);
        // For a table the catalogue lacks, the member starts as null and push_back turns it into
        // an array, so the refused table has a row waiting too.
        record[c.table].push_back({{"id", 1}, {c.column, "v"}});

        std::string out = printed([&] { store(record); });

        // The refused name occurs both in the description and in a row, yet it is reported once.
        EXPECT_EQ(linesWith(out, "skipped"), 1) << c.what << "\n" << out;
        EXPECT_EQ(tables(),
                  (std::vector<std::string>{"monster_types", "trinkle_sets", "trinkle_types", "x"}))
            << c.what;
        EXPECT_EQ(rows("SELECT a FROM x"), json::array({{{"a", 1}}})) << c.what;
        EXPECT_TRUE(GameTrinkletype::GetById(1001)) << c.what;
        EXPECT_EQ(GameTrinkleset::AllHash().size(), 1u) << c.what;
    }
}

TEST_F(ContentStore, TextValuesAreStoredExactlyAsSent) {
    const std::string cases[] = {
        "Joe's",
        "it's \"quoted\" and `ticked`",
        "'); DROP TABLE trinkle_types; --",
        "",
    };
    json record = catalogue();
    int id = 1;
    for (const auto& text : cases) {
        // Ids 1 to 4 keep clear of the catalogue's 1001 and 1002, so no row replaces another. The
        // reading loop restarts at 1 and walks the texts in the same order.
        record["trinkle_types"].push_back({{"id", id++}, {"name", text}, {"quote", text}});
    }
    store(record);
    id = 1;
    for (const auto& text : cases) {
        auto row = GameTrinkletype::GetById(id++);
        ASSERT_TRUE(row) << text;
        EXPECT_EQ((*row)["name"], text);
        EXPECT_EQ((*row)["quote"], text);
    }
}

TEST_F(ContentStore, ALaterRecordsNewColumnIsAddedAndStoredRowsStay) {
    store(catalogue());
    json later = catalogue();
    later["sqlite_columns"]["trinkle_types"]["tier"] = "TEXT";
    // The later record holds only type 1002. Type 1001 must survive, because a copy replaces rows
    // by id and does not empty the table first.
    later["trinkle_types"] = json::array({{{"id", 1002}, {"name", "Moth Lamp"}, {"tier", "gold"}}});

    store(later);

    auto lamp = GameTrinkletype::GetById(1002);
    ASSERT_TRUE(lamp);
    EXPECT_EQ((*lamp)["tier"], "gold");
    EXPECT_EQ((*lamp)["name"], "Moth Lamp");
    auto compass = GameTrinkletype::GetById(1001);
    ASSERT_TRUE(compass);
    EXPECT_EQ((*compass)["name"], "Rusty Compass");
    // The added column is NULL in rows stored earlier, and a NULL column is absent from the row
    // read back.
    EXPECT_FALSE(compass->contains("tier"));
}

TEST_F(ContentStore, AColumnSQLiteCannotAddIsSkippedAndTheRowsStillStored) {
    // The table has to exist already, so that the new column must be added to it; SQLite can't add
    // a PRIMARY KEY column to an existing table.
    store(catalogue());
    json later = catalogue();
    later["sqlite_columns"]["trinkle_types"]["serial"] = "INTEGER PRIMARY KEY";
    later["trinkle_types"][0]["name"] = "Compass";

    std::string out = printed([&] { store(later); });

    EXPECT_EQ(linesWith(out, "skipped"), 1) << out;
    EXPECT_EQ((*GameTrinkletype::GetById(1001))["name"], "Compass");
}

TEST_F(ContentStore, ATableWithoutRowsIsCreatedEmptyWithTheWarning) {
    json record = catalogue();
    // The two tables lack rows in different ways: guild_ranks has no member in the record at all,
    // trinkle_sets has an empty array. Both give the warning.
    record["sqlite_columns"]["guild_ranks"] = {{"id", "INTEGER PRIMARY KEY"}, {"title", "TEXT"}};
    record["trinkle_sets"] = json::array();

    std::string out = printed([&] { store(record); });

    EXPECT_NE(out.find("WARNING CONTENT TABLE VARIABLE NIL WHEN LOADING DB TABLES - guild_ranks\n"),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find("WARNING CONTENT TABLE VARIABLE NIL WHEN LOADING DB TABLES - trinkle_sets\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(rows("SELECT * FROM guild_ranks"), json::array());
    EXPECT_TRUE(GameTrinkletype::GetById(1001));
}

TEST_F(ContentStore, ValuesTakeTheirColumnsFormAndARefusedRowIsLeftOutAlone) {
    json record = catalogue();
    record["sqlite_columns"]["trinkle_types"]["name"] = "TEXT NOT NULL";
    // In row 12 the texts "12" and "7" become integers, 1.5 and 40 become text, and false is
    // stored as NULL. Row 13 has no name, which NOT NULL refuses. Row 14 stays, but "many" is no
    // number, so its attack is NULL.
    record["trinkle_types"] = {
        {{"id", "12"}, {"name", 1.5}, {"attack", "7"}, {"rarity", false}, {"quote", 40}},
        {{"id", 13}, {"attack", 1}},
        {{"id", 14}, {"name", "Kept"}, {"attack", "many"}},
    };

    std::string out = printed([&] { store(record); });

    EXPECT_EQ(linesWith(out, "Content row of trinkle_types skipped"), 1) << out;
    EXPECT_EQ(rows("SELECT id, name, attack, rarity, quote, typeof(id) AS t FROM trinkle_types "
                   "ORDER BY id"),
              json::parse(R"([{"id":12,"name":"1.5","attack":7,"quote":"40","t":"integer"},
                              {"id":14,"name":"Kept","t":"integer"}])"));
}

TEST_F(ContentStore, EachColumnFindsItsValueAmongMembersTheTableDoesNotDescribe) {
    json record = catalogue();
    // Undescribed members sit before, between and after the described ones in key order, and
    // "idle" begins like "id", so matching by position or prefix would misplace values. Each row
    // also lacks columns that another fills: a value carried over would show, such as the quote of
    // 21 in 22.
    record["trinkle_types"] = {
        {{"aaa", 1}, {"attack", 3}, {"b", "x"}, {"id", 20}, {"idle", 5}, {"name", "N"}, {"zzz", 9}},
        {{"id", 21}, {"quote", "Q"}, {"rarity", 2}},
        {{"attack", 4}, {"defense", 6}, {"id", 22}},
    };

    store(record);

    EXPECT_EQ(
        rows("SELECT id, name, attack, defense, rarity, quote FROM trinkle_types ORDER BY id"),
        json::parse(R"([{"id":20,"name":"N","attack":3},
                              {"id":21,"rarity":2,"quote":"Q"},
                              {"id":22,"attack":4,"defense":6}])"));
}

TEST_F(ContentStore, TheCopyRunsInOneTransactionWithOneStatementPerTable) {
    debug_sql = true;
    std::string out = printed([&] { store(catalogue()); });
    EXPECT_EQ(linesWith(out, "BEGIN"), 1) << out;
    EXPECT_EQ(linesWith(out, "COMMIT"), 1) << out;
    // The catalogue has four rows in three tables, so 3 means the two trinkle types share one
    // statement.
    EXPECT_EQ(linesWith(out, "REPLACE INTO"), 3) << out;
}

// Only a record kept from a reply has a fingerprint to skip the copy by (tests/models/content/
// model-content_test); one set by hand is copied each time, so a changed row is never left out.
TEST_F(ContentStore, ARecordSetByHandIsCopiedEachTimeWithItsChanges) {
    store(catalogue());
    debug_sql = true;
    // The record is equal to the one just stored, and its BEGIN shows that it was copied again.
    // Each printed() call captures its own action alone, hence 1 both times.
    std::string same = printed([&] { store(catalogue()); });
    EXPECT_EQ(linesWith(same, "BEGIN"), 1) << same;
    json later = catalogue();
    later["trinkle_types"][0]["name"] = "Compass";
    std::string changed = printed([&] { store(later); });
    EXPECT_EQ(linesWith(changed, "BEGIN"), 1) << changed;
    EXPECT_EQ((*GameTrinkletype::GetById(1001))["name"], "Compass");
}

TEST_F(ContentStore, NothingDescribedStillCallsBack) {
    int calls = 0;
    // Without "sqlite_columns" there is nothing to create, but the callback must still run, or a
    // caller waiting on it would never go on.
    GameContent::info = {{"tutorial", json::array()}};
    ContentUtils::StoreContentFetch([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tables().empty());
}

}  // namespace
