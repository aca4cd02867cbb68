// The content copy over what it finds on disk: a content database that cannot be used is set
// aside and the copy goes into a new one; a plain literal default of a column is kept.
#include "models/lib-content.hpp"

#include "models/model-content.hpp"
#include "models/model-trinkletype.hpp"
#include "runtime/db-utils.hpp"
#include "tests/models/content/catalogue.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using contenttest::catalogue;
using contenttest::printed;
using nlohmann::json;

using ContentRecovery = contenttest::ContentDatabase;

// Covers two kinds of damage, a file with the wrong bytes and a directory where the file should
// be. In both the callback still runs exactly once and the new database can be read.
TEST_F(ContentRecovery, AnUnusableContentDatabaseIsSetAsideAndTheCopyGoesIntoANewOne) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> spoil;
    };
    const Case cases[] = {
        {"a file that is no database",
         [](const std::string& path) { std::ofstream(path) << std::string(2000, 'x'); }},
        {"a directory in its place", [](const std::string& path) { fs::create_directory(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's hooks are run by hand so that each case gets a fresh directory. Otherwise
        // the second case would meet the database and the ".damaged" file left by the first.
        TearDown();
        SetUp();
        const std::string path = dbBase::content_path();
        // Spoiling has to come before the copy, while nothing stands at the path yet:
        // create_directory could not replace an existing database file.
        c.spoil(path);
        int calls = 0;
        GameContent::info = catalogue();

        std::string out = printed([&] { ContentUtils::StoreContentFetch([&] { ++calls; }); });

        EXPECT_EQ(calls, 1);
        EXPECT_NE(out.find("set aside as " + path + ".damaged"), std::string::npos) << out;
        EXPECT_TRUE(fs::exists(path + ".damaged"));
        EXPECT_TRUE(GameTrinkletype::GetById(1001));
    }
}

// A name already taken gets a number, so the first damaged file stays at ".damaged" and the second
// goes to ".damaged.1".
TEST_F(ContentRecovery, ASecondDamageKeepsTheFileSetAsideBefore) {
    const std::string path = dbBase::content_path();
    for (const char* garbage : {"first", "second"}) {
        // Opening the stream empties the file, so the second round ruins the good database that
        // the first store made. The leading word tells the two files apart later.
        std::ofstream(path) << garbage << std::string(2000, 'x');
        store(catalogue());
    }
    std::ifstream first(path + ".damaged");
    std::ifstream second(path + ".damaged.1");
    std::string word;
    // Reading stops at white space, and there is none, so word holds "first" with all the x's
    // behind it. That is why only its start is compared.
    EXPECT_TRUE(first >> word && word.starts_with("first"));
    EXPECT_TRUE(second >> word && word.starts_with("second"));
}

TEST_F(ContentRecovery, AColumnWithAPlainDefaultIsStoredAndOneWithACollationIsReported) {
    json record = catalogue();
    record["sqlite_columns"]["trinkle_types"]["tier"] = "INTEGER NOT NULL DEFAULT 0";
    record["sqlite_columns"]["trinkle_types"]["label"] = "TEXT COLLATE NOCASE";
    for (json& type : record["trinkle_types"]) {
        type["tier"] = 2;
        type["label"] = "x";
    }

    std::string out = printed([&] { store(record); });

    // Only a skipped column is named in the output, so the absence of tier shows that its NOT NULL
    // DEFAULT 0 was accepted.
    EXPECT_EQ(out.find("trinkle_types.tier"), std::string::npos) << out;
    EXPECT_NE(out.find("Content column trinkle_types.label skipped"), std::string::npos) << out;
    EXPECT_EQ((*GameTrinkletype::GetById(1001))["tier"], 2);
    // The skipped label never became a column, so the row has no such key at all, although the
    // record gave it a value.
    EXPECT_FALSE(GameTrinkletype::GetById(1001)->contains("label"));
}

}  // namespace
