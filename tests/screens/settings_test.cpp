// The account settings page against the development server: its sections and buttons by the
// player's record, the dialogs and pages they open, the message-options matrix with its columns
// in their configured slots, and a notification change the server refuses.
#include "screens/settings.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/records/content.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// These rules are called directly on records read from literal JSON, so no page, sign-in or server
// takes part and a failure points at the rule itself.
TEST(SettingsDecisions, ButtonsStatusesAndColumnsFollowTheRecord) {
    using records::readAccountSettings;
    // A record without audio_enabled counts as audio on, so the empty object gets the same "Turn
    // Off" side as a stored 1; the stored 0 turns the label to "Turn On".
    EXPECT_EQ(GamePages::AudioButton(readAccountSettings(json::object())).label, "Turn Off");
    EXPECT_EQ(GamePages::AudioButton(readAccountSettings({{"audio_enabled", 1}})).color, "bad");
    EXPECT_EQ(GamePages::AudioButton(readAccountSettings({{"audio_enabled", 0}})).label, "Turn On");
    EXPECT_EQ(GamePages::SortLabel(
                  readAccountSettings({{"data", {{"preferred_trinkle_sort", "rarity"}}}})),
              "Rarity");
    // With no stored preference the label falls back to "Strength", which is also what the page
    // tests below look for on mira's settings.
    EXPECT_EQ(GamePages::SortLabel(readAccountSettings({{"data", json::object()}})), "Strength");

    // The expected lists follow the order in which LinkSections returns its sections. An empty
    // colour string is the expected value for a linked account, not a gap in the table.
    const struct {
        const char* record;
        json account;
        std::vector<std::string> buttons;  // Facebook, Twitter, e-mail, cell number
        std::vector<std::string> colours;
    } links[] = {
        {"nothing linked",
         json::object(),
         {"Connect", "Register", "Set", "Enter"},
         {"cool", "cool", "cool", "cool"}},
        {"everything linked",
         {{"facebook_access_token", "f"},
          {"twitter_usertoken", "t"},
          {"email", "a@b.invalid"},
          {"cell_number", "555"}},
         {"Friends", "Modify", "Modify", "Modify"},
         {"", "", "", ""}},
    };
    // Whole vectors are compared, so a section that is missing, added or moved fails the row just
    // as a wrong label does.
    for (const auto& c : links) {
        std::vector<std::string> buttons, colours;
        for (const GamePages::LinkSection& link :
             GamePages::LinkSections(readAccountSettings(c.account))) {
            buttons.push_back(link.button.label);
            colours.push_back(link.button.color);
        }
        EXPECT_EQ(buttons, c.buttons) << c.record;
        EXPECT_EQ(colours, c.colours) << c.record;
    }

    // The first list fixes the columns, the second says which channels are there; its own order
    // does not matter. Here push, email and twitter land in slots 0, 2 and 4, while sms and
    // facebook leave empty strings in 1 and 3, so later columns do not slide to the left.
    const json configured = {"push", "sms", "email", "facebook", "twitter"};
    EXPECT_EQ(GamePages::NotificationSlots(configured, {"twitter", "push", "email"}),
              (std::vector<std::string>{"push", "", "email", "", "twitter"}));

    // This record has direct_email switched on but an empty address. The table below expects
    // "unavailable" for it, so a missing link outweighs the stored option, and an empty string
    // counts as missing.
    const json bare = {{"data", {{"notification_options", {"direct_push", "direct_email"}}}},
                       {"email", ""}};
    // Here every channel has its account, so a channel absent from the options reads "off" instead
    // of "unavailable". Push has no account field in either record and depends on the options
    // alone.
    const json linked = {{"data", {{"notification_options", {"direct_email"}}}},
                         {"email", "a@b.invalid"},
                         {"cell_number", "555"},
                         {"twitter_usertoken", "t"},
                         {"facebook_access_token", "f"}};
    const struct {
        // A reference to bare or linked above, which must outlive the table.
        const json& record;
        const char* channel;
        const char* status;
    } cells[] = {
        {bare, "push", "on"},
        {bare, "email", "unavailable"},
        {bare, "sms", "unavailable"},
        {bare, "twitter", "unavailable"},
        {bare, "facebook", "unavailable"},
        {linked, "email", "on"},
        {linked, "push", "off"},
        {linked, "sms", "off"},
        {linked, "facebook", "off"},
    };
    for (const auto& cell : cells) {
        // Type and channel together name the stored option: "direct" with "email" is looked for as
        // "direct_email".
        EXPECT_EQ(
            GamePages::NotificationStatus(readAccountSettings(cell.record), "direct", cell.channel),
            cell.status)
            << cell.channel;
    }
}

