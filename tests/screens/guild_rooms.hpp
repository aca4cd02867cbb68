#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/dialogs.hpp"
#include "tests/screens/two_players.hpp"

namespace screens_test {

// The guild's rooms on the development server: mira (player 1) out of any guild until she joins
// tomas's Fogwardens (guild 1, which he masters).
class GuildRooms : public TwoPlayers {
  protected:
    GuildRooms() { stubPages({"guild_registry", "trinkle_detail", "home", "mainpage"}); }

    void miraJoinsFogwardens() {
        asMira("api/guild_apply", {{"guildid", "1"}});
        nlohmann::json lists = server().payload("api/guild_solicitations", {{"guildid", "1"}}, "2",
                                                "drossmoor-dev-device-2");
        ASSERT_EQ(lists["data"]["applys"].size(), 1u);
        asTomas("api/guild_apply_accept", {{"applyid", idText(lists["data"]["applys"][0]["id"])}});
        refresh();
    }
    void signInAsTomas() {
        device_id = "drossmoor-dev-device-2";
        user::info = {{"id", 2}};
        refresh();
        ASSERT_EQ(field(user::data(), "user_name"), "tomas");
    }
    // Types into the open dialog's field.
    void type(const std::string& key, const std::string& text) {
        auto input = GameUtils::FormInput(key);
        ASSERT_NE(input, nullptr) << key;
        input->setText(text);
    }
    // A tap on the last drawn text of the words: a dialog's button over the page's own.
    void tapTopmost(const std::string& text) {
        std::shared_ptr<engine::display::Text> top;
        for (const auto& shown : harness().texts()) {
            top = shown->text() == text ? shown : top;
        }
        ASSERT_NE(top, nullptr) << text;
        harness().tap(top);
        awaitReplies(*this);
    }
};

}  // namespace screens_test
