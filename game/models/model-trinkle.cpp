/*
 * Fetches trinkle types and histories from the server, keeps them locally and then opens the page
 * that needs them; it also answers what kind a trinkle is. The fetches share one helper: a handler
 * stores the data, opens its page and returns true, or returns false to land on home with a fixed
 * error. Types go into the content database, while a history goes into the player record. Storing
 * precedes the page change so that the page finds the data and does not ask again.
 */
#include "model-trinkle.hpp"

#include "model-content.hpp"
#include "model-trinkletype.hpp"
#include "model-user/actions.hpp"
#include "model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/records/store.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

using nlohmann::json;

// Values are bound by position, so this column order and the list in StoreTrinkletypeInDB must
// change together. REPLACE drops an existing row with the same id before inserting the new one.
constexpr std::string_view kStoreRow =
    "REPLACE INTO trinkle_types (id, name, type, defense, attack, rarity, disable, quote) VALUES "
    "(?, ?, ?, ?, ?, ?, ?, ?)";

// Compared with an item's type by exact text, including case and spaces.
constexpr std::array<std::string_view, 4> kUsableTypes = {"Energy", "Stash Power Up",
                                                          "Slot Power Up", "Protection Power Up"};

// A player action whose reply data the handler takes when the reply succeeded, answering
// whether it could use it; otherwise "home" opens, then the fixed error text (not the reply's).
void fetch(const std::string& action, const json& params, const std::string& failure,
           std::function<bool(const json& data)> handle) {
    // Serves both the refused reply and a handler that returns false, which is why it takes a
    // reply it does not use. The page changes first and the error is shown after it, over home.
    auto landHome = [failure](const json&) {
        GamePages::ChangePage("home");
        GameUtils::ShowError(failure);
    };
    user::runAction(action, params,
                    {.onSuccess =
                         [handle = std::move(handle), landHome](const json& reply) {
                             if (!handle(field(reply, "data"))) {
                                 landHome(reply);
                             }
                         },
                     .onFailure = landHome});
}

// A record SQLite refuses fails the fetch like a refused reply.
bool stored(const records::TrinkleTypeRow& record) {
    // Turns the database's exception into an answer, so that a caller can either give up, as
    // FetchTrinkletype does, or carry on with the next type, as FetchTrinkletypeList does. Other
    // exceptions pass through.
    try {
        GameTrinkle::StoreTrinkletypeInDB(record);
        return true;
    } catch (const dbBase::Error& e) {
        print(std::string("Trinkle type not stored: ") + e.what());
        return false;
    }
}

}  // namespace

namespace GameTrinkle {

void StoreTrinkletypeInDB(const json& record) {
    const records::Read<records::TrinkleTypeRow> type = records::readTrinkleType(record);
    // Refused like a row SQLite cannot take: stored, it would land under an id of its own making.
    if (!type) {
        throw dbBase::Error("Trinkle type not stored: " + type.reason());
    }
    // The typed overload does the writing, so loose and typed records end in the same statement.
    StoreTrinkletypeInDB(*type);
}

void StoreTrinkletypeInDB(const records::TrinkleTypeRow& record) {
    GameTrinkletype::construct().query(kStoreRow, {
                                                      record.id,
                                                      record.name,
                                                      record.type,
                                                      numberValue(record.defense),
                                                      numberValue(record.attack),
                                                      record.rarity,
                                                      record.disable ? 1 : 0,
                                                      record.quote,
                                                  });
}

bool FetchTrinkletype(const json& typeId, PageParams params) {
    fetch("api/get_trinkletype", {{"trinkletype_id", typeId}}, "Trinkle item not found",
          [typeId, params = std::move(params)](const json& data) mutable {
              const records::Read<records::TrinkleTypeRow> type =
                  records::readTrinkletypeReply(data);
              // The order matters: the type must be readable before it is stored, and stored
              // before it is looked up. The lookup uses the asked id, not the reply's. If 12 was
              // asked for and the reply describes 15, row 15 is stored but 12 may still be
              // missing, and the page would request it again; home opens instead.
              if (!type || !stored(*type) || !GameTrinkletype::GetById(typeId)) {
                  return false;
              }
              // Without parameters a new record is made. Given ones are changed in place, so other
              // holders of the same pointer see api_call too.
              if (!params) {
                  params = std::make_shared<json>(json::object());
              }
              (*params)["api_call"] = true;
              GamePages::ChangePage("trinkle_detail", params);
              return true;
          });
    return true;
}

bool FetchTrinkletypeList(const json& ids) {
    json params = json::object();
    // When implode gives no text, the request goes out without the id list rather than with an
    // empty one.
    if (auto list = implode(",", ids)) {
        params["trinkletype_idlist"] = *list;
    }
    fetch("api/get_trinkletype", params, "Error getting trinkles! Contact the developer",
          [ids](const json& data) {
              const auto types = records::readTrinkletypeListReply(data);
              // An unreadable list raises BadReply, which names the reason, instead of returning
              // false.
              if (!types) {
                  throw user::BadReply("FetchTrinkletypeList: " + types.reason());
              }
              for (const records::TrinkleTypeRow& type : *types) {
                  // The answer is ignored on purpose: a type the database refuses is logged, and
                  // the rest are still stored.
                  stored(type);
              }
              // The reopen names the types it asked for: those the reply left out show unknown,
              // where asking again would never end.
              GamePages::ChangePage(
                  "workbench",
                  std::make_shared<json>(json{{"api_call", true}, {"trinkletype_ids", ids}}));
              return true;
          });
    return true;
}

bool FetchTrinkleHistory(const json& trinkleId) {
    fetch("api/trinkle_history", {{"trinkle_id", trinkleId}}, "Trinkle history not found",
          [trinkleId](const json& data) {
              // Without a history the screen would only ask again.
              const records::Read<json> history = records::readTrinkleHistoryReply(data);
              if (!history) {
                  throw user::BadReply("FetchTrinkleHistory: " + history.reason());
              }
              // The history is kept inside the player record, so without one there is nowhere to
              // put it and the fetch ends at home.
              if (!user::info.is_object()) {
                  return false;
              }
              // Kept with its trinkle: a way back to another trinkle's history asks again.
              user::info["trinkle_history"] = *history;
              // Written together with the history, so that a reader can tell which trinkle it
              // belongs to.
              user::info["trinkle_history_asked"] = trinkleId;
              GamePages::ChangePage(
                  "trinkle_history",
                  std::make_shared<json>(json{{"trinkle_id", trinkleId}, {"api_call", true}}));
              return true;
          });
    return true;
}

bool isSpecial(const json& typeId) {
    // Both sides are compared as numbers, so the id 7 and the text "7" match the same offer. An id
    // that is no number is not special.
    std::optional<double> id = tonumber(typeId);
    if (!id) {
        return false;
    }
    // The offers are read from the content record on each call, so a changed record takes effect
    // at once.
    for (const records::BuyableRecord& offer : records::readContentBuyables(GameContent::info)) {
        if (static_cast<double>(offer.id) == *id) {
            return true;
        }
    }
    return false;
}

bool isSpecialType(std::optional<records::Id> typeId) {
    // The empty case is tested first, so the id is not read when there is none.
    return typeId && isSpecial(json(*typeId));
}

bool isUsable(const json& item) {
    return isUsable(records::trinkleAsShown(item));
}

bool isUsable(const records::TrinkleRecord& item) {
    return std::find(kUsableTypes.begin(), kUsableTypes.end(), item.type) != kUsableTypes.end();
}

}  // namespace GameTrinkle