// Each test begins signed in with the settings page open. The page shows the record as it was when
// opened, so a test that edits user::info or the content calls open("settings") again before it
// looks.
class Settings : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The stub comes after registerScreens, so it is the later registration for "webview";
    // visitsOf can then tell with which params the page was opened.
    Settings() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"webview"});
    }
    void SetUp() override {
        screens_test::signInAsMira(*this);
        open("settings");
    }

    // The switches on the line of the type's label, left to right.
    std::vector<std::shared_ptr<engine::display::Group>> switchesOf(const std::string& type) {
        // The row is found by position, since the switches carry no type name that could be
        // searched here. A label from 100 to 120 gives the middle y = 110: a switch spanning 95 to
        // 125 belongs to the line, one from 130 to 160 does not.
        auto label = harness().findText(type);
        EXPECT_NE(label, nullptr) << type;
        std::vector<std::shared_ptr<engine::display::Group>> found;
        // The fatal ASSERT macros cannot be used in a function that returns a value, so a missing
        // label is recorded as a failure and gives an empty list. Callers must check the size
        // before indexing.
        if (label == nullptr) {
            return found;
        }
        const double y = (label->contentBounds().yMin + label->contentBounds().yMax) / 2;
        for (const auto& object : harness().objects()) {
            auto group = std::dynamic_pointer_cast<engine::display::Group>(object);
            const auto bounds = object->contentBounds();
            // The cast yields null for objects that are not groups, so the group is tested before
            // its data is read. The "status" key tells a switch from other groups that cross the
            // same height.
            if (group && group->data().contains("status") && bounds.yMin <= y && bounds.yMax >= y) {
                found.push_back(group);
            }
        }
        // The column numbers used by the tests rest on this sort; the order of harness().objects()
        // is not taken to be left to right.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a->contentBounds().xMin < b->contentBounds().xMin;
        });
        return found;
    }
    static std::string statusOf(const std::shared_ptr<engine::display::Group>& cell) {
        return textForm(field(cell->data(), "status"));
    }
    // The column counts from 0 among the switches found on the line, so with the server's three
    // channels 0 is push, 1 is sms and 2 is email. A failed size check leaves this helper but not
    // the calling test.
    void tapSwitch(const std::string& type, std::size_t column) {
        auto line = switchesOf(type);
        ASSERT_GT(line.size(), column) << type;
        screens_test::tapInList(*this, line[column]);
        // A tap may send a request, so its reply is handled before the test looks at the record or
        // at the switches.
        awaitReplies(*this);
    }
    // This moves engine time on by 400 ms for the dialog or page to open, but unlike tapSwitch it
    // does not wait for server replies.
    void tapButton(const std::string& label) {
        screens_test::tapInList(*this, harness().findText(label));
        harness().advance(400);
    }
};

