// The framework kit's tutorial arrow, tutorial removal, activity indicator and content preloading.
#include "carried/lib/game-utils/indicator.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/resources.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace kit = carried::framework::GameUtils;
namespace fs = std::filesystem;

// Paths are appended whole, so "rooms/deep/c.png" is requested from this address plus
// "rooms/deep/c.png", with "rooms" twice.
constexpr const char* kBase = "https://content.example/rooms/";

// Opens a page in the constructor because the tutorial and the indicator work on the registry's
// current page. "splash" is stubbed as well for the test that compares the two positions of the
// icon.
class FrameworkIndicator : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FrameworkIndicator() {
        stubPages({"first", "splash"});
        open("first");
    }

    // Relies on the build order of the indicator group: the icon is its third child. Returns null
    // when no indicator is up or when that child is not an image.
    std::shared_ptr<display::Image> icon() const {
        auto indicator = globalRegistry.activity_indicator.lock();
        return indicator ? std::dynamic_pointer_cast<display::Image>(indicator->child(2)) : nullptr;
    }
};

TEST_F(FrameworkIndicator, ALongerArrowTextSitsLowerAndALeftArrowShiftsItTheOtherWay) {
    struct Case {
        std::string text;
        std::string direction;
        double top, shift;
    };
    // The step lies between 13 and 14 bytes of text: at height 100 the label moves from 26 down to
    // 29. The direction changes only the sideways shift, from 7 left of the centre to 12 right of
    // it.
    const Case cases[] = {{"thirteen byte", "", 0.26 * 100, -7},
                          {"fourteen bytes", "", 0.29 * 100, -7},
                          {"thirteen byte", "left", 0.26 * 100, 12}};
    for (const Case& c : cases) {
        auto arrow = kit::GetArrowGroup(c.text, 100, {.direction = c.direction});
        auto label = std::dynamic_pointer_cast<display::Text>(arrow->child(1));
        ASSERT_TRUE(label);
        EXPECT_NEAR(label->y(), c.top, 0.01) << c.text;
        EXPECT_NEAR(label->x(), arrow->contentWidth() / 2 + c.shift, 0.01) << c.direction;
        EXPECT_EQ(label->wrapWidth(), 64);
    }
}

TEST_F(FrameworkIndicator, TheIndicatorRemovesThePageTutorialAndLeavesTheBarsUsable) {
    auto page = globalRegistry.current_page.lock();
    auto arrows = display::newGroup(page.get());
    // The group has to be registered with the page; that is how the indicator finds it for
    // removal.
    kit::AddTutorialGroup(*page, "static", arrows);
    int barTaps = 0;
    auto bar = display::newRect(page.get(), 0, 0, 320, 45);
    bar->addEventListener("tap", [&](const display::TouchEvent&) { return ++barTaps, true; });

    // A value that is not a boolean gives no result and shows no indicator, yet the tutorial is
    // still removed.
    EXPECT_EQ(kit::ToggleActivityIndicator("yes"), std::nullopt);
    EXPECT_FALSE(arrows->alive()) << "any value removes the tutorial";
    EXPECT_FALSE(kit::ActivityIndicatorStatus());

    EXPECT_EQ(kit::ToggleActivityIndicator(true), true);
    EXPECT_TRUE(kit::ActivityIndicatorStatus());
    EXPECT_NEAR(icon()->y(), 240, 0.01);
    harness().tapAt(160, 20);
    harness().tapAt(160, 200);
    // Only the tap at y 20 falls on the bar, so a count of 1 means the indicator let it through.
    EXPECT_EQ(barTaps, 1);
    auto first = globalRegistry.activity_indicator.lock();
    // Switching on while one is already up replaces it; the time that follows lets the old one go.
    kit::ToggleActivityIndicator(true);
    harness().advance(2000);
    EXPECT_FALSE(first->alive()) << "one indicator at a time";

    // Called without a value it switches the indicator off.
    EXPECT_EQ(kit::ToggleActivityIndicator(), true);
    EXPECT_FALSE(kit::ActivityIndicatorStatus());
}

TEST_F(FrameworkIndicator, OnTheSplashTheIconSitsLowerAndAPageChangeHidesIt) {
    open("splash");
    kit::ToggleActivityIndicator(true);
    EXPECT_NEAR(icon()->y(), 330, 0.01);
    open("first");
    EXPECT_FALSE(kit::ActivityIndicatorStatus());
}

// Adds a resource folder with a shipped list and a documents folder to the screen fixture. The
// resource root is set through a free function and outlives the test, so the old value is read
// before the change and put back in the destructor.
class FrameworkPreload : public FrameworkIndicator {
  protected:
    FrameworkPreload() : root_(engine::resources::root()) {
        harness().runtime().install(std::make_unique<engine::files::Directories>(dataDir()));
        fs::path resources = fs::path(dataDir()) / "resources";
        fs::create_directories(resources);
        // The two lines end differently on purpose: if the carriage return stayed on the first
        // entry, "rooms/shipped.png" would not match and would be requested.
        engine::files::writeFile(resources / "shipped.txt", "rooms/shipped.png\r\nrooms/b.png\n");
        engine::resources::setRoot(resources.string());
    }
    ~FrameworkPreload() override { engine::resources::setRoot(root_); }

    // Counts completions and collects error messages instead of acting on them. With withComplete
    // false the run gets an empty function, which switches it to writing progress text.
    bool preload(const std::vector<std::string>& files, bool withComplete = true) {
        auto complete = [this] { ++completions; };
        return kit::PreloadContent(
            files, kBase, "shipped.txt", withComplete ? std::function<void()>(complete) : nullptr,
            [this](const std::string& message) { errors.push_back(message); });
    }
    fs::path document(const std::string& path) const {
        return engine::files::current().documents() / path;
    }

