// Copying a content record of 10,000 trinkle types into the content database, with the
// fingerprint of its reply that tells a start whether to copy, against the same rows written by
// raw SQLite with one prepared statement in one transaction: each alone, then both in turns, whose
// ratio is the store's wall time over raw SQLite's.
#include "bench/in-turns.hpp"
#include "models/lib-content.hpp"
#include "models/model-content.hpp"
#include "protocol/reply.hpp"
#include "runtime/db-utils.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kTypes = 10000;

struct TypeRow {
    int id;
    std::string name;
    std::string type;
    int attack;
    int defense;
    int rarity;
    int disable;
    std::string quote;
};

// The rows depend on i alone, so every run stores the same data. Row 20 is a "Tool" with id 1020,
// attack 3, defense 7 and rarity 1. Each quote holds an apostrophe, which would need escaping in
// SQL put together as text.
std::vector<TypeRow> typeRows() {
    std::vector<TypeRow> rows;
    for (int i = 0; i < kTypes; ++i) {
        rows.push_back({1000 + i, "Trinkle type " + std::to_string(i), i % 3 ? "Tool" : "Curio",
                        i % 17, i % 13, 1 + i % 10, 0,
                        "Found on the moor, it's said, in the year " + std::to_string(i)});
    }
    return rows;
}

// The columns named here must stay the same as those of the table in rawInsert, or the two sides
// no longer write the same rows and their ratio means nothing.
nlohmann::json contentRecord(const std::vector<TypeRow>& rows) {
    nlohmann::json types = nlohmann::json::array();
    for (const TypeRow& row : rows) {
        types.push_back({{"id", row.id},
                         {"name", row.name},
                         {"type", row.type},
                         {"attack", row.attack},
                         {"defense", row.defense},
                         {"rarity", row.rarity},
                         {"disable", row.disable},
                         {"quote", row.quote}});
    }
    // The JSON library reads a braced list as an object when each of its elements is a pair that
    // begins with a string, which is how these nested braces become records and not arrays.
    return {{"sqlite_columns",
             {{"trinkle_types",
               {{"id", "INTEGER PRIMARY KEY"},
                {"name", "TEXT"},
                {"type", "TEXT"},
                {"attack", "INTEGER"},
                {"defense", "INTEGER"},
                {"rarity", "INTEGER"},
                {"disable", "INTEGER"},
                {"quote", "TEXT"}}}}},
            {"trinkle_types", std::move(types)}};
}