TEST_F(Settings, ShowsWhatIsLinkedButNeverTheAddressOrTheNumber) {
    for (const char* text : {"Toggle audio ", "Turn Off", "Trinkle sorting:", "Strength",
                             "not connected", "not registered", "not entered", "Message Options"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_TRUE(showing("Connect to your Facebook account to see how your friends are doing"));
    EXPECT_TRUE(showing("Enter yout cell phone number to receive text-messaged game updates"));
    EXPECT_FALSE(showing("Connect to your email account for live game updates")) << "e-mail set";
    // The e-mail section says "set" exactly once, and the next check makes sure that the address
    // itself is nowhere on the page.
    EXPECT_EQ(countTexts("set"), 1);
    EXPECT_FALSE(showing("mira@drossmoor.invalid"));
    // The number goes into the record first and the page is opened anew, so the last checks see
    // the section of a linked phone: the word "entered" without the digits.
    user::info["cell_number"] = "5550199";
    open("settings");
    EXPECT_TRUE(showing("entered"));
    EXPECT_FALSE(showing("5550199"));
    // Opening the page also leaves the player's options in globalTempData. A refused change has to
    // restore this list as well as the player's own, as a later test checks.
    EXPECT_EQ(field(globalRegistry.globalTempData, "notification_options"), json({"direct_push"}));
}

TEST_F(Settings, EveryStatusIsAsLargeAsItsLabel) {
    // With the Twitter token added, the page mixes linked sections (Twitter, e-mail) and unlinked
    // ones (Facebook, cell number), so both kinds of status text are measured in one visit.
    user::info["twitter_usertoken"] = "t";
    open("settings");
    const auto label = harness().findText("Facebook Status: ");
    ASSERT_NE(label, nullptr);
    for (const char* status : {"not connected", "registered", "set", "not entered"}) {
        const auto text = harness().findText(status);
        ASSERT_NE(text, nullptr) << status;
        EXPECT_EQ(text->size(), label->size()) << status;
    }
}

TEST_F(Settings, TheButtonsOpenTheirDialogsPagesAndSettings) {
    tapButton("Turn Off");
    EXPECT_EQ(num(field(user::info, "audio_enabled")), 0);
    EXPECT_TRUE(showing("Turn On"));

    // Mira has an e-mail but no other link, so "Modify" occurs on a single button and finding it
    // by its label is unambiguous.
    const struct {
        const char* button;
        const char* dialog;
    } dialogs[] = {{"Strength", "Trinkle Sorting"},
                   {"Modify", "Change Email Username"},
                   {"Enter", "Enter Cell Number"}};
    for (const auto& row : dialogs) {
        // Every round starts from a fresh page and ends with KillModal, so one row's dialog cannot
        // satisfy or cover the checks of the next.
        open("settings");
        tapButton(row.button);
        // The registry holds the dialog weakly: lock() gives null once the dialog is gone.
        EXPECT_TRUE(globalRegistry.modal.lock() != nullptr) << row.button;
        EXPECT_TRUE(showing(row.dialog)) << row.button;
        GameUtils::KillModal();
    }

    // The address opened is this base with "twitter" appended, so the base has to end in a slash.
    gen_config["main_site_url"] = "https://drossmoor.invalid/";
    open("settings");
    tapButton("Register");
    ASSERT_EQ(globalRegistry.current_page_name, "webview");
    EXPECT_EQ(visitsOf("webview").back()["url"], "https://drossmoor.invalid/twitter");
}

TEST_F(Settings, TheMatrixKeepsItsSlotsAndItsSwitchesSendTheWholeList) {
    auto direct = switchesOf("direct");
    ASSERT_EQ(direct.size(), 3u) << "push, sms and email: the server's channels";
    EXPECT_EQ(statusOf(direct[0]), "on");
    EXPECT_EQ(statusOf(direct[1]), "unavailable") << "no cell number";
    EXPECT_EQ(statusOf(direct[2]), "off");
    EXPECT_NE(image("images/icons/email.png"), nullptr);
    EXPECT_EQ(image("images/icons/twitter.png"), nullptr);

    // Column 1 is sms, which is unavailable without a cell number. The count of 0 shows that the
    // tap was dropped before any request.
    tapSwitch("direct", 1);
    EXPECT_EQ(received("api/set_notifications"), 0) << "a grey switch does nothing";

    // One change sends the complete list joined by commas, not just the option that changed:
    // direct_push was on already and attack_email is added behind it.
    tapSwitch("attack", 2);
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/set_notifications")["options"],
              "direct_push,attack_email");
    EXPECT_EQ(field(user::data(), "notification_options"), json({"direct_push", "attack_email"}));

    // These taps switch off the two options that are left. The empty list is sent by leaving
    // "options" out of the request, while the player's record keeps an empty array, not a missing
    // field.
    tapSwitch("direct", 0);
    tapSwitch("attack", 2);
    auto last = screens_test::lastParamsOf(*this, "api/set_notifications");
    EXPECT_FALSE(last.contains("options")) << last;
    EXPECT_EQ(field(user::data(), "notification_options"), json::array());
}

TEST_F(Settings, TurningAudioOverKeepsTheSettingsListWhereItWas) {
    struct Case {
        const char* name;
        const char* scrolledPage;
        bool keepsOffset;  // the rebuilt list rests where settings' own list was
    };
    // Both pages leave their offset in last_table_position. The first row shows that an offset
    // left by another page is not taken over; the second that the settings page's own offset
    // outlives the rebuild.
    const Case cases[] = {
        {"the More page scrolled before", "mainpage", false},
        {"settings scrolled", "settings", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.scrolledPage);
        screens_test::dragList(*this, 400, 150);
        ASSERT_TRUE(globalRegistry.last_table_position.has_value());
        // The settings page is not opened again in the second case, because a new visit between
        // the drag and the tap would no longer test the scrolled list.
        if (std::string(c.scrolledPage) != "settings") {
            open("settings");
        }
        const double before = listView()->y();
        // Audio stays changed between the cases: the first turns it off, so the second finds "Turn
        // On".
        tapButton(showing("Turn Off") ? "Turn Off" : "Turn On");
        ASSERT_EQ(globalRegistry.current_page_name, "settings");
        EXPECT_EQ(listView()->y(), c.keepsOffset ? before : listView()->top);
    }
}

TEST_F(Settings, ARefusedChangeShowsTheErrorAndPutsTheSwitchBack) {
    // The fault holds for one request, and %20 in its text arrives as the space in "Not now".
    control("/_control/fault?action=api/set_notifications&kind=error&count=1&error=Not%20now");
    tapSwitch("attack", 0);
    EXPECT_TRUE(showing("Not now"));
    EXPECT_EQ(globalRegistry.current_page_name, "settings");
    // The switches are looked up afresh, as those found before the tap may belong to a page that
    // has since been rebuilt.
    EXPECT_EQ(statusOf(switchesOf("attack")[0]), "off");
    EXPECT_EQ(field(user::data(), "notification_options"), json({"direct_push"}));
    EXPECT_EQ(field(globalRegistry.globalTempData, "notification_options"), json({"direct_push"}));
}

// The development content describes every type it lists; a tap on a label shows the words, and a
// second tap takes them away.
TEST_F(Settings, EveryTypeOfTheContentTogglesItsDescription) {
    const records::ContentFace content = records::readContentFace(GameContent::info);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(content.message_types.empty());
    for (const std::string& type : content.message_types) {
        SCOPED_TRACE(type);
        const auto description = content.message_type_descriptions.find(type);
        ASSERT_NE(description, content.message_type_descriptions.end());
        screens_test::tapInList(*this, harness().findText(type));
        EXPECT_TRUE(showing(description->second));
        screens_test::tapInList(*this, harness().findText(type));
        EXPECT_FALSE(showing(description->second));
    }
}

TEST_F(Settings, AnUndescribedTypeTakesNoTap) {
    GameContent::info["message_type_descriptions"].erase("broadcast");
    open("settings");
    // The described type goes first to show that taps on labels do work on this page; otherwise
    // the missing text after the "broadcast" tap would prove nothing.
    screens_test::tapInList(*this, harness().findText("direct"));
    EXPECT_TRUE(showing("Messages from other players"));
    screens_test::tapInList(*this, harness().findText("direct"));
    EXPECT_FALSE(showing("Messages from other players"));
    screens_test::tapInList(*this, harness().findText("broadcast"));
    // Neither a neighbour's description nor the erased one may appear for the type that has none.
    EXPECT_FALSE(showing("Messages from other players"));
    EXPECT_FALSE(showing("News for everyone on the moor"));
}

}  // namespace
