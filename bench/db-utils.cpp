// Writing a content table of many rows: one connection and commit per row (the baseline) against
// one connection, one transaction, and one prepared statement for all rows.
#include "runtime/db-utils.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Four benchmarks write the same 100 rows, and each one after the first drops one repeated cost:
// opening a connection, then committing, then preparing the statement. The gap between two
// neighbours is therefore the price of that one step. Documents has to be constructed first in
// each, because it sets the directory that dbBase::open uses and creates the table.
constexpr int kRows = 100;
// REPLACE lets every iteration write ids 0 to 99 again: a row with the same id is replaced, so the
// table stays at 100 rows however long the benchmark runs.
const char* const kInsert = "REPLACE INTO t (id, name, attack) VALUES (?, ?, ?)";

// The values stand in the order of kInsert's placeholders. Id 20 gives 20, "trinkle type 20" and
// attack 3.
dbBase::Values rowValues(int id) {
    return {id, "trinkle type " + std::to_string(id), id % 17};
}

class Documents {
  public:
    Documents() {
        dir_ = std::filesystem::temp_directory_path() /
               ("drossmoor-bench-db-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        dbBase::setDocumentsDirectory(dir_.string());
        dbBase::Connection db = dbBase::open("content");
        db.execute(
            "CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, name TEXT, attack INTEGER)");
    }
    ~Documents() {
        dbBase::setDocumentsDirectory("");
        std::filesystem::remove_all(dir_);
    }

  private:
    std::filesystem::path dir_;
};

void BM_RowsOneQueryEach(benchmark::State& state) {
    Documents documents;
    for (auto _ : state) {
        for (int id = 0; id < kRows; ++id) {
            dbBase(nlohmann::json{{"db", "content"}}).query(kInsert, rowValues(id));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RowsOneQueryEach)->Unit(benchmark::kMillisecond);

void BM_RowsOneConnection(benchmark::State& state) {
    Documents documents;
    for (auto _ : state) {
        // Opening is inside the timed loop, so its cost is spread over 100 rows. With no
        // transaction, each execute still commits by itself.
        dbBase::Connection db = dbBase::open("content");
        for (int id = 0; id < kRows; ++id) {
            db.execute(kInsert, rowValues(id));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RowsOneConnection)->Unit(benchmark::kMillisecond);

void BM_RowsOneTransaction(benchmark::State& state) {
    Documents documents;
    for (auto _ : state) {
        dbBase::Connection db = dbBase::open("content");
        dbBase::Transaction transaction(db);
        for (int id = 0; id < kRows; ++id) {
            db.execute(kInsert, rowValues(id));
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RowsOneTransaction)->Unit(benchmark::kMillisecond);

void BM_RowsOneTransactionOneStatement(benchmark::State& state) {
    Documents documents;
    for (auto _ : state) {
        dbBase::Connection db = dbBase::open("content");
        dbBase::Transaction transaction(db);
        dbBase::Statement insert = db.prepare(kInsert);
        for (int id = 0; id < kRows; ++id) {
            insert.run(rowValues(id));
        }
        // Locals are destroyed in reverse order, so the statement goes first, then the
        // transaction, then the connection both depend on.
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RowsOneTransactionOneStatement)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
