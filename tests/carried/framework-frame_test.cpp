/*
 * Runs the kit's background, bubble tab and friend picture builders against a scripted network.
 * The fixture installs its own file directories, opens a stub page and points the picture address
 * in gen_config at kGraph, so a reply scripted for an id answers the fetch of that id. The picture
 * tests put a placeholder on the page, which notes the id in the registry, then fetch, settle, and
 * check which placeholders live on and which file was stored.
 */
#include "carried/lib/game-utils/frame.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files.hpp"
#include "engine/guard.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
namespace kit = carried::framework::GameUtils;

// The id follows directly, so the closing slash is needed: id 1234 gives this address plus
// "1234/picture".
constexpr const char* kGraph = "https://graph.social.drossmoor.invalid/";
// Short as it is, this body passes for a picture: it is stored with status 200 and dropped with
// 404.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF";

class FrameworkFrame : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FrameworkFrame() {
        // Must be installed before a test asks engine::files::current() for the documents or
        // temporary folder.
        harness().runtime().install(std::make_unique<engine::files::Directories>(dataDir()));
        stubPages({"friends"});
        open("friends");
        gen_config["facebook_graph_url"] = kGraph;
    }
    static std::filesystem::path icon(const std::string& id) {
        return engine::files::current().documents() / ("usericon_" + id + ".jpg");
    }
    // A reference into the live registry, so each call shows the list as it stands then.
    const nlohmann::json& needed() const {
        return globalRegistry.registeredPageVariables.values["fb_icons_needed"];
    }
    // Needs an open page, since current_page is locked without a check; the constructor opened
    // one.
    std::shared_ptr<display::Image> placeholderOnPage(const std::string& id) {
        auto image = kit::GetFBIcon(id);
        globalRegistry.current_page.lock()->insert(image);
        image->setPosition(60, 80);
        return image;
    }
    void reply(const std::string& id, const std::string& body, long status = 200) {
        network().script(kGraph + id + "/picture", {.text = body, .status = status});
    }
};

TEST_F(FrameworkFrame, TheBackgroundIsTheSameWhateverTheFlag) {
    auto a = kit::GetBG(false), b = kit::GetBG(true);
    ASSERT_EQ(a->numChildren(), b->numChildren());
    auto picture = std::dynamic_pointer_cast<display::Image>(a->child(1));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->path(), "images/menu_bg.jpg") << "the png is missing, so the jpg";
    nlohmann::json options = nlohmann::json::object();
    kit::GetBG(true, &options);
    // The call wrote its default into the caller's record, which began as an empty object.
    EXPECT_EQ(options["dark"], false);
    options["dark"] = true;
    EXPECT_EQ(kit::GetBG(true, &options)->numChildren(), 2u) << "background and veil";
    // Set last, because with this flag GetBG returns a group with no children.
    debug_bg = true;
    EXPECT_EQ(kit::GetBG(true)->numChildren(), 0u);
}

TEST_F(FrameworkFrame, TabsOfTheFirstLayoutIgnoreTheSelection) {
    auto a = kit::GetBubbleTab("Top", 80, true), b = kit::GetBubbleTab("Top", 80, false);
    ASSERT_EQ(a->numChildren(), b->numChildren());
    for (std::size_t i = 0; i < a->numChildren(); ++i) {
        auto pa = std::dynamic_pointer_cast<display::Image>(a->child(i));
        auto pb = std::dynamic_pointer_cast<display::Image>(b->child(i));
        // A child that is not an image counts as an empty path, so only the pictures are compared
        // by name.
        EXPECT_EQ(pa ? pa->path() : "", pb ? pb->path() : "");
    }
    EXPECT_EQ(kit::GetBubbleTab("Top", 80, false, true)->numChildren(), a->numChildren() + 1);
}

TEST_F(FrameworkFrame, AnUncachedPictureWaitsAsAPlaceholderTheFetchReplaces) {
    auto first = placeholderOnPage("1234");
    auto second = placeholderOnPage("1234");
    // The id is noted once per placeholder, duplicates included.
    EXPECT_EQ(needed(), (nlohmann::json{"1234", "1234"}));
    reply("1234", kJpeg);
    // The id is a number here and a string above; both lead to the same file and address.
    EXPECT_TRUE(kit::FetchFBIcon(1234));
    // The list is emptied as the fetch starts, before settle() lets the reply arrive.
    EXPECT_EQ(needed(), nlohmann::json::array());
    settle();
    EXPECT_TRUE(std::filesystem::exists(icon("1234")));
    EXPECT_TRUE(first->alive()) << "only the second placeholder is registered";
    EXPECT_FALSE(second->alive());
    ASSERT_EQ(network().requests().size(), 1u);
    EXPECT_EQ(network().requests()[0].url, std::string(kGraph) + "1234/picture");
    auto cached = kit::GetFBIcon("1234");
    EXPECT_EQ(cached->path(), icon("1234").string());
    kit::FetchFBIcon("1234");
    EXPECT_EQ(network().requests().size(), 1u) << "a cached picture is not fetched again";
}

TEST_F(FrameworkFrame, OnlyAnImageReplyIsKept) {
    struct Case {
        std::string body;
        long status;
    };
    // Each case fails in one way: a body that is no image, an image with an error status, an empty
    // body.
    const Case cases[] = {{"<html>not found</html>", 200}, {kJpeg, 404}, {"", 200}};
    for (const Case& c : cases) {
        auto placeholder = placeholderOnPage("77");
        reply("77", c.body, c.status);
        kit::FetchFBIcon("77");
        settle();
        EXPECT_FALSE(std::filesystem::exists(icon("77"))) << c.body;
        EXPECT_TRUE(placeholder->alive());
        // A rejected download must not leave its temporary file behind either.
        EXPECT_TRUE(std::filesystem::is_empty(engine::files::current().temporary()));
    }
}

TEST_F(FrameworkFrame, IdsThatAreNotDigitsAndPlainAddressesAreRefused) {
    for (const nlohmann::json& id : {nlohmann::json("../x"), nlohmann::json("12a"),
                                     nlohmann::json(""), nlohmann::json(nullptr)}) {
        EXPECT_THROW(kit::GetFBIcon(id), std::invalid_argument) << id;
        EXPECT_THROW(kit::FetchFBIcon(id), std::invalid_argument) << id;
    }
    gen_config["facebook_graph_url"] = "http://graph.social.drossmoor.invalid/";
    // The throw inside the call makes guarded() return false; a valid id is used so that only the
    // plain http address can be the cause.
    EXPECT_FALSE(engine::guarded([] { kit::FetchFBIcon("5"); }));
    EXPECT_TRUE(network().requests().empty());
}

}  // namespace
