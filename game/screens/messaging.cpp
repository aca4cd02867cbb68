/*
 * Builds the list of message categories and draws it as a scrolling menu. MessageCategories does
 * no drawing: it settles which rows exist, and their order, from two facts about the player and
 * the menu variant. messaging reads those facts from the player record and draws each row with an
 * unread count taken from the same snapshot of the player's face. Headings and rows are placed by
 * one running y, so the order of the calls is the order on the screen.
 */
#include "screens/messaging.hpp"

#include "kit/conventions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/settings.hpp"
#include "screens/manage_messages.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

void addHeading(display::Group& content, double& y, const char* text) {
    content.insert(leftText(text, 15, y + 12, 18, true, cl_infotext));
    y += 30;
}

}  // namespace

std::vector<MessageCategory> MessageCategories(bool fullMode, bool guildLeader, MessageMenu menu) {
    const bool earlier = menu == MessageMenu::Earlier;
    std::vector<MessageCategory> rows = {
        {"Trades",
         {"tradepropose", "tradecancel", "tradeaccept", "tradereject"},
         "trade_messaging",
         json::object()},
        {"Battles", {"attack"}, "manage_messages", MessageListParams("attack", "Battles")},
        {"Player Messages",
         {"direct"},
         "manage_messages",
         MessageListParams("direct", "Player Messages")},
        {"The Resistance",
         {"storyline"},
         "manage_messages",
         MessageListParams("storyline", "The Resistance")},
        {"News",
         {"broadcast"},
         "manage_messages",
         MessageListParams("broadcast", earlier ? "News" : "The News")},
    };
    // Only the live menu outside full mode ends with these five rows, even for a guild leader:
    // fullMode false and guildLeader true give no "Guild Admissions" row. The earlier menu goes on
    // whatever the mode is.
    if (!fullMode && !earlier) {
        return rows;
    }
    MessageCategory guild{"Guild Messaging",
                          {"guildinvite", "guildrejected", "guildkicked", "guildgoal"},
                          "guild_user_solicitations",
                          json::object(),
                          true};
    // A leader gets a row of their own below that counts these two types. Adding them here as well
    // would show one application in two unread counts.
    if (!guildLeader) {
        guild.types.insert(guild.types.end(), {"guildaccepted", "guildapplied"});
    }
    rows.push_back(std::move(guild));
    if (guildLeader) {
        rows.push_back({"Guild Admissions",
                        {"guildapplied", "guildaccepted"},
                        "guild_solicitations",
                        json::object(),
                        true});
    }
    return rows;
}

bool IsGuildLeader(const records::PlayerAccount& account) {
    return account.is_guild_master || account.is_guild_officer;
}

PageGroup messaging(const PageParams&) {
    auto page = display::newGroup();
    auto content = display::newGroup();
    double y = 10;
    addHeading(*content, y, "Messages");
    bool guildHeading = false;
    const records::PlayerFace face = user::face();
    for (const MessageCategory& category :
         MessageCategories(user::isFullMode(), IsGuildLeader(face.account))) {
        // The heading goes in once, ahead of the first guild row. This relies on MessageCategories
        // putting the guild rows last: a plain row after them would stand under "Guilds" too.
        if (category.guild && !guildHeading) {
            guildHeading = true;
            y += 6;
            addHeading(*content, y, "Guilds");
        }
        AddSmallMenuRow(
            *content, y,
            CountedLabel(category.label, records::countUnread(face.unread, category.types)),
            category.page, category.params);
    }
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
