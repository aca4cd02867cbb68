// The database files' names and the column types a table may be made with.
#include "lib/db-utils.hpp"

#include "config-trinkle.hpp"
#include "tests/support/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(DbFiles, TheFileNamesFollowTheAppLabelFixedWhenTheDirectoryIsSet) {
    const std::string dir = testsupport::freshDir("db-files");
    APP_LABEL = "quill";
    dbBase::setDocumentsDirectory(dir);
    // Changed after the directory was set, so both paths below must still carry the earlier label.
    // Setting the directory again, even to the same one, takes up the new label.
    APP_LABEL = "trinkle";
    EXPECT_EQ(dbBase::user_path(), (fs::path(dir) / "quill_user.db").string());
    EXPECT_EQ(dbBase::content_path(), (fs::path(dir) / "quill_content.db").string());

    dbBase::setDocumentsDirectory(dir);
    EXPECT_EQ(dbBase::user_path(), (fs::path(dir) / "trinkle_user.db").string());
    // The directory is shared by the whole process, so it is not left pointing at this test's
    // folder.
    dbBase::setDocumentsDirectory("");
}

TEST(DbFiles, AColumnTypeMayEndInAPlainLiteralDefault) {
    struct Case {
        const char* type;
        bool accepted;
    };
    // A semicolon or blank is accepted inside a quoted default, but a doubled quote, an unclosed
    // one, or further SQL after the closing quote is refused, as are expressions, exponents and
    // keywords such as CURRENT_TIME.
    const Case cases[] = {
        {"INTEGER DEFAULT 0", true},
        {"INTEGER NOT NULL DEFAULT -12", true},
        {"REAL DEFAULT 1.5", true},
        {"TEXT DEFAULT ''", true},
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
        {"INTEGER CHECK (1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        if (c.accepted) {
            // An accepted type comes back unchanged; a refused one throws.
            EXPECT_EQ(dbBase::checkColumnType(c.type), c.type);
        } else {
            EXPECT_THROW(dbBase::checkColumnType(c.type), dbBase::Error);
        }
    }
}

}  // namespace
