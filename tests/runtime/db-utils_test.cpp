/*
 * Runs dbBase against real SQLite files in a fresh directory and checks what is stored, what is
 * refused and what stays open afterwards. The fixture sets the documents directory before each
 * test and empties it after, because the database paths derive from that shared setting. One group
 * of tests goes through row(), whose query() opens and closes a connection by itself; another
 * holds a Connection with its Transaction and Statement. Handles are counted through /proc, so a
 * leaked connection shows even when the object says it is closed.
 */
#include "runtime/db-utils.hpp"

#include "tests/support/full_disk.hpp"
#include "tests/support/paths.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// How many files this process holds open on the database or its journal.
int openHandlesTo(const std::string& path) {
    // The links under /proc/self/fd hold resolved paths, so the argument is resolved too. The weak
    // form also accepts a path whose file does not exist yet.
    std::string target = fs::weakly_canonical(path).string();
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        // A descriptor can be gone by the time its link is read. The error code makes that entry
        // be skipped instead of throwing.
        std::error_code error;
        std::string linked = fs::read_symlink(entry.path(), error).string();
        // A prefix match also counts files whose names extend the database's, such as
        // trinkle_user.db-journal.
        if (!error && linked.starts_with(target)) {
            ++count;
        }
    }
    return count;
}

// Gives the text of a dbBase::Error, or "no error" when the action completes. Other exception
// types pass through and fail the calling test.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const dbBase::Error& e) {
        return e.what();
    }
    return "no error";
}

class DbUtils : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testsupport::freshDir("db-utils");
        dbBase::setDocumentsDirectory(dir);
    }
    void TearDown() override {
        // The directory and debug_sql are globals, so a test that changes them would otherwise
        // affect the next one.
        dbBase::setDocumentsDirectory("");
        debug_sql = false;
    }

    // Builds a record whose db entry picks the database file. Each call gives a new object, so a
    // query made through it shares no connection with the previous one.
    static dbBase row(const std::string& db) {
        return dbBase(json{{"db", db}, {"tablename", "t"}, {"idname", "id"}});
    }
    // Looks in the user database, and joins the table name into the SQL unquoted, so pass it plain
    // literal names.
    static std::int64_t count(const std::string& table) {
        return row("user").query("SELECT count(*) AS n FROM " + table)[0]["n"].get<std::int64_t>();
    }

    std::string dir;
};

TEST_F(DbUtils, QueryOnEmptyTableReturnsEmptyListAndKeepsNoConnection) {
    row("user").query("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");

    dbBase reader = row("user");
    // Opening a connection by hand proves that openHandlesTo can see one; without this the zero at
    // the end could come from a counter that finds nothing.
    reader.getConnection();
    EXPECT_EQ(reader.connection().execute("SELECT count(*) AS n FROM t")[0]["n"], 0);
    EXPECT_GT(openHandlesTo(dbBase::user_path()), 0);
    reader.closeConnection();
    // The connection was closed just before, so this query has to open its own and close it again
    // before returning.
    json rows = reader.query("SELECT * FROM t");

    EXPECT_TRUE(rows.is_array());
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(reader.connected());
    EXPECT_EQ(openHandlesTo(dbBase::user_path()), 0);
}

TEST_F(DbUtils, QueryReturnsEveryRowInOrderWithNullColumnsLeftOut) {
    row("user").query("CREATE TABLE t (id INTEGER, name TEXT, score REAL)");
    // The row with id 2 goes in first, so ordering by rowid gives 2, then 1. The second row's two
    // NULLs must produce no keys, leaving {"id": 1} instead of null entries.
    row("user").query("INSERT INTO t VALUES (2, 'b', 1.5), (1, NULL, NULL)");

    json rows = row("user").query("SELECT * FROM t ORDER BY rowid");

    EXPECT_EQ(rows, json::parse(R"([{"id": 2, "name": "b", "score": 1.5}, {"id": 1}])"));
}