// Points the content database at a temporary directory for as long as the object lives, and
// deletes the directory afterwards. The process id in the name keeps two runs at the same time
// apart. Each benchmark creates one before it touches the database, since content_path() is used
// by both ways of writing.
class Documents {
  public:
    Documents() {
        dir_ = std::filesystem::temp_directory_path() /
               ("drossmoor-bench-content-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        dbBase::setDocumentsDirectory(dir_.string());
    }
    ~Documents() {
        dbBase::setDocumentsDirectory("");
        std::filesystem::remove_all(dir_);
    }
    // Each copy starts from a database that does not exist yet, as on a first run.
    static void removeDatabase() { std::filesystem::remove(dbBase::content_path()); }

  private:
    std::filesystem::path dir_;
};

void check(int rc, sqlite3* db) {
    // A step that has run a REPLACE to its end reports SQLITE_DONE, not SQLITE_OK, so both count
    // as success.
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

void bindText(sqlite3_stmt* statement, int column, const std::string& text) {
    // The length is passed along, so SQLite need not search for the end of the text.
    // SQLITE_TRANSIENT makes it take its own copy during the call.
    sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

void rawInsert(const std::vector<TypeRow>& rows) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(dbBase::content_path().c_str(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
          db);
    check(sqlite3_exec(db,
                       "CREATE TABLE IF NOT EXISTS trinkle_types (id INTEGER PRIMARY KEY, name "
                       "TEXT, type TEXT, attack INTEGER, defense INTEGER, rarity INTEGER, "
                       "disable INTEGER, quote TEXT)",
                       nullptr, nullptr, nullptr),
          db);
    // One transaction around all the rows; without it SQLite would commit each REPLACE by itself,
    // and the time would mostly measure 10,000 commits.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "REPLACE INTO trinkle_types (id, name, type, attack, defense, "
                             "rarity, disable, quote) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          db);
    for (const TypeRow& row : rows) {
        sqlite3_bind_int64(insert, 1, row.id);
        bindText(insert, 2, row.name);
        bindText(insert, 3, row.type);
        sqlite3_bind_int64(insert, 4, row.attack);
        sqlite3_bind_int64(insert, 5, row.defense);
        sqlite3_bind_int64(insert, 6, row.rarity);
        sqlite3_bind_int64(insert, 7, row.disable);
        bindText(insert, 8, row.quote);
        check(sqlite3_step(insert), db);
        // A statement that has been stepped must be reset before new values can be bound to it for
        // the next row.
        sqlite3_reset(insert);
    }
    // Comes before the close: sqlite3_close refuses with SQLITE_BUSY while a statement is still
    // open, and check would throw.
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    check(sqlite3_close(db), db);
}

void BM_RawSqliteOnePreparedStatement(benchmark::State& state) {
    Documents documents;
    std::vector<TypeRow> rows = typeRows();
    for (auto _ : state) {
        // Deleting the old database is kept out of the measured time. On the first pass there is
        // no file yet, which remove accepts.
        state.PauseTiming();
        Documents::removeDatabase();
        state.ResumeTiming();
        rawInsert(rows);
    }
    state.SetItemsProcessed(state.iterations() * kTypes);
}
BENCHMARK(BM_RawSqliteOnePreparedStatement)->Unit(benchmark::kMillisecond);

// The content record on hand as a fetch leaves it, with the reply it came in.
class FetchedContent {
  public:
    explicit FetchedContent(const std::vector<TypeRow>& rows) {
        // The record lives in a global that StoreContentFetch works from, as it is handed no
        // record itself. The destructor clears it, so one benchmark's record does not stay for the
        // next, and two of these objects must not live at once.
        GameContent::info = contentRecord(rows);
        GameContent::info["server_time"] = 1767225600;
        reply_ = protocol::replyBody({{"success", 1}, {"data", GameContent::info}}, 1767225600,
                                     "bench-salt");
    }
    ~FetchedContent() { GameContent::info = nullptr; }
    void store() const {
        // The fingerprint is part of what is measured, though its result is not used here;
        // DoNotOptimize keeps the compiler from dropping it.
        benchmark::DoNotOptimize(GameContent::ReplyFingerprint(reply_));
        ContentUtils::StoreContentFetch(nullptr);
    }

  private:
    std::string reply_;
};

void BM_StoreContentFetch(benchmark::State& state) {
    Documents documents;
    // Built before the loop, so making the record and its reply is not timed.
    const FetchedContent fetched(typeRows());
    for (auto _ : state) {
        state.PauseTiming();
        Documents::removeDatabase();
        state.ResumeTiming();
        fetched.store();
    }
    state.SetItemsProcessed(state.iterations() * kTypes);
}
BENCHMARK(BM_StoreContentFetch)->Unit(benchmark::kMillisecond);

void BM_StoreAgainstRawInTurns(benchmark::State& state) {
    Documents documents;
    const std::vector<TypeRow> rows = typeRows();
    const FetchedContent fetched(rows);
    std::vector<double> raw, store;
    // Each pass times one raw write and one store, so a machine that slows down during the run
    // slows both alike. wallMs is given just the write, which leaves the deletions out of both
    // series.
    for (auto _ : state) {
        Documents::removeDatabase();
        raw.push_back(bench::wallMs([&] { rawInsert(rows); }));
        Documents::removeDatabase();
        store.push_back(bench::wallMs([&] { fetched.store(); }));
    }
    state.counters["raw_ms"] = bench::median(raw);
    state.counters["store_ms"] = bench::median(store);
    // The ratio of the two medians, so single slow passes hardly move it: a raw median of 20 ms
    // against 30 ms for the store gives 1.5.
    state.counters["ratio"] = bench::median(store) / bench::median(raw);
}
// The fixed count gives 40 samples for each median, where the library would otherwise choose the
// number of passes itself.
BENCHMARK(BM_StoreAgainstRawInTurns)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
