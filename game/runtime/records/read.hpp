#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// What every reader of a server record shares: the result that holds the record or says why it
// is incomplete, and the member reads, lenient where a value may arrive as a number or its text
// and strict where a wrong value would do harm.
namespace records {

// A server id: a positive whole number, whether it arrived as a number or as text.
using Id = std::int64_t;

// Gold and other amounts beyond 2^53 are no whole number a double carries exactly; counts beyond a
// billion are no count a screen can show.
inline constexpr std::int64_t kLargestAmount = 9'007'199'254'740'992;
inline constexpr std::int64_t kLargestCount = 1'000'000'000;

// The id as the text the player record keys its maps by ("5").
std::string idKey(Id id);

// An id on its own, as a page param or a caller hands it on: a positive whole number or its text,
// else none.
std::optional<Id> readId(const nlohmann::json& value);

// A reader's result: the record, or the reason it is incomplete.
template <class T>
class Read {
  public:
    Read(T value) : value_(std::move(value)) {}
    static Read incomplete(std::string reason) {
        Read read;
        read.reason_ = std::move(reason);
        return read;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    // Why the record is incomplete; empty when it is not.
    const std::string& reason() const { return reason_; }
    // The record, or a default one for a builder that shows what it can.
    T valueOr(T fallback = T{}) const { return value_ ? *value_ : std::move(fallback); }

  private:
    Read() = default;
    std::optional<T> value_;
    std::string reason_;
};

// Member reads. Each takes the record (anything: a missing or odd record reads as empty) and the
// server's member name; only the readers call them.
namespace member {

// True when the record has the member and it is not null.
bool has(const nlohmann::json& record, std::string_view key);
// A text member; a number within 2^53 either side as its text ("5"); "" for anything else.
std::string text(const nlohmann::json& record, std::string_view key);
// As text, but nothing when the member is absent or null.
std::optional<std::string> optionalText(const nlohmann::json& record, std::string_view key);
// A number, or the text of one; fallback for anything else.
double number(const nlohmann::json& record, std::string_view key, double fallback = 0);
std::optional<double> optionalNumber(const nlohmann::json& record, std::string_view key);
// The number's whole part held within [low, high]; fallback when it is not a number.
std::int64_t whole(const nlohmann::json& record, std::string_view key, std::int64_t low,
                   std::int64_t high, std::int64_t fallback);
std::optional<std::int64_t> optionalWhole(const nlohmann::json& record, std::string_view key,
                                          std::int64_t low, std::int64_t high);
// An amount (gold, energy, experience) held within kLargestAmount either side; 0 when no number.
std::int64_t amount(const nlohmann::json& record, std::string_view key);
// A count held within [0, kLargestCount]; 0 when no number.
std::int64_t count(const nlohmann::json& record, std::string_view key);
// True for true, a non-zero number or a text of one ("1"); false for anything else.
bool flag(const nlohmann::json& record, std::string_view key);
// A positive whole number (or its decimal text) no greater than 2^53; nothing for anything
// else: 0, -1, 0.5, 1e308, a list or a record.
std::optional<Id> id(const nlohmann::json& record, std::string_view key);
// The same for a value on its own (a list entry, a map key).
std::optional<Id> idValue(const nlohmann::json& value);
// Ids from a list of ids or a text of ids joined by ","; entries that are no id are left out.
std::vector<Id> idList(const nlohmann::json& record, std::string_view key);
// Texts from a list or a text joined by ","; numbers as their text, other entries left out.
std::vector<std::string> textList(const nlohmann::json& record, std::string_view key);
// The member when it is a record, else the empty record.
const nlohmann::json& object(const nlohmann::json& record, std::string_view key);

}  // namespace member

// The most entries of one list or map of a reply that are read. The records are read again at
// many calls, and a reply of 50,000 bag entries held the game for seconds.
inline constexpr std::size_t kLongestList = 2000;

// One console line counting the entries of `what` left out past kLongestList.
void sayLeftOut(std::string_view what, std::size_t leftOut);

// Calls visit with an iterator to each of the first kLongestList entries of a list or map; the
// rest are left out and counted on the console.
template <class Visit>
void forEachEntry(const nlohmann::json& entries, std::string_view what, Visit visit) {
    std::size_t seen = 0;
    for (auto it = entries.begin(); it != entries.end(); ++it, ++seen) {
        if (seen == kLongestList) {
            sayLeftOut(what, entries.size() - kLongestList);
            return;
        }
        visit(it);
    }
}

// A list of records read entry by entry (the first kLongestList); entries the reader finds
// incomplete are left out. A value that is neither a list nor absent is incomplete ("<what> is
// not a list"); absent or null gives the empty list.
template <class T, class Reader>
Read<std::vector<T>> readList(const nlohmann::json& list, Reader reader, std::string_view what) {
    std::vector<T> records;
    if (list.is_null()) {
        return records;
    }
    if (!list.is_array()) {
        return Read<std::vector<T>>::incomplete(std::string(what) + " is not a list");
    }
    forEachEntry(list, what, [&](auto entry) {
        if (Read<T> read = reader(*entry)) {
            records.push_back(*read);
        }
    });
    return records;
}

// A map keyed by id text, as the server sends the trinkle maps; the server sends an empty map as
// an empty list, so a list is read entry by entry too. Anything else but absent is incomplete.
template <class T, class Reader>
Read<std::vector<T>> readMap(const nlohmann::json& map, Reader reader, std::string_view what) {
    if (!map.is_object()) {
        return readList<T>(map, reader, what);
    }
    std::vector<T> records;
    forEachEntry(map, what, [&](auto entry) {
        if (Read<T> read = reader(*entry)) {
            records.push_back(*read);
        }
    });
    return records;
}

}  // namespace records