TEST_F(DbUtils, FailedQueryRaisesAndLeavesNoOpenConnection) {
    struct Case {
        const char* name;
        const char* sql;
        dbBase::Values values;
    };
    // The cases fail at different stages: preparing, binding and stepping. The abs() case yields
    // the row for id 1 and then fails on id 2, because the lowest 64-bit integer has no positive
    // counterpart. This covers an error raised while rows are already being collected.
    const Case cases[] = {
        {"missing table", "SELECT * FROM nothing", {}},
        {"missing column", "SELECT nothing FROM t", {}},
        {"syntax error", "SELEKT * FROM t", {}},
        {"error after the first row",
         "SELECT CASE WHEN id > 1 THEN abs(-9223372036854775808) ELSE id END FROM t ORDER BY id",
         {}},
        {"constraint", "INSERT INTO t (id, name) VALUES (?, ?)", {1, "again"}},
        {"too few values", "INSERT INTO t (id, name) VALUES (?, ?)", {3}},
        {"too many values", "SELECT * FROM t WHERE id = ?", {1, 2}},
        {"second statement", "SELECT * FROM t; DELETE FROM t", {}},
        {"record as value", "SELECT ?", {json{{"a", 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case lets CREATE TABLE succeed again and keeps one case's rows
        // out of the next count.
        dbBase::setDocumentsDirectory(testsupport::freshDir("db-utils-fail"));
        row("user").query("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
        row("user").query("INSERT INTO t VALUES (1, 'one'), (2, 'two')");

        // Kept in a variable so that its connection state can be asked for after the throw.
        dbBase failing = row("user");
        EXPECT_THROW(failing.query(c.sql, c.values), dbBase::Error);

        EXPECT_FALSE(failing.connected());
        EXPECT_EQ(openHandlesTo(dbBase::user_path()), 0);
        row("user").query("INSERT INTO t VALUES (?, ?)", {10, "after"});
        // Two starting rows plus the one just written make 3. A failed insert that left a row, or
        // a DELETE that ran after the first statement, would change the number, and a leftover
        // lock would have stopped the write.
        EXPECT_EQ(count("t"), 3);
    }
}

TEST_F(DbUtils, DbMemberSelectsTheDatabaseFile) {
    struct Case {
        const char* db;
        const char* file;
    };
    const Case cases[] = {{"user", "trinkle_user.db"}, {"content", "trinkle_content.db"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        row(c.db).query(std::string("CREATE TABLE written_as_") + c.db + " (id INTEGER)");

        // Opens the expected file by its path, going round the db lookup, so a table written to
        // the wrong database would not be found here.
        dbBase::Connection file((fs::path(dir) / c.file).string());
        json tables = file.execute("SELECT name FROM sqlite_master WHERE name = ?",
                                   {std::string("written_as_") + c.db});
        EXPECT_EQ(tables.size(), 1u);
    }
    EXPECT_EQ(dbBase::user_path(), (fs::path(dir) / "trinkle_user.db").string());
    EXPECT_EQ(dbBase::content_path(), (fs::path(dir) / "trinkle_content.db").string());
}

TEST_F(DbUtils, RecordWithoutAKnownDatabaseIsRefused) {
    // The three records have no db entry, an unknown one and one that is not text. Each can still
    // be constructed and is refused when a query needs the file, whereas a JSON array is refused
    // by the constructor.
    const json records[] = {json::object(), {{"db", "other"}}, {{"db", 1}}};
    for (const json& record : records) {
        SCOPED_TRACE(record.dump());
        dbBase unknown(record);
        EXPECT_THROW(unknown.query("SELECT 1"), dbBase::Error);
        EXPECT_FALSE(unknown.connected());
    }
    EXPECT_THROW(dbBase(json::array()), dbBase::Error);
}

TEST_F(DbUtils, BoundValuesAreStoredAndReadBackUnchanged) {
    struct Case {
        const char* name;
        json stored;
        json read;  // null: the column reads as absent
    };
    // Most values must come back as they went in. The two special cases are true, which SQLite
    // stores as the integer 1, and null, which reads as an absent column.
    const Case cases[] = {
        {"quotes", R"(it's "quoted")", R"(it's "quoted")"},
        {"injection", "'; DROP TABLE x; --", "'; DROP TABLE x; --"},
        {"closing parenthesis", "x'); DROP TABLE x; --", "x'); DROP TABLE x; --"},
        {"placeholder text", "? :a $b", "? :a $b"},
        {"non-ASCII", "Grüße, 🙂", "Grüße, 🙂"},
        {"empty text", "", ""},
        {"integer", -7, -7},
        {"largest integer", std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::int64_t>::max()},
        {"real", 2.25, 2.25},
        {"true", true, 1},
        {"null", nullptr, nullptr},
    };
    // Column v has no declared type, so SQLite applies no conversion to it and the comparison
    // shows what was bound.
    row("user").query("CREATE TABLE x (id INTEGER PRIMARY KEY, v)");
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        row("user").query("INSERT INTO x (id, v) VALUES (?, ?)", {id, c.stored});

        json rows = row("user").query("SELECT v FROM x WHERE id = ?", {id});

        ASSERT_EQ(rows.size(), 1u);
        // The default is a null json, so a column left out of the row compares equal to the null
        // case's expected value.
        EXPECT_EQ(rows[0].value("v", json()), c.read);
    }
    // Table x still exists and holds one row per case, so the texts containing DROP TABLE were
    // stored as data and not run.
    EXPECT_EQ(count("x"), id);
}

TEST_F(DbUtils, IntegerBeyondSqliteRangeIsRefused) {
    row("user").query("CREATE TABLE x (v INTEGER)");
    std::string error = errorOf([] {
        // The value is 18446744073709551615, while SQLite integers end at 9223372036854775807.
        // Wrapping it would store -1, so it has to be refused instead.
        row("user").query("INSERT INTO x VALUES (?)", {std::numeric_limits<std::uint64_t>::max()});
    });
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(count("x"), 0);
}

TEST_F(DbUtils, PlainNamesAreQuotedAndOthersRefused) {
    struct Case {
        const char* name;
        const char* quoted;  // nullptr: refused
    };
    // Accepted names start with an ASCII letter or underscore and continue with letters, digits or
    // underscores. A keyword such as order passes, since the quotes make it a plain name; a name
    // that would need escaping is refused, not escaped.
    const Case cases[] = {
        {"trinkle_types", "\"trinkle_types\""},
        {"_x9", "\"_x9\""},
        {"order", "\"order\""},
        {"", nullptr},
        {"9lives", nullptr},
        {"a\"b", nullptr},
        {"a;b", nullptr},
        {"x\"; DROP TABLE x; --", nullptr},
        {"two words", nullptr},
        {"dash-ed", nullptr},
        {"Grüße", nullptr},
        {"[x]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.quoted) {
            EXPECT_EQ(dbBase::quoteIdentifier(c.name), c.quoted);
        } else {
            EXPECT_THROW(dbBase::quoteIdentifier(c.name), dbBase::Error);
        }
    }
}

TEST_F(DbUtils, QuotedKeywordWorksAsTableAndColumnName) {
    std::string table = dbBase::quoteIdentifier("order");
    std::string column = dbBase::quoteIdentifier("select");
    // Identifiers cannot be bound as parameters, so they are joined into the SQL. Without the
    // quotes both order and select would be syntax errors here.
    row("content").query("CREATE TABLE " + table + " (" + column + " TEXT)");
    row("content").query("INSERT INTO " + table + " VALUES (?)", {"kept"});

    json rows = row("content").query("SELECT " + column + " FROM " + table);

    EXPECT_EQ(rows, json::parse(R"([{"select": "kept"}])"));
}

TEST_F(DbUtils, ColumnTypesAreAcceptedOnlyFromTypeWords) {
    struct Case {
        const char* type;
        bool accepted;
    };
    // Type text also ends up inside CREATE TABLE, so the accepted forms are narrow: known words,
    // numeric sizes in parentheses, and a DEFAULT followed by a plain number, null or a quoted
    // text. A semicolon is fine inside the quotes, as in 'a b; c', but doubled quotes, expressions
    // and exponents are refused.
    const Case cases[] = {
        {"INTEGER", true},
        {"INTEGER PRIMARY KEY", true},
        {"TEXT", true},
        {"real", true},
        {"VARCHAR(255)", true},
        {"DECIMAL(10,2)", true},
        {"INTEGER  NOT NULL", true},
        {"", true},
        {"TEXT); DROP TABLE x; --", false},
        {"TEXT DEFAULT 'x'", true},
        {"INTEGER NOT NULL DEFAULT -12", true},
        {"REAL DEFAULT 1.5", true},
        {"TEXT DEFAULT 'a b; c' NOT NULL", true},
        {"TEXT DEFAULT null", true},
        {"TEXT DEFAULT", false},
        {"TEXT DEFAULT 'it''s'", false},
        {"TEXT DEFAULT 'open", false},
        {"TEXT DEFAULT 'x'); DROP TABLE t; --", false},
        {"INTEGER DEFAULT (1 + 1)", false},
        {"INTEGER DEFAULT CURRENT_TIME", false},
        {"INTEGER DEFAULT 1e5", false},
        {"TEXT COLLATE NOCASE", false},
        {"INTEGER CHECK(1)", false},
        {"VARCHAR(a)", false},
        {"VARCHAR()", false},
        {"TEXT\"", false},
        {"TEXT\nNULL", false},
        {"BLOB, extra INTEGER", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        if (c.accepted) {
            // Accepted text is returned unchanged, including its letter case and the double space
            // in one of the cases.
            EXPECT_EQ(dbBase::checkColumnType(c.type), c.type);
        } else {
            EXPECT_THROW(dbBase::checkColumnType(c.type), dbBase::Error);
        }
    }
}

// The cause tells a file to set aside from a disk that cannot take the file.
TEST_F(DbUtils, UnusableDatabaseFileGivesClearErrorAndItsCause) {
    using Cause = dbBase::Cause;
    struct Case {
        const char* name;
        // Runs after the directory is set and the reader is constructed, but before the reader's
        // query. It may replace the directory setting or throw by itself.
        std::function<void(const std::string& dir)> prepare;
        const char* expected;
        Cause cause;
    };
    const Case cases[] = {
        {"file that is no database",
         [](const std::string& d) {
             std::ofstream(fs::path(d) / "trinkle_user.db") << std::string(2000, 'x');
         },
         "file is not a database", Cause::Unreadable},
        {"directory in place of the file",
         [](const std::string& d) { fs::create_directory(fs::path(d) / "trinkle_user.db"); },
         "cannot open the database", Cause::Unreadable},
        {"missing documents directory",
         [](const std::string& d) { dbBase::setDocumentsDirectory(d + "/missing"); },
         "cannot open the database: No such file or directory", Cause::NoAccess},
        {"documents directory not set",
         [](const std::string&) { dbBase::setDocumentsDirectory(""); },
         "documents directory for the databases is not set", Cause::Other},
        {"full disk",
         [](const std::string&) {
             // The full disk lasts for this lambda's scope. CREATE TABLE throws out of it, so the
             // error examined below comes from here and the reader's SELECT is not reached.
             testsupport::FullDisk full;
             row("user").query("CREATE TABLE t (id INTEGER)");
         },
         "disk I/O error", Cause::NoSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string d = testsupport::freshDir("db-utils-bad");
        dbBase::setDocumentsDirectory(d);

        // Constructing the record touches no file, so it can come before the damage is prepared;
        // the file is first needed by query().
        dbBase reader = row("user");
        // The caught error is copied out of the handler, so that a case that throws nothing fails
        // at the ASSERT below instead of passing unnoticed.
        std::optional<dbBase::Error> error;
        try {
            c.prepare(d);
            reader.query("SELECT 1");
        } catch (const dbBase::Error& e) {
            error = e;
        }

        ASSERT_TRUE(error);
        EXPECT_NE(std::string(error->what()).find(c.expected), std::string::npos) << error->what();
        EXPECT_EQ(error->cause(), c.cause);
        EXPECT_FALSE(reader.connected());
    }
}

TEST_F(DbUtils, FileThatIsNoDatabaseIsLeftAsItWas) {
    std::string path = dbBase::user_path();
    std::ofstream(path) << "notes of another program\n";

    // Even a statement that writes must not replace or extend a file that SQLite cannot recognise,
    // as it may hold someone's data.
    EXPECT_THROW(row("user").query("CREATE TABLE t (id INTEGER)"), dbBase::Error);

    std::ifstream in(path);
    // Reads the whole file, line end included, so an appended or cut byte would show in the
    // comparison.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "notes of another program\n");
}

TEST_F(DbUtils, ManyRowsCommitTogetherAndARefusedRowAffectsOnlyItself) {
    dbBase::Connection db = dbBase::open("content");
    db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
    {
        dbBase::Transaction transaction(db);
        // Declared after the transaction, so at the closing brace the statement is destroyed
        // first. It is prepared once and run with new values for each row.
        dbBase::Statement insert = db.prepare("INSERT INTO t VALUES (?, ?)");
        for (int id = 1; id <= 50; ++id) {
            insert.run({id, "row " + std::to_string(id)});
        }
        // Id 7 is already taken. SQLite undoes the failing insert alone, so the transaction stays
        // open and the other 50 rows can still be committed.
        EXPECT_THROW(insert.run({7, "duplicate"}), dbBase::Error);
        EXPECT_TRUE(db.inTransaction());
        transaction.commit();
    }
    // The connection has to go before the handle count at the end, which expects zero.
    db.close();

    json rows = row("content").query("SELECT count(*) AS n, max(name) AS last FROM t");
    EXPECT_EQ(rows[0]["n"], 50);
    EXPECT_EQ(openHandlesTo(dbBase::content_path()), 0);
}

TEST_F(DbUtils, TransactionLeftWithoutCommitRollsBack) {
    dbBase::Connection db = dbBase::open("content");
    db.execute("CREATE TABLE t (id INTEGER)");
    try {
        dbBase::Transaction transaction(db);
        db.execute("INSERT INTO t VALUES (1)");
        // The first insert has succeeded when this one throws, so commit() is skipped. The
        // transaction's destructor runs during unwinding and has to remove row 1.
        db.execute("INSERT INTO missing VALUES (1)");
        transaction.commit();
    } catch (const dbBase::Error&) {
    }

    // The same connection must be out of the transaction and still usable for the SELECT that
    // finds the table empty.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(db.execute("SELECT * FROM t").empty());
}

TEST_F(DbUtils, DebugSqlPrintsTheStatementButNotItsValues) {
    debug_sql = true;
    ::testing::internal::CaptureStdout();
    // The value is bound, not written into the SQL, so the printed statement shows a question mark
    // in its place. The first check below proves that something was printed at all.
    row("user").query("SELECT ? AS token", {"secret-token-value"});
    std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_NE(printed.find("SELECT ? AS token"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("secret-token-value"), std::string::npos) << printed;
}

}  // namespace
