#include "lib-game-utils.hpp"

#include <gtest/gtest.h>

#include "engine/testing/harness.hpp"
#include "main.hpp"
#include "model-user.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;

TEST(PageTable, RowsAndDefaults) {
    struct Case {
        std::optional<std::string> name;
        const char* title;
        int depth;
        bool back, refresh, clean;
        std::optional<std::string> saveTemp, saveGlobalTemp;
    };
    const Case cases[] = {
        {"home", "Drossmoor", 1, true, true, true, {}, {}},
        {"settings", "User Settings", 4, true, false, true, {}, "notification_options"},
        {"arena", "The Arena", 3, false, true, true, "opponents", {}},
        {"webview", "", 3, true, false, false, {}, {}},
        {"guild_user_solicitations", "Guild Requests", 9, true, false, false, {}, {}},
        {"splash", "", 4, false, false, false, {}, {}},
        {"", "", 4, false, false, false, {}, {}},
        {std::nullopt, "", 4, false, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        auto row = GameUtils::GetPageData(c.name);
        SCOPED_TRACE(c.name.value_or("(absent)"));
        EXPECT_EQ(row.title_text, c.title);
        EXPECT_EQ(row.depth_rank, c.depth);
        EXPECT_EQ(row.allow_backtrack, c.back);
        EXPECT_EQ(row.allow_refresh, c.refresh);
        EXPECT_EQ(row.clean_temp, c.clean);
        EXPECT_EQ(row.save_temp, c.saveTemp);
        EXPECT_EQ(row.save_global_temp, c.saveGlobalTemp);
    }
}

TEST(PageTable, EachLookupIsAFreshRow) {
    GameUtils::GetPageData("home").title_text = "changed";
    EXPECT_EQ(GameUtils::GetPageData("home").title_text, "Drossmoor");
}

TEST(PageTable, SlideLeftOnlyTowardsHome) {
    struct Case {
        std::optional<std::string> previous;
        const char* current;
        bool left;
    };
    const Case cases[] = {
        {"splash", "home", true},    {std::nullopt, "home", true}, {"arena", "store", false},
        {"mainpage", "store", true}, {"home", "arena", false},     {"store", "new_user", false},
    };
    for (const Case& c : cases) {
        globalRegistry.previous_page_name = c.previous;
        globalRegistry.current_page_name = c.current;
        EXPECT_EQ(GameUtils::CheckSlideLeft(), c.left)
            << c.previous.value_or("(absent)") << " -> " << c.current;
    }
}

class TempData : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGameGlobals();
        user::info = {{"opponents", {1}}, {"buyables", {2}}, {"trophies", {3}}, {"level", 4}};
        globalRegistry.tempData = {"opponents", "buyables", "opponents", "trophies"};
        globalRegistry.globalTempData = {{"notification_options", {{"mail", 1}}}, {"other", 1}};
    }
    void arriveOn(const std::string& page) {
        globalRegistry.current_page_name = page;
        GameUtils::CleanTempVariables();
    }
    Harness h;
};

TEST_F(TempData, CleaningPagesDropAllButTheirOwnList) {
    struct Case {
        const char* page;
        std::vector<std::string> tempData;
        std::vector<std::string> members;
        std::vector<std::string> globals;
    };
    const Case cases[] = {
        {"home", {}, {"level"}, {}},
        {"arena", {"opponents", "opponents"}, {"level", "opponents"}, {}},
        {"trophies", {"trophies"}, {"level", "trophies"}, {}},
        {"settings", {}, {"level"}, {"notification_options"}},
        {"favorites",
         {"opponents", "buyables", "opponents", "trophies"},
         {"buyables", "level", "opponents", "trophies"},
         {"notification_options", "other"}},
    };
    for (const Case& c : cases) {
        SetUp();
        arriveOn(c.page);
        SCOPED_TRACE(c.page);
        EXPECT_EQ(globalRegistry.tempData, c.tempData);
        std::vector<std::string> members, globals;
        for (const auto& [key, value] : user::info.items()) {
            members.push_back(key);
        }
        for (const auto& [key, value] : globalRegistry.globalTempData.items()) {
            globals.push_back(key);
        }
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(globals, c.globals);
    }
}

TEST_F(TempData, DestroyedDisplayItemsGoOnEveryPage) {
    auto energy = display::newText(nullptr, "5/10", 0, 0, display::kSystemFont, 12);
    auto gold = display::newText(nullptr, "0", 0, 0, display::kSystemFont, 12);
    globalRegistry.display_items["energy"] = energy;
    globalRegistry.display_items["requested_gold"] = gold;
    gold->removeSelf();
    arriveOn("favorites");
    EXPECT_EQ(globalRegistry.display_items.size(), 1u);
    EXPECT_TRUE(globalRegistry.display_items.contains("energy"));
}

TEST_F(TempData, CleaningWithoutAPlayerRecordOnlyPrunesTheList) {
    user::info = nullptr;
    arriveOn("home");
    EXPECT_TRUE(globalRegistry.tempData.empty());
    EXPECT_TRUE(user::info.is_null());
}

TEST(KillModal, ClosesTheModalOrOnlyClearsTheMode) {
    Harness h;
    resetGameGlobals();
    auto modal = display::newGroup();
    display::newRect(modal.get(), 0, 0, 10, 10);
    globalRegistry.modal = modal;
    globalRegistry.modal_mode = true;
    GameUtils::KillModal();
    EXPECT_FALSE(modal->alive());
    EXPECT_FALSE(globalRegistry.modal.alive());
    EXPECT_FALSE(globalRegistry.modal_mode);
    globalRegistry.modal_mode = true;
    GameUtils::KillModal();
    EXPECT_FALSE(globalRegistry.modal_mode);
}

}  // namespace
