#pragma once

#include <functional>

// The content store: the catalogue tables of the content record, copied into the content
// database once per run.
namespace ContentUtils {

// Copies every table that `sqlite_columns` of the content record describes into the content
// database, in one transaction on one connection, then calls the callback. A missing table is
// created; a column the record adds to a stored table is added to it; each row replaces the stored
// row of the same key, and stored rows the record no longer holds stay. A table or column whose
// name or type is refused is left out with one console line, as is a row that SQLite refuses;
// the rest is stored. Text values are stored exactly as sent. A database that cannot be opened or
// written is set aside and the copy made into a new one; a disk that is full or cannot be written
// raises the database error, and nothing is set aside. A record kept from a reply with the
// fingerprint of the database's last copy (GameContent::Fingerprint) is not copied again.
void StoreContentFetch(const std::function<void()>& callback);

}  // namespace ContentUtils
