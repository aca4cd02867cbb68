/*
 * Checks how a resource name becomes a file path: find() gives the full path of an existing file
 * under the root or an empty string, and findImage() also picks a scale variant and reports its
 * factor. The root and the variants are shared by the whole process, so the fixture points the
 * root at a directory of its own and resets both afterwards. The tests create files, look them up
 * and compare paths, some of them again after the files have changed.
 */
#include "engine/resources.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/paths.hpp"

namespace {

namespace fs = std::filesystem;
namespace resources = engine::resources;

// Suffix, least scale, factor: a scale of 2 reaches 1.5 but not 3, so it allows @2x, while 3
// allows @4x too.
const std::vector<resources::Variant> kVariants = {{"@2x", 1.5, 2}, {"@4x", 3, 4}};

// A root of its own for each test; the root and variants the other tests use come back after.
class Resources : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testsupport::freshDir("resources");
        resources::setRoot(dir_);
    }
    void TearDown() override {
        resources::setRoot(previousRoot_);
        resources::setImageVariants({}, 1);
    }
    void write(const std::string& name) {
        fs::create_directories((fs::path(dir_) / name).parent_path());
        std::ofstream(dir_ + "/" + name) << "x";
    }
    // As a directory looks long after its last change.
    void age(const std::string& name) {
        // Access and modification time, in seconds since the epoch. Writing into a directory
        // renews its modification time, so age() has to come after write().
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir_ + "/" + name).c_str(), times, 0), 0);
    }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
    // Read while the fixture is constructed, which is before SetUp() replaces the root.
    std::string previousRoot_ = resources::root();
};

TEST_F(Resources, TheLargestVariantTheScaleAllowsAndThatExistsWins) {
    for (const char* name : {"a.png", "a@2x.png", "b.png", "c@2x.png", "d@2x.png", "d@4x.png",
                             "plain", "plain@2x", "sub/e.png", "sub/e@2x.png", "dir.png/f"}) {
        write(name);
    }
    fs::create_symlink(file("b.png"), file("linked.png"));
    struct Case {
        double scale;
        const char* path;
        std::string file;
        double factor;
    };
    // A variant is enough without the plain file, as for c.png. A directory named dir.png is no
    // match, and a name with .. is refused even where sub/../a.png would stay under the root.
    const Case cases[] = {
        {2, "a.png", "a@2x.png", 2},
        {1, "a.png", "a.png", 1},
        {2, "b.png", "b.png", 1},
        {2, "c.png", "c@2x.png", 2},
        {2, "d.png", "d@2x.png", 2},
        {3, "d.png", "d@4x.png", 4},
        {2, "plain", "plain@2x", 2},
        {2, "sub/e.png", "sub/e@2x.png", 2},
        {2, "linked.png", "linked.png", 1},
        {2, "missing.png", "", 1},
        {2, "dir.png", "", 1},
        {2, "sub/", "", 1},
        {2, "../a.png", "", 1},
        {2, "sub/../a.png", "", 1},
    };
    for (const auto& c : cases) {
        resources::setImageVariants(kVariants, c.scale);
        auto found = resources::findImage(c.path);
        EXPECT_EQ(found.file, c.file.empty() ? "" : file(c.file)) << c.path << " at " << c.scale;
        if (!c.file.empty()) {
            EXPECT_EQ(found.factor, c.factor) << c.path << " at " << c.scale;
        }
    }
}

// A file added or removed after a lookup is seen by the next one, in a directory changed just
// now as in one that had not changed for long.
TEST_F(Resources, FilesAddedAndRemovedAfterALookupAreSeenByTheNext) {
    resources::setImageVariants(kVariants, 2);
    for (const char* sub : {"fresh", "old"}) {
        const std::string dir = sub;
        write(dir + "/a.png");
        if (dir == "old") {
            age(dir);
        }
        // One hit and one miss come first, so that an answer remembered from either would show
        // once the files change.
        EXPECT_EQ(resources::findImage(dir + "/a.png").file, file(dir + "/a.png")) << dir;
        EXPECT_EQ(resources::find(dir + "/b.txt"), "") << dir;
        write(dir + "/a@2x.png");
        write(dir + "/b.txt");
        EXPECT_EQ(resources::findImage(dir + "/a.png").file, file(dir + "/a@2x.png")) << dir;
        EXPECT_EQ(resources::find(dir + "/b.txt"), file(dir + "/b.txt")) << dir;
        fs::remove(file(dir + "/a@2x.png"));
        fs::remove(file(dir + "/b.txt"));
        EXPECT_EQ(resources::findImage(dir + "/a.png").file, file(dir + "/a.png")) << dir;
        EXPECT_EQ(resources::find(dir + "/b.txt"), "") << dir;
    }
}

TEST_F(Resources, ADirectoryMadeAfterALookupIsSeenByTheNext) {
    EXPECT_EQ(resources::find("later/a.png"), "");
    write("later/a.png");
    EXPECT_EQ(resources::find("later/a.png"), file("later/a.png"));
}

}  // namespace