    std::string root_;
    int completions = 0;
    std::vector<std::string> errors;
};

TEST_F(FrameworkPreload, NothingToDownloadCompletesAtOnceWithTheIndicatorUp) {
    engine::files::makeDir(document("rooms"));
    engine::files::writeFile(document("rooms/here.png"), "png");
    // Two ways to have nothing to do: an empty list, and a list where one file is in the shipped
    // list and the other is already in the documents folder.
    for (const auto& files :
         std::vector<std::vector<std::string>>{{}, {"rooms/shipped.png", "rooms/here.png"}}) {
        completions = 0;
        EXPECT_TRUE(preload(files));
        // No time has been advanced, so the completion came from within the call itself.
        EXPECT_EQ(completions, 1);
    }
    EXPECT_TRUE(network().requests().empty());
    EXPECT_TRUE(kit::ActivityIndicatorStatus());
}

TEST_F(FrameworkPreload, ThreeDownloadsCompleteOnceAfterTheLast) {
    // The reply scripted for the base address serves the paths below it. The delay keeps the
    // downloads open, so the state before the last one can be checked.
    network().script(kBase, {.text = "bytes", .delayMs = 10});
    EXPECT_TRUE(preload({"rooms/a.png", "rooms/deep/c.png", "d.png"}));
    // All three requests go out at once; none waits for the one before it.
    EXPECT_EQ(network().requests().size(), 3u);
    EXPECT_EQ(network().requests()[1].url, std::string(kBase) + "rooms/deep/c.png");
    EXPECT_EQ(completions, 0);
    harness().advance(50);
    EXPECT_EQ(completions, 1);
    // The nested folder did not exist, so the run created it before putting the file there.
    EXPECT_EQ(engine::files::readFile(document("rooms/deep/c.png")), "bytes");
    EXPECT_TRUE(errors.empty());
}

// Two runs that both find the file missing download it side by side.
TEST_F(FrameworkPreload, TwoDownloadsOfOnePathWriteTemporaryFilesOfTheirOwn) {
    network().script(kBase, {.text = "bytes", .delayMs = 10});
    preload({"rooms/a.png"});
    preload({"rooms/a.png"});
    const auto& requests = network().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].downloadDir, requests[1].downloadDir);
    // With one shared name the two transfers would write into the same temporary file before
    // either reached "rooms/a.png".
    EXPECT_NE(requests[0].downloadName, requests[1].downloadName);
    harness().advance(50);
    // Each run counts its own downloads, so each completes once.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(engine::files::readFile(document("rooms/a.png")), "bytes");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FrameworkPreload, WithoutOnCompleteTheLastDownloadWritesTheProgressText) {
    network().script(kBase, {.text = "bytes"});
    auto message = display::newText(nullptr, "", 0, 0, display::kSystemFont, 12);
    preload({"x/1.png", "x/2.png", "x/3.png"}, false);
    // The run puts up the indicator, so the text can be attached only after the call. It must be
    // there before time advances, because the progress text is written to it as the downloads
    // finish.
    globalRegistry.activity_indicator.lock()->setRef("message", message);
    harness().advance(50);
    EXPECT_EQ(message->text(), "Downloading: 3 of 3");
}

TEST_F(FrameworkPreload, AFailedDownloadIsReportedAndLeavesNoFileTheOthersGoOn) {
    network().script(kBase, {.text = "bytes"});
    // The longer address wins over the base reply, so only this file fails.
    network().script(std::string(kBase) + "bad.png", {.text = "gone", .error = true});
    preload({"bad.png", "good.png"});
    harness().advance(50);
    ASSERT_EQ(errors.size(), 1u);
    // The text of the failed reply, "gone", is added to the end of the fixed message.
    EXPECT_EQ(errors[0],
              "There was an error downloading content for that room.  Please try again in a "
              "little while.  gone");
    // The good file did arrive, but one failure is enough to withhold the completion.
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(fs::exists(document("good.png")));
    EXPECT_FALSE(fs::exists(document("bad.png")));
}

TEST_F(FrameworkPreload, PathsThatLeaveTheDocumentsFolderAreRefused) {
    network().script(kBase, {.text = "bytes"});
    // An absolute path, a step to the parent folder and a backslash are each refused with an error
    // of their own. The call still returns true and goes on with "ok.png".
    EXPECT_TRUE(preload({"/etc/passwd", "../outside.png", "rooms\\a.png", "ok.png"}));
    EXPECT_EQ(errors.size(), 3u);
    ASSERT_EQ(network().requests().size(), 1u);
    EXPECT_EQ(network().requests()[0].url, std::string(kBase) + "ok.png");
    harness().advance(50);
    EXPECT_EQ(completions, 0) << "a refused file is not there";
}

TEST_F(FrameworkPreload, AMissingShippedListStopsTheRunBeforeAnyDownload) {
    // Calls the kit directly because preload() names the list that exists. Without a list the run
    // cannot tell which files were shipped, so it returns false and requests nothing.
    EXPECT_FALSE(kit::PreloadContent({"a.png"}, kBase, "missing.txt", nullptr,
                                     [this](const std::string& m) { errors.push_back(m); }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "There was an error downloading content for that room.  Please check for an app "
              "update.  Code X2");
    EXPECT_TRUE(network().requests().empty());
}

}  // namespace
