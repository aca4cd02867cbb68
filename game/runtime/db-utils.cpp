/*
 * Runs single SQL statements on one of two SQLite files and returns the rows as JSON. A query
 * opens the database its record names, prepares the text, binds the values, steps through the rows
 * and closes again; errors are thrown with a cause that tells disk trouble apart. The two file
 * paths are shared by the whole process and must be set before a database is opened by name.
 * Statements, connections and transactions let go of their SQLite resources in destructors, so an
 * exception part-way still releases them. Names and column types, which cannot be bound as values,
 * have their own checks.
 */
#include "runtime/db-utils.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "config-trinkle.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <utility>

namespace {

struct Paths {
    std::string content;
    std::string user;
};

Paths& paths() {
    static Paths instance;
    return instance;
}

using Cause = dbBase::Cause;

// A directory where the file should be is no database, as a file of garbage is none.
Cause causeOfSystemError(int error) {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
        return Cause::NoSpace;
    }
    return error == EISDIR ? Cause::Unreadable : Cause::NoAccess;
}

// What SQLite's failure says of the disk; its system error only counts for a failed file
// operation, since it is left from the last one.
Cause causeOf(sqlite3* handle, int rc) {
    // The low byte is the primary result code, and extended codes add detail above it:
    // SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, SQLITE_IOERR.
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Cause::Unreadable;
        case SQLITE_FULL:
            return Cause::NoSpace;
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_IOERR:
            return causeOfSystemError(handle != nullptr ? sqlite3_system_errno(handle) : 0);
        default:
            return Cause::Other;
    }
}

// SQLite would make the file with the process's default mode, and the user database holds the
// player's e-mail; its journals take the database's mode. A database an earlier run left open to
// everyone is closed to them too.
void createOwnerOnly(const std::string& path) {
    // O_EXCL lets this succeed only for a new file, so an existing database is neither opened nor
    // truncated. SQLite takes the empty file as a new database, and the umask can only remove bits
    // from 0600.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    // An existing file is handled by path, not through a descriptor: closing a descriptor drops
    // all POSIX locks the process has on that file, including those of another SQLite connection.
    if (errno == EEXIST) {
        struct stat kept {};
        if (::stat(path.c_str(), &kept) == 0 && S_ISREG(kept.st_mode)) {
            ::chmod(path.c_str(), 0600);
        }
        return;
    }
    // Copied at once, because building the message may change errno before the cause is taken from
    // it.
    const int error = errno;
    throw dbBase::Error(
        path + ": cannot open the database: " + std::generic_category().message(error),
        causeOfSystemError(error));
}

const std::string& requirePath(const std::string& path) {
    if (path.empty()) {
        throw dbBase::Error("the documents directory for the databases is not set");
    }
    return path;
}

// Resets the statement when a run ends, so it holds no lock between runs. After a failed step
// the reset repeats the step's error, which has been raised already.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        // A reset alone keeps the bound values, which would then stay with the statement until its
        // next run.
        sqlite3_clear_bindings(statement);
    }
};

bool isPlainName(std::string_view name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c == '_' || std::isalnum(static_cast<unsigned char>(c));
    });
}

std::string upperCase(std::string_view word) {
    std::string upper(word);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

bool isTypeWord(std::string_view word) {
    static constexpr std::array<std::string_view, 35> kWords = {
        "INT",       "INTEGER",  "TINYINT", "SMALLINT",  "MEDIUMINT", "BIGINT",  "UNSIGNED",
        "BIG",       "INT2",     "INT8",    "CHARACTER", "VARCHAR",   "VARYING", "NCHAR",
        "NATIVE",    "NVARCHAR", "TEXT",    "CLOB",      "BLOB",      "REAL",    "DOUBLE",
        "PRECISION", "FLOAT",    "NUMERIC", "DECIMAL",   "BOOLEAN",   "DATE",    "DATETIME",
        "CHAR",      "PRIMARY",  "KEY",     "NOT",       "NULL",      "UNIQUE",  "AUTOINCREMENT"};
    return std::find(kWords.begin(), kWords.end(), upperCase(word)) != kWords.end();
}

// The empty text needs its own test, since all_of is true for an empty range; this is what refuses
// "(,2)" and "1.".
bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// A size after a type word: "(255)" or "(10,2)".
bool isTypeSize(std::string_view size) {
    if (size.size() < 3 || size.front() != '(' || size.back() != ')') {
        return false;
    }
    std::string_view inner = size.substr(1, size.size() - 2);
    auto comma = inner.find(',');
    if (comma == std::string_view::npos) {
        return isDigits(inner);
    }
    return isDigits(inner.substr(0, comma)) && isDigits(inner.substr(comma + 1));
}

bool isTypeToken(std::string_view token) {
    auto open = token.find('(');
    if (open == std::string_view::npos) {
        return isTypeWord(token);
    }
    // "VARCHAR(255)" splits into "VARCHAR" and "(255)". The size must touch its word: in "VARCHAR
    // (255)" the second token has an empty word before the bracket and is refused.
    return isTypeWord(token.substr(0, open)) && isTypeSize(token.substr(open));
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::size_t tokenEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && !isBlank(text[at])) {
        ++at;
    }
    return at;
}

