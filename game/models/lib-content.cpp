#include "lib-content.hpp"

#include "model-content.hpp"
#include "protocol/number_text.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::json;

constexpr std::string_view kNoRows = "WARNING CONTENT TABLE VARIABLE NIL WHEN LOADING DB TABLES - ";

const json kAbsent;

// The integer columns take their values as numbers, every other column as text.
enum class Binding { number, text };

struct Column {
    std::string name;
    std::string quoted;
    std::string type;
    Binding binding;
};

struct Table {
    std::string name;
    std::string quoted;
    std::vector<Column> columns;
};

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

Binding bindingOf(std::string_view type) {
    return type == "INTEGER" || type == "INTEGER PRIMARY KEY" ? Binding::number : Binding::text;
}

std::optional<Column> checkedColumn(const std::string& table, const std::string& name,
                                    const json& type) {
    if (!type.is_string()) {
        print("Content column " + table + "." + name + " skipped: its type is not a text");
        return std::nullopt;
    }
    try {
        const auto& text = type.get_ref<const std::string&>();
        return Column{name, dbBase::quoteIdentifier(name), dbBase::checkColumnType(text),
                      bindingOf(text)};
    } catch (const dbBase::Error& e) {
        print("Content column " + table + "." + name + " skipped: " + e.what());
        return std::nullopt;
    }
}

std::optional<Table> checkedTable(const std::string& name, const json& columns) {
    Table table;
    try {
        table = {name, dbBase::quoteIdentifier(name), {}};
    } catch (const dbBase::Error& e) {
        print(std::string("Content table skipped: ") + e.what());
        return std::nullopt;
    }
    // SQLite keeps its own tables under this prefix.
    if (lowerCase(name).starts_with("sqlite_")) {
        print("Content table " + name + " skipped: the name is reserved for SQLite");
        return std::nullopt;
    }
    if (!columns.is_object()) {
        print("Content table " + name + " skipped: its columns are not a record");
        return std::nullopt;
    }
    for (const auto& [column, type] : columns.items()) {
        if (auto checked = checkedColumn(name, column, type)) {
            table.columns.push_back(std::move(*checked));
        }
    }
    std::sort(table.columns.begin(), table.columns.end(),
              [](const Column& a, const Column& b) { return a.name < b.name; });
    if (table.columns.empty()) {
        print("Content table " + name + " skipped: it has no column to store");
        return std::nullopt;
    }
    return table;
}

std::set<std::string> storedColumns(dbBase::Connection& db, const Table& table) {
    std::set<std::string> names;
    for (const json& column : db.execute("PRAGMA table_info(" + table.quoted + ")")) {
        names.insert(lowerCase(column.value("name", "")));
    }
    return names;
}

void createTable(dbBase::Connection& db, const Table& table) {
    std::string definitions;
    for (const Column& column : table.columns) {
        definitions += (definitions.empty() ? "" : ", ") + column.quoted + " " + column.type;
    }
    db.execute("CREATE TABLE IF NOT EXISTS " + table.quoted + " (" + definitions + ")");
}

// A table, column or row is skipped for its own fault; a full or unwritable disk stops the copy.
void rethrowDiskError(const dbBase::Error& error) {
    if (error.isDiskError()) {
        throw;
    }
}

// Adds the columns a later record describes, so that their values are stored too. A column
// SQLite cannot add to a table that exists (a primary key, NOT NULL without a default) is left
// out of the rows.
void addNewColumns(dbBase::Connection& db, Table& table, const std::set<std::string>& stored) {
    std::vector<Column> kept;
    for (Column& column : table.columns) {
        if (!stored.contains(lowerCase(column.name))) {
            try {
                db.execute("ALTER TABLE " + table.quoted + " ADD COLUMN " + column.quoted + " " +
                           column.type);
            } catch (const dbBase::Error& e) {
                rethrowDiskError(e);
                print("Content column " + table.name + "." + column.name + " skipped: " + e.what());
                continue;
            }
        }
        kept.push_back(std::move(column));
    }
    table.columns = std::move(kept);
}

// Creates the table or brings its columns up to the record's; false when it cannot be stored.
bool prepareTable(dbBase::Connection& db, Table& table) {
    try {
        std::set<std::string> stored = storedColumns(db, table);
        if (stored.empty()) {
            createTable(db, table);
        } else {
            addNewColumns(db, table, stored);
        }
    } catch (const dbBase::Error& e) {
        rethrowDiskError(e);
        print("Content table " + table.name + " skipped: " + e.what());
        return false;
    }
    return !table.columns.empty();
}

