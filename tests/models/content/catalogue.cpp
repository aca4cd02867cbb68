/*
 * Supplies the record that the content tests copy into SQLite, and the fixture that gives each
 * test an empty database directory and reset game globals. A test hands a record to store, which
 * puts it in GameContent::info and runs the real copy. It then reads the outcome back through the
 * models, or with plain SQL through rows and tables.
 */
#include "tests/models/content/catalogue.hpp"

#include "main.hpp"
#include "models/lib-content.hpp"
#include "models/model-content.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"

namespace contenttest {

using nlohmann::json;

json catalogue() {
    // The JSON library turns braces of string-keyed pairs into an object and a list of such
    // objects into an array. The single set and the single job type therefore need their extra
    // pair of braces to be arrays of one row.
    return {
        {"sqlite_columns",
         {{"trinkle_types",
           {{"id", "INTEGER PRIMARY KEY"},
            {"name", "TEXT"},
            {"type", "TEXT"},
            {"attack", "INTEGER"},
            {"defense", "INTEGER"},
            {"rarity", "INTEGER"},
            {"disable", "INTEGER"},
            {"quote", "TEXT"}}},
          {"trinkle_sets",
           {{"id", "INTEGER PRIMARY KEY"},
            {"name", "TEXT"},
            {"level", "INTEGER"},
            {"components", "TEXT"}}},
          {"monster_types",
           {{"id", "INTEGER PRIMARY KEY"},
            {"name", "TEXT"},
            {"type", "TEXT"},
            {"description", "TEXT"},
            {"summon", "TEXT"},
            {"goal", "TEXT"},
            {"duration", "INTEGER"},
            {"payout", "INTEGER"},
            {"disable", "INTEGER"}}}}},
        {"trinkle_types",
         {{{"id", 1001},
           {"name", "Rusty Compass"},
           {"type", "Tool"},
           {"attack", 3},
           {"defense", 1},
           {"rarity", 1},
           {"disable", 0},
           {"quote", "It still points somewhere."}},
          {{"id", 1002},
           {"name", "Moth Lantern"},
           {"type", "Light"},
           {"attack", 2},
           {"defense", 4},
           {"rarity", 2},
           {"disable", 0},
           {"quote", ""}}}},
        {"trinkle_sets",
         {{{"id", 1}, {"name", "Wanderer's Kit"}, {"level", 1}, {"components", "1001,1002"}}}},
        {"monster_types",
         {{{"id", 7},
           {"name", "Bog Wraith"},
           {"type", "wraith"},
           {"description", "It rises when the fog does."},
           {"summon", "peeps:3,1001:2"},
           {"goal", "1002:1"},
           {"duration", 60},
           {"payout", 500},
           {"disable", 0}}}},
    };
}

std::string printed(const std::function<void()>& action) {
    // Capture covers stdout only and cannot be nested, so the action must not call printed itself.
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

void ContentDatabase::SetUp() {
    // Globals are reset before the directory is set, so that neither the record nor the flags of
    // an earlier test reach this one.
    resetGameGlobals();
    dbBase::setDocumentsDirectory(testsupport::freshDir("content"));
}

void ContentDatabase::TearDown() {
    resetGameGlobals();
    dbBase::setDocumentsDirectory("");
}

void ContentDatabase::store(json record) {
    GameContent::info = std::move(record);
    // The copy takes its input from GameContent::info, which is why the record is moved there
    // first. A null callback is accepted here.
    ContentUtils::StoreContentFetch(nullptr);
}

json ContentDatabase::rows(const std::string& sql) {
    return dbBase(json{{"db", "content"}}).query(sql);
}

std::vector<std::string> ContentDatabase::tables() {
    std::vector<std::string> names;
    // Sorting by name lets tests compare the result with a fixed list, whatever order the tables
    // were created in.
    for (const json& row :
         rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        names.push_back(row["name"]);
    }
    return names;
}

}  // namespace contenttest
