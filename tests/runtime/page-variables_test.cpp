// The page's named selections and values: which ids a selection yields, toggling one id, fresh
// lists and the trade's gold.
#include "runtime/page-variables.hpp"

#include <gtest/gtest.h>

#include "runtime/registry.hpp"

namespace {

using nlohmann::json;

// The values live in the global registry, so both ends of a test put a fresh PageRecord there;
// otherwise what one test leaves would be read by the next.
class PageVariables : public ::testing::Test {
  protected:
    PageVariables() { globalRegistry.registeredPageVariables = PageRecord{}; }
    ~PageVariables() override { globalRegistry.registeredPageVariables = PageRecord{}; }
    // A reference into the live record, not a copy: what a test writes here is what the GamePages
    // calls read, and their changes show up here.
    json& values() { return globalRegistry.registeredPageVariables.values; }
};

TEST_F(PageVariables, SelectedIdsKeepOrderAndTheFirstOfEachIdAcrossLists) {
    struct Case {
        const char* what;
        json equipped;  // null: the page keeps no such list
        json stash;
        std::vector<json> ids;
    };
    const Case cases[] = {
        {"order kept", {3, 1, 2}, nullptr, {3, 1, 2}},
        {"repeats in one list, number and text alike", {4, "4", 4.0, 5}, nullptr, {4, 5}},
        {"repeats across lists", {1, 2}, {"2", 3, 1}, {1, 2, 3}},
        {"gaps skipped", {nullptr, 7, nullptr}, {nullptr}, {7}},
        {"missing list", nullptr, {9, "x9"}, {9, "x9"}},
        {"a lone number is one id", 201, nullptr, {201}},
        {"a lone text is one id", "12", {12}, {"12"}},
        {"a keyed list gives its values", {{"a", 5}, {"b", "5"}}, nullptr, {5}},
        {"empty texts and other values are no ids", {"", true, json::object(), 8}, nullptr, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        values() = json::object();
        // A null column leaves the key out altogether, which sets the missing-list row apart from
        // a list that holds a null.
        if (!c.equipped.is_null()) {
            values()["selected_equipped"] = c.equipped;
        }
        if (!c.stash.is_null()) {
            values()["selected_stash"] = c.stash;
        }
        // Lists are read in the order named and the first spelling of an id wins: {1, 2} then
        // {"2", 3, 1} gives 1, 2, 3, and the text "12" met before the number 12 stays a text.
        EXPECT_EQ(GamePages::SelectedIds({GamePages::kSelectedEquipped, GamePages::kSelectedStash}),
                  c.ids);
    }
}

TEST_F(PageVariables, ToggleAddsAnAbsentIdAndRemovesEveryEntryEqualToAPresentOne) {
    EXPECT_TRUE(GamePages::ToggleSelection(GamePages::kSelectedStash, 5));
    EXPECT_EQ(values()["selected_stash"], json::array({5}));

    values()["selected_stash"] = json::array({5, 6, "5", 5.0});
    // 5, "5" and 5.0 all equal the toggled "5", so one call takes out three entries and leaves 6;
    // false tells that the id is no longer selected.
    EXPECT_FALSE(GamePages::ToggleSelection(GamePages::kSelectedStash, "5"));
    EXPECT_EQ(values()["selected_stash"], json::array({6}));

    // SelectedIds would take a lone 6 as an id, but toggling does not count it as already
    // selected.
    values()["selected_rakkled"] = 6;
    EXPECT_TRUE(GamePages::ToggleSelection(GamePages::kSelectedRakkled, 6))
        << "a value that is no list starts a fresh list";
    EXPECT_EQ(values()["selected_rakkled"], json::array({6}));
}

TEST_F(PageVariables, NewSelectionsEmptyOnlyTheNamedLists) {
    values()["selected_equipped"] = {1, 2};
    values()["selected_opponent"] = 201;
    GamePages::NewSelections({GamePages::kSelectedEquipped, GamePages::kSelectedStash});
    EXPECT_EQ(values()["selected_equipped"], json::array());
    EXPECT_EQ(values()["selected_stash"], json::array());
    EXPECT_EQ(values()["selected_opponent"], 201);
}

TEST_F(PageVariables, TradeGoldIsThePagesVariableAndCountsZeroWhenUnset) {
    EXPECT_EQ(GamePages::TradeGold("offered"), nullptr);
    EXPECT_EQ(GamePages::OfferedGold(), 0);
    values()["offered_gold"] = "250";
    values()["requested_gold"] = 40;
    EXPECT_EQ(GamePages::OfferedGold(), 250);
    // The pointer leads into the page's record, so the write below reaches OfferedGold and
    // replaces the text "250"; a null must stop the test before that write.
    ASSERT_NE(GamePages::TradeGold("offered"), nullptr);
    *GamePages::TradeGold("offered") = 300;
    EXPECT_EQ(GamePages::OfferedGold(), 300);
    EXPECT_EQ(GamePages::RequestedGold(), 40);
}

}  // namespace
