/*
 * Sends the warehouse requests and applies their replies. Moves and edits first overwrite the
 * player record from the reply and then open a page or run the caller's callback, so what follows
 * sees the new state. Fetching and searching leave that record alone and hand the reply's data to
 * a page.
 */
#include "models/model-guild/warehouse.hpp"

#include "models/model-guild/request.hpp"
#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/records/guild.hpp"

namespace GameGuild {
namespace {

using nlohmann::json;

// Shared by adding and removing, which differ in the action and the page opened afterwards. The
// page name is captured by value because the reply step can run after this call has returned.
void moveTrinkles(const std::string& action, const json& ids, const std::string& page) {
    send(
        action, {{"trinkleids", user::idParam(ids)}},
        [page](const json& reply) {
            // Must come before openPage, or the page would be built from the record as it was
            // before the move.
            user::overwriteFrom(reply);
            user::openPage(page, json::object());
        },
        showError);
}

}  // namespace

void GetWarehouse(const json& guildid) {
    send(
        "api/warehouse_get", {{"guildid", user::idParam(guildid)}},
        [guildid](const json& reply) {
            const json& data = requirePageData(reply, records::readWarehouse, "GetWarehouse");
            user::openPage("guild_warehouse",
                           {{"warehouse", data}, {"guild_id", guildid}, {"api_call", true}});
        },
        showError);
}

void WarehouseAdd(const json& ids) {
    moveTrinkles("api/warehouse_add", ids, "guild_warehouse");
}

void WarehouseRemove(const json& ids) {
    // The duffle bag ("stash") has no screen of its own in this screen set: home shows it.
    moveTrinkles("api/warehouse_remove", ids, "home");
}

bool WarehouseEdit(const WarehouseEditOptions& options) {
    // The price stays 0 unless the slot is for sale and a text was typed. For sale with "250"
    // sends the text "250"; for sale with an empty text sends 0; off sale with "250" still sends
    // 0.
    json price = 0;
    if (options.for_sale) {
        price = options.sale_price.empty() ? json(0) : json(options.sale_price);
    }
    json params = {
        {"slotid", options.slot_id}, {"for_sale", options.for_sale ? 1 : 0}, {"sale_price", price}};
    send(
        "api/warehouse_edit", params,
        [onComplete = options.onComplete](const json& reply) {
            user::overwriteFrom(reply);
            if (onComplete) {
                onComplete();
            }
        },
        intoFormError);
    return true;
}

void SearchTrinkleForSale(const std::string& name) {
    send(
        "api/find_for_sale", {{"trinklename", name}},
        [](const json& reply) {
            GameUtils::KillModal();
            user::openPage("trinkleforsale", {{"results", field(reply, "data")}});
        },
        [](const std::string& error) {
            // The name field is shown again so that the player can change the search; the lookup
            // can come back empty, hence the test before it is used.
            if (auto input = GameUtils::FormInput(DialogFormKeys::trinklename)) {
                input->setVisible(true);
            }
            GameUtils::ShowFormError(DialogFormKeys::response, error);
        });
}

}  // namespace GameGuild
