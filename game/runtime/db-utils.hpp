#pragma once

#include "lib-debug.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The SQLite access layer over the content and user databases. A model describes its table by a
// row record (`db` "content" or "user", `tablename`, `idname`) and queries through it; each query
// opens the database, reads every result row and closes it again.
class dbBase {
  public:
    // Why a database failed: the disk is full, the files cannot be written (permission, a
    // read-only disk, an input/output error), the file holds no readable database, or anything
    // else (a refused statement, an unsafe name).
    enum class Cause { Other, NoSpace, NoAccess, Unreadable };

    // A database that cannot be opened, a statement SQLite refused, or an unsafe name or type.
    class Error : public std::runtime_error {
      public:
        explicit Error(const std::string& what, Cause cause = Cause::Other)
            : std::runtime_error(what), cause_(cause) {}
        Cause cause() const { return cause_; }
        // The disk, not the file's content, is at fault: the file is kept as it is.
        bool isDiskError() const { return cause_ == Cause::NoSpace || cause_ == Cause::NoAccess; }

      private:
        Cause cause_;
    };

    // The values bound to a statement's `?` placeholders, in order; there must be one for each.
    using Values = std::vector<nlohmann::json>;

    class Connection;
    class Transaction;

    // One prepared statement of a connection; it must not outlive the connection.
    class Statement {
      public:
        Statement(Statement&& other) noexcept;
        Statement& operator=(Statement&& other) noexcept;
        ~Statement();

        // Binds the values, steps to the end and returns every result row (an empty list when
        // there are none): a record from column name to value, NULL columns left out.
        nlohmann::json run(const Values& values = {});

      private:
        friend class Connection;
        Statement(sqlite3_stmt* statement, std::string path);
        [[noreturn]] void fail(const std::string& what, Cause cause = Cause::Other) const;
        void bind(const Values& values);
        nlohmann::json readRow() const;

        sqlite3_stmt* statement_;
        std::string path_;
    };

    // An open database file, closed when it goes out of scope.
    class Connection {
      public:
        // Opens the file, creating it when missing; raises when it cannot be opened or holds
        // something other than a database.
        // The file is made readable by its owner only.
        explicit Connection(std::string path);
        Connection(Connection&& other) noexcept;
        Connection& operator=(Connection&& other) noexcept;
        ~Connection();

        // Runs one statement with its values bound and returns its rows (see Statement::run).
        nlohmann::json execute(std::string_view sql, const Values& values = {});
        // One statement to run many times, such as one insert for each row of a transaction.
        Statement prepare(std::string_view sql);
        bool inTransaction() const;
        void close();

      private:
        friend class Transaction;
        void refuseFurtherStatements(std::string_view rest) const;

        sqlite3* handle_ = nullptr;
        std::string path_;
    };

    // Many writes as one: commit() makes them last; leaving the scope without it rolls them back.
    // A statement that fails inside it affects only itself.
    class Transaction {
      public:
        explicit Transaction(Connection& connection);
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        ~Transaction();

        void commit();

      private:
        Connection& connection_;
        bool committed_ = false;
    };

    // Both files live in the app's documents directory; the empty text unsets it.
    static void setDocumentsDirectory(const std::string& directory);
    static const std::string& content_path();
    static const std::string& user_path();
    // Moves a database file that cannot be used, with its journals, out of the way so that the
    // next open makes a new one; files set aside before are kept. Returns the file's new path.
    static std::string setAside(const std::string& path);
    // Opens the database a row record's `db` names: "content" or "user".
    static Connection open(std::string_view db);

    // A table or column name from outside, written as a quoted identifier; raises unless it is a
    // plain name (letters, digits and underscores, not starting with a digit).
    static std::string quoteIdentifier(std::string_view name);
    // A column type from outside, returned unchanged; raises unless it is made only of SQLite's
    // type and column-constraint words (a size such as VARCHAR(255) allowed).
    static std::string checkColumnType(std::string_view type);

    // Makes the given row record (or a new empty one) an object with the layer's operations.
    explicit dbBase(nlohmann::json row = nlohmann::json::object());

    // Runs one statement on the record's database in a connection of its own and returns all
    // result rows. A statement SQLite refuses closes the connection and raises.
    nlohmann::json query(std::string_view sql, const Values& values = {});
    void getConnection();
    void closeConnection();
    bool connected() const { return connection_.has_value(); }
    Connection& connection();

    nlohmann::json record;

  private:
    std::optional<Connection> connection_;
};
