#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

// The guild model: one function per guild server action. It keeps no state: each call sends one
// request and returns at once; its reply hands the data to the page that shows it, or applies a
// change and reopens a page that fetches afresh. A failure with an error text is shown where the
// operation says; one without a text does nothing more.
namespace GameGuild {

// "api/find_for_sale": success closes the modal and opens "trinkleforsale" with {results};
// a failure shows the dialog's name field again and writes the text into the form's response.
void SearchTrinkleForSale(const std::string& name);

// "api/guild_edit_info": success closes the modal and opens the own guild's "guild_detail";
// a failure is an error box, which waits until the dialog has closed.
void GuildEditInfo(const std::string& desc);

struct WarehouseEditOptions {
    nlohmann::json slot_id;
    bool for_sale = false;
    std::function<void()> onComplete;
};
// "api/warehouse_edit": the price is the text of the form's sale_price as the dialog checked it
// (0 when empty), and 0 whenever the slot goes off sale. Success rebuilds the player record and
// runs onComplete; a failure goes into the form's error. Returns true.
bool WarehouseEdit(const WarehouseEditOptions& options);

// "api/guild_forum_topic_new" with the form's subject_content and body_content: success closes
// the modal and opens page 0 of "guild_forum"; a failure goes into the form's error. Returns true.
bool ForumTopicNew();

// "api/guild_forum_topic_post" with the form's post_content: success closes the modal and opens
// the thread's page that the reply names; a failure goes into the form's error. Returns true.
bool ForumTopicPost(const nlohmann::json& threadid, const nlohmann::json& pagesize);

}  // namespace GameGuild
