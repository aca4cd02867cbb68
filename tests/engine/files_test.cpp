/*
 * Checks path rules, directory and file modes, whole-file replacement and the protected key-value
 * store, for the most part on real directories from the test support. The write tests look at the
 * content, the mode bits and the number of directory entries, so a leftover temporary file shows
 * up as a second entry. The storage tests share a fixture that only names a file; opening a second
 * Storage on the same path stands for the next run of the program.
 */
#include "engine/files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/secure.hpp"
#include "tests/support/full_disk.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& path) {
    return testsupport::fileMode(path);
}

TEST(InsideDir, RefusesNamesThatLeaveTheDirectory) {
    struct Case {
        std::string name;
        bool inside;
    };
    // What counts is where the name ends up: "cache/../../x" goes down one level and up two,
    // landing on /data/x, which is outside. An absolute name must be refused before joining,
    // because fs::path's operator/ lets it replace the directory altogether.
    const Case cases[] = {
        {"trinkle_user.db", true}, {"cache/ad.png", true}, {"../x", false}, {"a/../../x", false},
        {"cache/../../x", false},  {"/etc/passwd", false}, {"", false},     {"..", false},
    };
    for (const auto& c : cases) {
        auto path = engine::files::insideDir("/data/documents", c.name);
        EXPECT_EQ(path.has_value(), c.inside) << c.name;
        if (path) {
            EXPECT_EQ(*path, fs::path("/data/documents") / c.name);
        }
    }
}

TEST(Directories, MakesDocumentsAndTemporaryOwnerOnly) {
    // The last component does not exist yet, so the next check can show that the constructor makes
    // nothing. It has to run before documents() and temporary() are called.
    const fs::path data = fs::path(testsupport::freshDir("dirs")) / "drossmoor";
    engine::files::Directories dirs(data);
    EXPECT_FALSE(fs::exists(data)) << "nothing is made before it is needed";
    EXPECT_EQ(dirs.documents(), data / "documents");
    EXPECT_EQ(dirs.temporary(), data / "tmp");
    EXPECT_EQ(modeOf(dirs.documents()), 0700u);
    EXPECT_EQ(modeOf(dirs.temporary()), 0700u);
    EXPECT_EQ(dirs.documentsPath("trinkle_user.db"), data / "documents" / "trinkle_user.db");
    // From tmp this name climbs into the sibling documents directory. It is refused even though
    // the target is still within the data directory.
    EXPECT_EQ(dirs.temporaryPath("../documents/trinkle_user.db"), std::nullopt);
}

// A data directory the user gave (a shared 1777 one, say) keeps its mode; only what the app
// makes is owner only.
TEST(Directories, KeepTheModeOfDirectoriesTheyDidNotMake) {
    for (unsigned mode : {01777u, 0755u, 0750u}) {
        const fs::path given = testsupport::freshDir("given");
        // Replace sets exactly these bits, the sticky bit of 01777 included, so the last check of
        // the round can compare the mode for equality.
        fs::permissions(given, fs::perms(mode), fs::perm_options::replace);
        engine::files::Directories dirs(given);
        EXPECT_EQ(dirs.data(), given);
        EXPECT_EQ(modeOf(dirs.documents()), 0700u) << std::oct << mode;
        // One call makes two levels, and both must be owner only, not just the innermost.
        engine::files::makeDir(given / "made" / "inside");
        EXPECT_EQ(modeOf(given / "made"), 0700u) << std::oct << mode;
        EXPECT_EQ(modeOf(given / "made" / "inside"), 0700u) << std::oct << mode;
        EXPECT_EQ(modeOf(given), mode) << std::oct << mode;
    }
    const fs::path file = fs::path(testsupport::freshDir("given")) / "file";
    ASSERT_TRUE(engine::files::writeFile(file, "x"));
    // A regular file in the way, as the target itself or as a parent, is reported by an exception,
    // whereas writeFile reports failure by returning false.
    EXPECT_THROW(engine::files::makeDir(file), std::runtime_error);
    EXPECT_THROW(engine::files::makeDir(file / "below"), std::runtime_error);
}

TEST(DefaultDataDir, FollowsXdgDataHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned. From here on
    // savedXdg only tells whether the variable was set, so that an unset one is left unset at the
    // end.
    const std::string xdg = savedXdg ? savedXdg : "";
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(engine::files::defaultDataDir(), fs::path("/xdg/data/drossmoor"));
    ::unsetenv("XDG_DATA_HOME");
    const fs::path home = std::getenv("HOME");
    EXPECT_EQ(engine::files::defaultDataDir(), home / ".local/share/drossmoor");
    if (savedXdg) {
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    }
}