bool isNumberLiteral(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    auto point = text.find('.');
    if (point == std::string_view::npos) {
        return isDigits(text);
    }
    // A point needs digits on both sides: "-1.5" passes, while ".5" and "1e5" do not.
    return isDigits(text.substr(0, point)) && isDigits(text.substr(point + 1));
}

// The end of the literal a DEFAULT gives when it starts at `at`, or npos when it is none: a
// number, NULL, or a text in single quotes that holds no quote.
std::size_t literalEnd(std::string_view type, std::size_t at) {
    std::size_t end = at;
    if (at < type.size() && type[at] == '\'') {
        end = type.find('\'', at + 1);
        if (end == std::string_view::npos) {
            return end;
        }
        ++end;
    } else {
        end = tokenEnd(type, at);
        std::string_view word = type.substr(at, end - at);
        if (!isNumberLiteral(word) && upperCase(word) != "NULL") {
            return std::string_view::npos;
        }
    }
    // The literal must stop at a blank or the end of the text. That refuses "'a')" and also
    // "'it''s'", where the quote that ends the literal is followed by another quote.
    return end == type.size() || isBlank(type[end]) ? end : std::string_view::npos;
}

}  // namespace

dbBase::Statement::Statement(sqlite3_stmt* statement, std::string path)
    : statement_(statement), path_(std::move(path)) {}

dbBase::Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), path_(std::move(other.path_)) {}

dbBase::Statement& dbBase::Statement::operator=(Statement&& other) noexcept {
    std::swap(statement_, other.statement_);
    std::swap(path_, other.path_);
    return *this;
}

// The code finalize returns only repeats the last run's error.
dbBase::Statement::~Statement() {
    sqlite3_finalize(statement_);
}

// sqlite3_sql gives the text as it was prepared, placeholders included, so the bound values stay
// out of the message.
void dbBase::Statement::fail(const std::string& what, Cause cause) const {
    throw Error(path_ + ": " + what + " in: " + sqlite3_sql(statement_), cause);
}

// Steps to the end and gathers the rows in memory; a statement that yields none, such as BEGIN,
// returns an empty array. The guard is made before bind, so a value refused half-way also clears
// those already bound.
nlohmann::json dbBase::Statement::run(const Values& values) {
    ResetOnExit reset{statement_};
    bind(values);
    nlohmann::json rows = nlohmann::json::array();
    for (;;) {
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_DONE) {
            return rows;
        }
        if (rc != SQLITE_ROW) {
            sqlite3* handle = sqlite3_db_handle(statement_);
            fail(sqlite3_errmsg(handle), causeOf(handle, rc));
        }
        rows.push_back(readRow());
    }
}

