#pragma once

#include <nlohmann/json.hpp>

#include "runtime/records/catalogue.hpp"
#include "runtime/records/trinkle.hpp"
#include "runtime/registry.hpp"

// Trinkles: the server fetches for trinkle types the content database lacks and for a trinkle's
// ownership history, and the tests on a trinkle's kind.
namespace GameTrinkle {

// Writes a type row (id, name, type, defense, attack, rarity, disable, quote) into
// trinkle_types, replacing the stored row of that id; a missing name or quote is stored as the
// empty text.
void StoreTrinkletypeInDB(const records::TrinkleTypeRow& record);
// The same for a type record as it came; one its reader finds incomplete raises dbBase::Error.
void StoreTrinkletypeInDB(const nlohmann::json& record);

// Each sends its request and answers true at once; the reply opens the next page. The type (or
// every listed type) must be readable from the database afterwards, so that the screen opened
// with it does not ask again; otherwise, as on a failed reply or one without the record the
// screen reads (BadReply), "home" opens with the error.
// FetchTrinkletype: "api/get_trinkletype" for one type; sets `api_call` in the params and reopens
// "trinkle_detail" with them.
bool FetchTrinkletype(const nlohmann::json& typeId, PageParams params);
// FetchTrinkletypeList: "api/get_trinkletype" for the listed types; stores what comes and
// reopens "workbench" with `api_call` and the asked ids as `trinkletype_ids`, even when the reply
// left some out.
bool FetchTrinkletypeList(const nlohmann::json& ids);
// FetchTrinkleHistory: "api/trinkle_history"; keeps the reply's history as `trinkle_history` of
// the player record, its trinkle id as `trinkle_history_asked`, and opens "trinkle_history" with
// `trinkle_id` and `api_call`.
bool FetchTrinkleHistory(const nlohmann::json& trinkleId);

// True when the content record's buyables hold an item of that type id, compared as numbers.
bool isSpecial(const nlohmann::json& typeId);
// The same for a typed type id; none is no store item.
bool isSpecialType(std::optional<records::Id> typeId);

// True for the trinkles that are used up rather than fought with.
bool isUsable(const nlohmann::json& item);
bool isUsable(const records::TrinkleRecord& item);

}  // namespace GameTrinkle