TEST(WriteFile, ReplacesWholeAndLeavesNoTemporaryFile) {
    const fs::path dir = testsupport::freshDir("write");
    const fs::path file = dir / "webview.html";
    ASSERT_TRUE(engine::files::writeFile(file, "<p>one</p>"));
    ASSERT_TRUE(engine::files::writeFile(file, "<p>two</p>"));
    EXPECT_EQ(engine::files::readFile(file), "<p>two</p>");
    // After two writes a single entry means the second replaced the first and no temporary file
    // stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(engine::files::readFile(dir / "absent"), std::nullopt);
    EXPECT_EQ(engine::files::readFile(dir), std::nullopt) << "a directory is no file";
    // The parent directory is not made on the way; a missing one makes the write fail.
    EXPECT_FALSE(engine::files::writeFile(dir / "no-such-dir" / "x", "data"));
}

TEST(WriteFile, WritesTheOwnersOnlyInAnOpenDirectoryAndFailsOnAFullDisk) {
    const fs::path dir = testsupport::freshDir("write-open");
    // With the directory at 0777, the 0600 found below can only come from how the file itself is
    // made.
    fs::permissions(dir, fs::perms::all);
    ASSERT_TRUE(engine::files::writeFile(dir / "webview.html", "<p>one</p>"));
    EXPECT_EQ(modeOf(dir / "webview.html"), 0600u);
    {
        testsupport::FullDisk full;
        // The write fails while the simulated full disk is in scope. The checks after the block
        // find the first content and one entry, so a failed write neither cuts the old file short
        // nor leaves a partial one.
        EXPECT_FALSE(engine::files::writeFile(dir / "webview.html", "<p>two</p>"));
    }
    EXPECT_EQ(engine::files::readFile(dir / "webview.html"), "<p>one</p>");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(PendingFile, DroppedUncommittedKeepsTheOldContent) {
    const fs::path dir = testsupport::freshDir("pending");
    const fs::path file = dir / "ad.png";
    ASSERT_TRUE(engine::files::writeFile(file, "old"));
    {
        engine::files::PendingFile pending(file, false);
        ASSERT_TRUE(pending.write("half of the n"));
    }
    // The block ended without a commit, so the destructor has already run here: the target is
    // untouched and the half-written data is gone from the directory.
    EXPECT_EQ(engine::files::readFile(file), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

class ProtectedStorageTest : public ::testing::Test {
  protected:
    fs::path file = fs::path(testsupport::freshDir("secure")) / engine::secure::Storage::kFileName;
};

TEST_F(ProtectedStorageTest, FileIsOwnerOnlyAndKeepsValuesAcrossRuns) {
    // This puts the file in a subdirectory nobody has made, so the store must create it before its
    // first write can succeed.
    file = file.parent_path() / "data" / engine::secure::Storage::kFileName;
    {
        engine::secure::Storage storage(file);
        EXPECT_EQ(storage.get("fb_token"), std::nullopt);
        // Quotes of both kinds check that the value survives being escaped on saving and parsed on
        // loading.
        ASSERT_TRUE(storage.set("fb_token", "EAAB'secret\"value"));
        ASSERT_TRUE(storage.set("other", "x"));
        EXPECT_EQ(modeOf(file), 0600u);
    }
    engine::secure::Storage reopened(file);
    EXPECT_EQ(reopened.get("fb_token"), "EAAB'secret\"value");
    ASSERT_TRUE(reopened.remove("fb_token"));
    // A new Storage reads the file again, which shows that the removal reached the disk and not
    // just the memory of the reopened object.
    EXPECT_EQ(engine::secure::Storage(file).get("fb_token"), std::nullopt);
    EXPECT_EQ(engine::secure::Storage(file).get("other"), "x");
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(ProtectedStorageTest, FileOpenToOthersIsClosedUpOnLoad) {
    ASSERT_TRUE(engine::files::writeFile(file, R"({"fb_token":"abc"})"));
    fs::permissions(file, fs::perms(0644), fs::perm_options::replace);
    engine::secure::Storage storage(file);
    // Constructing the store is enough to tighten the mode; no get or set has happened yet.
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(storage.get("fb_token"), "abc");
}

TEST_F(ProtectedStorageTest, UnreadableFileIsKeptAsideNotOverwritten) {
    ASSERT_TRUE(engine::files::writeFile(file, "{not json"));
    engine::secure::Storage storage(file);
    EXPECT_EQ(storage.get("fb_token"), std::nullopt);
    ASSERT_TRUE(storage.set("fb_token", "new"));
    auto aside = file;
    // Operator += appends to the name without a separator, so the kept copy lies beside the
    // original.
    aside += ".unreadable";
    EXPECT_EQ(engine::files::readFile(aside), "{not json");
    EXPECT_EQ(modeOf(aside), 0600u);
}

TEST_F(ProtectedStorageTest, ValueThatIsNotTextIsRefusedAndTheOldOneKept) {
    engine::secure::Storage storage(file);
    ASSERT_TRUE(storage.set("fb_token", "good"));
    // The bytes 0xff and 0xfe never occur in UTF-8. The refusal must leave both copies alone, so
    // the old value is checked in the live object and in one opened afresh.
    EXPECT_FALSE(storage.set("fb_token", "\xff\xfe"));
    EXPECT_EQ(storage.get("fb_token"), "good");
    EXPECT_EQ(engine::secure::Storage(file).get("fb_token"), "good");
}

}  // namespace