void dbBase::Statement::bind(const Values& values) {
    int expected = sqlite3_bind_parameter_count(statement_);
    // SQLite reads an unbound parameter as NULL, so without this test a missing value would go
    // unnoticed.
    if (static_cast<std::size_t>(expected) != values.size()) {
        fail("the statement takes " + std::to_string(expected) + " values, " +
             std::to_string(values.size()) + " given");
    }
    for (int i = 1; i <= expected; ++i) {
        const nlohmann::json& value = values[i - 1];
        int rc = SQLITE_OK;
        switch (value.type()) {
            case nlohmann::json::value_t::null:
                rc = sqlite3_bind_null(statement_, i);
                break;
            case nlohmann::json::value_t::boolean:
                rc = sqlite3_bind_int64(statement_, i, value.get<bool>() ? 1 : 0);
                break;
            case nlohmann::json::value_t::number_integer:
                rc = sqlite3_bind_int64(statement_, i, value.get<std::int64_t>());
                break;
            case nlohmann::json::value_t::number_unsigned:
                // SQLite's integers are signed 64-bit: 9223372036854775807 still fits, and one
                // more would turn negative in the conversion below.
                if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
                    fail("value " + std::to_string(i) + " is too large for SQLite");
                }
                rc = sqlite3_bind_int64(statement_, i, value.get<std::int64_t>());
                break;
            case nlohmann::json::value_t::number_float:
                rc = sqlite3_bind_double(statement_, i, value.get<double>());
                break;
            case nlohmann::json::value_t::string: {
                const auto& text = value.get_ref<const std::string&>();
                // The explicit length keeps a NUL inside the text, and SQLITE_TRANSIENT makes
                // SQLite copy the bytes, so the value need not outlive this call.
                rc = sqlite3_bind_text64(statement_, i, text.data(), text.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
                break;
            }
            case nlohmann::json::value_t::binary: {
                const auto& bytes = value.get_binary();
                rc = sqlite3_bind_blob64(statement_, i, bytes.data(), bytes.size(),
                                         SQLITE_TRANSIENT);
                break;
            }
            default:
                fail("value " + std::to_string(i) + " is a record or list, which cannot be stored");
        }
        if (rc != SQLITE_OK) {
            fail(sqlite3_errmsg(sqlite3_db_handle(statement_)));
        }
    }
}

// Columns are keyed by name, so of two with the same name the later one that is not NULL wins; a
// join needs aliases to keep both.
nlohmann::json dbBase::Statement::readRow() const {
    nlohmann::json row = nlohmann::json::object();
    int columns = sqlite3_column_count(statement_);
    for (int i = 0; i < columns; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        if (name == nullptr) {
            fail("out of memory");
        }
        switch (sqlite3_column_type(statement_, i)) {
            case SQLITE_INTEGER:
                row[name] = static_cast<std::int64_t>(sqlite3_column_int64(statement_, i));
                break;
            case SQLITE_FLOAT:
                row[name] = sqlite3_column_double(statement_, i);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                // The bytes are copied, because SQLite's pointer does not outlast the next step.
                // Text and blobs share this path, so a stored binary value reads back as a string.
                // A null pointer with size 0 is an empty value, not a failure.
                const void* bytes = sqlite3_column_blob(statement_, i);
                int size = sqlite3_column_bytes(statement_, i);
                if (bytes == nullptr && size > 0) {
                    fail("out of memory");
                }
                row[name] = std::string(static_cast<const char*>(bytes), size);
                break;
            }
            default:
                // A NULL column adds no key to the row, so callers must test for the key rather
                // than for a null value.
                break;
        }
    }
    return row;
}