json numberBinding(const json& value) {
    if (value.is_number_integer()) {
        return value;
    }
    if (value.is_boolean()) {
        return 1;
    }
    std::optional<double> number = tonumber(value);
    return number ? numberValue(*number) : json();
}

json textValue(const json& value) {
    switch (value.type()) {
        case json::value_t::string:
            return value;
        case json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case json::value_t::number_float:
            return protocol::numberText(value.get<double>());
        case json::value_t::boolean:
            return "true";
        default:
            return value.dump();
    }
}

// Sets a row's value for a column into its slot; a missing value (or false) leaves the column
// empty. A text slot keeps its buffer for the next row's text.
void setValue(json& slot, const json& value, Binding binding) {
    if (value.is_null() || (value.is_boolean() && !value.get<bool>())) {
        slot = nullptr;
    } else if (binding == Binding::text && value.is_string() && slot.is_string()) {
        slot.get_ref<std::string&>() = value.get_ref<const std::string&>();
    } else {
        slot = binding == Binding::number ? numberBinding(value) : textValue(value);
    }
}

std::string replaceStatement(const Table& table) {
    std::string names;
    std::string marks;
    for (const Column& column : table.columns) {
        names += (names.empty() ? "" : ", ") + column.quoted;
        marks += marks.empty() ? "?" : ", ?";
    }
    return "REPLACE INTO " + table.quoted + " (" + names + ") VALUES (" + marks + ")";
}

// A row's value for a column, walking on from `member`: columns and members both run in key
// order, so one walk over the row finds every value. The next member is most often the column's
// own, so it is matched before it is passed. Null when the row has none.
const json* valueFor(const json& row, json::const_iterator& member, const std::string& name) {
    for (; member != row.end(); ++member) {
        if (member.key() == name) {
            return &*member++;
        }
        if (name < member.key()) {
            break;
        }
    }
    return nullptr;
}

void writeRows(dbBase::Connection& db, const Table& table, const json& rows) {
    dbBase::Statement replace = db.prepare(replaceStatement(table));
    dbBase::Values values(table.columns.size());
    for (const json& row : rows) {
        if (!row.is_object()) {
            print("Content row of " + table.name + " skipped: it is not a record");
            continue;
        }
        auto member = row.begin();
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const Column& column = table.columns[i];
            const json* value = valueFor(row, member, column.name);
            setValue(values[i], value != nullptr ? *value : kAbsent, column.binding);
        }
        try {
            replace.run(values);
        } catch (const dbBase::Error& e) {
            rethrowDiskError(e);
            print("Content row of " + table.name + " skipped: " + e.what());
        }
    }
}

void storeTable(dbBase::Connection& db, const std::string& name, const json& columns) {
    std::optional<Table> table = checkedTable(name, columns);
    if (!table || !prepareTable(db, *table)) {
        return;
    }
    const json& rows = field(GameContent::info, name);
    if (!rows.is_structured() || rows.empty()) {
        print(std::string(kNoRows) + name);
        return;
    }
    try {
        writeRows(db, *table, rows);
    } catch (const dbBase::Error& e) {
        rethrowDiskError(e);
        print("Content table " + name + " skipped: " + e.what());
    }
}

long storedFingerprint(dbBase::Connection& db) {
    const json rows = db.execute("PRAGMA user_version");
    return rows.empty() ? 0 : static_cast<long>(num(field(rows[0], "user_version")));
}

void storeContent() {
    const json& described = field(GameContent::info, "sqlite_columns");
    dbBase::Connection db = dbBase::open("content");
    if (!described.is_object()) {
        print("The content record describes no tables to store");
        return;
    }
    // Kept in the database header, so a start with the content of the last copy skips it; a
    // record that came from no reply (0, as a database never written holds) is always copied.
    const long fingerprint = GameContent::Fingerprint();
    if (fingerprint != 0 && storedFingerprint(db) == fingerprint) {
        return;
    }
    dbBase::Transaction transaction(db);
    for (const auto& [name, columns] : described.items()) {
        storeTable(db, name, columns);
    }
    db.execute("PRAGMA user_version = " + std::to_string(fingerprint));
    transaction.commit();
    db.close();
}

}  // namespace

namespace ContentUtils {

void StoreContentFetch(const std::function<void()>& callback) {
    try {
        storeContent();
    } catch (const dbBase::Error& e) {
        // A full or unwritable disk is no fault of the file, and a new one would fare no better.
        rethrowDiskError(e);
        // The database only caches the server's catalogue: one that cannot be written is made
        // anew, or every later start would stop here too.
        print(std::string("The content database cannot be written: ") + e.what());
        print("It is set aside as " + dbBase::setAside(dbBase::content_path()));
        storeContent();
    }
    if (callback) {
        callback();
    }
}

}  // namespace ContentUtils
