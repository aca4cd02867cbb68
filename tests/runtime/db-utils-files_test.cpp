// The database files are named after the app's label.
#include "runtime/db-utils.hpp"

#include "runtime/config-trinkle.hpp"
#include "tests/support/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(DbFiles, TheFileNamesFollowTheAppLabelFixedWhenTheDirectoryIsSet) {
    const std::string dir = testsupport::freshDir("db-files");
    APP_LABEL = "quill";
    dbBase::setDocumentsDirectory(dir);
    // The label changes after the directory is set, so the two paths checked next still begin with
    // quill. The new label takes effect at the following setDocumentsDirectory call.
    APP_LABEL = "trinkle";
    EXPECT_EQ(dbBase::user_path(), (fs::path(dir) / "quill_user.db").string());
    EXPECT_EQ(dbBase::content_path(), (fs::path(dir) / "quill_content.db").string());

    dbBase::setDocumentsDirectory(dir);
    EXPECT_EQ(dbBase::user_path(), (fs::path(dir) / "trinkle_user.db").string());
    // The setting is shared by the process, so it is emptied before other tests run.
    dbBase::setDocumentsDirectory("");
}

}  // namespace