dbBase::Connection::Connection(std::string path) : path_(std::move(path)) {
    // SQLite takes the empty name for a private temporary database, never what is meant here.
    if (path_.empty()) {
        throw Error("no database file named");
    }
    createOwnerOnly(path_);
    int rc = sqlite3_open_v2(path_.c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    // SQLite reads the file lazily; reading its header now turns a file that is no database
    // into an error here rather than in whatever statement comes first.
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(handle_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // SQLite can leave a handle even when the open fails, and it must be closed here, since a
        // constructor that throws gets no destructor call. Message and cause are read first
        // because they come from that handle.
        std::string message = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(rc);
        Cause cause = causeOf(handle_, rc);
        sqlite3_close_v2(std::exchange(handle_, nullptr));
        throw Error(path_ + ": cannot open the database: " + message, cause);
    }
}

dbBase::Connection::Connection(Connection&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

dbBase::Connection& dbBase::Connection::operator=(Connection&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(path_, other.path_);
    return *this;
}

// close_v2 answers SQLITE_OK for every valid handle; statements still alive keep it until theirs.
dbBase::Connection::~Connection() {
    sqlite3_close_v2(handle_);
}

// Reports a failed close, which the destructor cannot. Emptying the member first makes a second
// call do nothing and keeps the destructor from closing the handle again.
void dbBase::Connection::close() {
    sqlite3* handle = std::exchange(handle_, nullptr);
    if (handle == nullptr) {
        return;
    }
    int rc = sqlite3_close(handle);
    if (rc != SQLITE_OK) {
        // sqlite3_close refuses while a statement is alive and leaves the handle open; close_v2
        // then frees it along with the last statement.
        sqlite3_close_v2(handle);
        throw Error(path_ + ": cannot close the database: " + sqlite3_errstr(rc));
    }
}

nlohmann::json dbBase::Connection::execute(std::string_view sql, const Values& values) {
    return prepare(sql).run(values);
}

dbBase::Statement dbBase::Connection::prepare(std::string_view sql) {
    if (handle_ == nullptr) {
        throw Error(path_ + ": the database is closed");
    }
    // Only the statement: its values may hold a player's data.
    if (debug_sql) {
        print(sql);
    }
    // A NUL would end the statement early and silently drop what follows it.
    if (sql.find('\0') != std::string_view::npos || sql.size() > INT_MAX) {
        throw Error(path_ + ": malformed statement");
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // The tail is set just past the first statement: for "SELECT 1; SELECT 2" the rest checked
    // below is " SELECT 2".
    int rc = sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    if (rc != SQLITE_OK) {
        throw Error(path_ + ": " + sqlite3_errmsg(handle_) + " in: " + std::string(sql),
                    causeOf(handle_, rc));
    }
    // Blank text or a lone comment compiles without error but gives no statement.
    if (raw == nullptr) {
        throw Error(path_ + ": empty statement");
    }
    // Takes ownership before the rest is checked, so a refusal there still finalizes the
    // statement.
    Statement statement(raw, path_);
    refuseFurtherStatements(sql.substr(tail - sql.data()));
    return statement;
}

// One call runs one statement: a second one appended to it is refused, not run.
void dbBase::Connection::refuseFurtherStatements(std::string_view rest) const {
    sqlite3_stmt* next = nullptr;
    // Compiling the rest, without running it, shows whether it matters: trailing blanks and
    // comments give no statement and pass, while a second statement or text that does not compile
    // is refused.
    int rc =
        sqlite3_prepare_v2(handle_, rest.data(), static_cast<int>(rest.size()), &next, nullptr);
    sqlite3_finalize(next);
    if (rc != SQLITE_OK || next != nullptr) {
        throw Error(path_ +
                    ": only one statement may run at a time, refused: " + std::string(rest));
    }
}

bool dbBase::Connection::inTransaction() const {
    // Autocommit is off from BEGIN until the transaction ends. Asking SQLite also covers the
    // errors after which it rolls back by itself.
    return handle_ != nullptr && sqlite3_get_autocommit(handle_) == 0;
}

// The connection must outlive this object. SQLite refuses BEGIN inside a transaction, so these do
// not nest; the constructor then throws and the outer transaction is not rolled back by this one.
dbBase::Transaction::Transaction(Connection& connection) : connection_(connection) {
    connection_.execute("BEGIN");
}

// A failed ROLLBACK leaves the transaction to the connection's close, which rolls it back.
dbBase::Transaction::~Transaction() {
    if (!committed_ && connection_.inTransaction()) {
        // Calls SQLite directly, because execute throws on failure and a destructor must not.
        sqlite3_exec(connection_.handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void dbBase::Transaction::commit() {
    connection_.execute("COMMIT");
    // Skipped when COMMIT throws, so the destructor still rolls back a transaction that is left
    // open.
    committed_ = true;
}

// APP_LABEL must be set before this call, since the names are built here and kept: label "x" in
// "/data" gives "/data/x_content.db" and "/data/x_user.db". An empty directory clears both, and
// opening by name then throws.
void dbBase::setDocumentsDirectory(const std::string& directory) {
    if (directory.empty()) {
        paths() = {};
        return;
    }
    std::filesystem::path dir(directory);
    paths().content = (dir / (APP_LABEL + "_content.db")).string();
    paths().user = (dir / (APP_LABEL + "_user.db")).string();
}

const std::string& dbBase::content_path() {
    return requirePath(paths().content);
}
const std::string& dbBase::user_path() {
    return requirePath(paths().user);
}

dbBase::Connection dbBase::open(std::string_view db) {
    if (db == "content") {
        return Connection(content_path());
    }
    if (db == "user") {
        return Connection(user_path());
    }
    throw Error("unknown database \"" + std::string(db) + "\": it is \"content\" or \"user\"");
}

std::string dbBase::setAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::string aside = path + ".damaged";
    // symlink_status looks at the link itself, so a dangling link counts as a taken name too. With
    // ".damaged" and ".damaged.1" present, the name ends in ".damaged.2".
    for (int n = 1; fs::exists(fs::symlink_status(aside)); ++n) {
        aside = path + ".damaged." + std::to_string(n);
    }
    // The side files move too, because SQLite finds them by name and could replay an old journal
    // into a new database at this path. "game.db-wal" becomes "game.db.damaged-wal", which still
    // matches its moved database.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(path + suffix))) {
            fs::rename(path + suffix, aside + suffix, error);
        }
        if (error) {
            throw Error(path + suffix + ": cannot be set aside: " + error.message());
        }
    }
    return aside;
}

std::string dbBase::quoteIdentifier(std::string_view name) {
    if (!isPlainName(name)) {
        throw Error("refused SQL name \"" + std::string(name) + "\"");
    }
    // The quotes let a keyword such as "order" be used as a name; the check above rules out a
    // quote inside it.
    return "\"" + std::string(name) + "\"";
}

// Returns the type unchanged when each token is allowed. It checks words, not grammar, so "NOT
// INTEGER" and the empty type pass. In "TEXT DEFAULT 'a b'" it accepts TEXT, then at DEFAULT skips
// the blank and jumps past the closing quote.
std::string dbBase::checkColumnType(std::string_view type) {
    std::size_t at = 0;
    while (at < type.size()) {
        if (isBlank(type[at])) {
            ++at;
            continue;
        }
        std::size_t end = tokenEnd(type, at);
        std::string_view token = type.substr(at, end - at);
        if (upperCase(token) == "DEFAULT") {
            while (end < type.size() && isBlank(type[end])) {
                ++end;
            }
            // A DEFAULT with nothing after it gives an empty word here, which is no literal, so
            // the type is refused.
            end = literalEnd(type, end);
        } else if (!isTypeToken(token)) {
            end = std::string_view::npos;
        }
        if (end == std::string_view::npos) {
            throw Error("refused SQL column type \"" + std::string(type) + "\"");
        }
        at = end;
    }
    return std::string(type);
}

// A null row becomes an empty record; a list or plain value is refused.
dbBase::dbBase(nlohmann::json row)
    : record(row.is_null() ? nlohmann::json::object() : std::move(row)) {
    if (!record.is_object()) {
        throw Error("a row record must be a record");
    }
}

// Each call has its own connection, so a transaction begun in one query cannot carry on into the
// next.
nlohmann::json dbBase::query(std::string_view sql, const Values& values) {
    getConnection();
    try {
        nlohmann::json rows = connection_->execute(sql, values);
        closeConnection();
        return rows;
    } catch (...) {
        // Closes through the destructor, which does not throw, so the first error reaches the
        // caller.
        connection_.reset();
        throw;
    }
}

void dbBase::getConnection() {
    // Done before the record is read, so a record without a usable "db" leaves no older connection
    // open.
    connection_.reset();
    auto db = record.find("db");
    if (db == record.end() || !db->is_string()) {
        throw Error("the row record names no database");
    }
    connection_.emplace(open(db->get_ref<const std::string&>()));
}

void dbBase::closeConnection() {
    if (!connection_) {
        return;
    }
    // Moved out and the member emptied first, so the record holds no connection even when the
    // close throws.
    Connection connection = std::move(*connection_);
    connection_.reset();
    connection.close();
}

dbBase::Connection& dbBase::connection() {
    if (!connection_) {
        throw Error("the row record holds no open connection");
    }
    return *connection_;
}
