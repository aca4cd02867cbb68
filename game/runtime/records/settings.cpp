/*
 * Builds the account and stored-user records from loose JSON and adds up unread messages. The
 * account reader takes what it finds and has no failing result, while the row reader refuses a
 * missing row or a bad id, so its result must be checked before use. Both leave odd values to the
 * member reads, which turn them into defaults.
 */
#include "runtime/records/settings.hpp"

#include <algorithm>

#include "runtime/loose-record.hpp"

namespace records {

namespace {

// A switch of the row: on unless stored as a number other than 1.
bool switchOn(const nlohmann::json& row, std::string_view key) {
    // A text counts as its number, so 0 and "0" are off, while "abc" is no number and leaves the
    // switch on.
    std::optional<double> stored = member::optionalNumber(row, key);
    return !stored || *stored == 1;
}

}  // namespace

AccountSettings readAccountSettings(const nlohmann::json& info) {
    AccountSettings settings;
    settings.audio_enabled = member::optionalNumber(info, "audio_enabled");
    PlayerStats stats = readPlayerStats(member::object(info, "data"));
    settings.preferred_trinkle_sort = stats.preferred_trinkle_sort;
    settings.notification_options = stats.notification_options;
    settings.facebook_access_token = member::text(info, "facebook_access_token");
    settings.twitter_usertoken = member::text(info, "twitter_usertoken");
    settings.email = member::text(info, "email");
    settings.cell_number = member::text(info, "cell_number");
    settings.sms_username = member::text(info, "sms_username");
    settings.email_username = member::text(info, "email_username");
    settings.message = member::text(info, "message");
    return settings;
}

int countUnread(const std::vector<UnreadCount>& unread, const std::vector<std::string>& types) {
    constexpr std::int64_t kMost = 1'000'000'000;
    std::int64_t total = 0;
    for (const UnreadCount& entry : unread) {
        // With types {"a", "a"}, an entry of type "a" and num 3 adds 6; an entry of a type not
        // asked for adds 0.
        total += entry.num * std::count(types.begin(), types.end(), entry.type);
        // Capped after each entry, so a long list cannot pile up past a billion before the cast to
        // int.
        total = std::min(total, kMost);
    }
    return static_cast<int>(total);
}

Read<LocalUserRow> readLocalUserRow(const nlohmann::json& row) {
    if (!row.is_object() || row.empty()) {
        return Read<LocalUserRow>::incomplete("no stored user");
    }
    LocalUserRow read;
    read.id = member::id(row, "id");
    // An absent or null id passes and stays none; 0 or "abc" is present but no id, so the whole
    // row is refused.
    if (member::has(row, "id") && !read.id) {
        return Read<LocalUserRow>::incomplete(
            "the stored user's id is not a positive whole number");
    }
    read.email = member::text(row, "email");
    read.user_name = member::text(row, "user_name");
    read.audio_enabled = switchOn(row, "audio_enabled");
    read.facebook_access_token = member::text(row, "facebook_access_token");
    read.facebook_access_token_ts = member::optionalNumber(row, "facebook_access_token_ts");
    read.chat_bar_enabled = switchOn(row, "chat_bar_enabled");
    read.chat_splitscreen_enabled = switchOn(row, "chat_splitscreen_enabled");
    read.tutorials_complete = member::text(row, "tutorials_complete");
    return read;
}

}  // namespace records
