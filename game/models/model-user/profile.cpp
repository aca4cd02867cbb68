/*
 * Sends the player's profile changes to the server and folds the replies into the player record.
 * Each request goes through runAction; a success handler that changes the record calls
 * overwriteFrom first, and only then opens a page, shows a notice or runs the caller's callback.
 * Notification choices work differently: they are flipped at once in a working list held in
 * globalRegistry.globalTempData, the whole list is sent each time, and a send counter drops
 * replies that a later send has overtaken.
 */
#include "models/model-user/profile.hpp"

#include "engine/base64.hpp"
#include "engine/display.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using user::openPage;
using user::overwriteFrom;

using nlohmann::json;

// Compared with std::string::size(), so it counts bytes: in UTF-8 a two-letter password with one
// accented letter already reaches 3.
constexpr std::size_t kShortestPassword = 3;
constexpr const char* kNoFacebookToken = "Facebook did not confirm the link; try again later";

// Failure handler for the dialogs served by sendField. A reply whose `error` is not text leaves
// the form as it was.
void showInForm(const json& reply) {
    const json& error = field(reply, "error");
    if (error.is_string()) {
        GameUtils::ShowFormError(DialogFormKeys::error, error.get<std::string>());
    }
}

// The profile dialogs: the field's text goes out under the server's name; a refusal stays in the
// dialog.
void sendField(const std::string& action, const std::string& param, const std::string& text,
               user::ActionOptions options) {
    user::runAction(action, {{param, text}},
                    {.onSuccess =
                         [options = std::move(options)](const json& reply) {
                             // The record is updated before onComplete runs, so the callback
                             // already reads the new values.
                             overwriteFrom(reply);
                             if (options.onComplete) {
                                 options.onComplete();
                             }
                         },
                     .onFailure = showInForm});
}

// A member's text; an absent one reads as the empty text.
std::string textOf(const json& value) {
    return value.is_null() ? std::string() : textForm(value);
}

// The flag must be both set and non-zero: a stored 0 counts as no token.
bool hasFacebookToken() {
    const json& flag = field(user::info, "has_fb_token");
    return isSet(flag) && num(flag, 1) != 0;
}

// Entries have the form type_method, so "gift_push" matches type "gift" with method "push". Parts
// after the second are ignored, and a type or method that itself contains "_" can never match.
bool samePair(const json& entry, const std::string& type, const std::string& method) {
    std::vector<std::string> parts = explode('_', textForm(entry));
    return parts.size() >= 2 && parts[0] == type && parts[1] == method;
}

// Returns a reference into the shared registry, so assigning through it changes the list that
// later flips start from. A value that is not a list is replaced by an empty one, not by the
// record's list.
json& workingList() {
    json& list = globalRegistry.globalTempData["notification_options"];
    if (!list.is_array()) {
        list = json::array();
    }
    return list;
}

// The list the player's record holds, as the server last sent it.
json committedList() {
    return json(user::face().stats.notification_options);
}

// Numbers the notification sends; the current value is the number of the latest one.
struct ProfileState {
    std::uint64_t notificationSends = 0;
};
ProfileState& state() {
    static ProfileState profileState;
    return profileState;
}

// Each send carries the whole list, so only the reply to the latest one holds the list in force:
// an older reply arriving after it would put back a list the player has since changed.
std::function<void(const json&)> onlyIfLatest(std::uint64_t sent,
                                              std::function<void(const json&)> handle) {
    return [sent, handle = std::move(handle)](const json& reply) {
        if (sent == state().notificationSends) {
            handle(reply);
        }
    };
}

}  // namespace

namespace user {

// Shows the text in the form's error label and centres that label on the screen. The text is set
// even when no form or label is found; only the centring is then skipped.
void showCentredFormError(const std::string& text) {
    GameUtils::SetFormText(DialogFormKeys::error, text);
    if (!globalRegistry.form) {
        return;
    }
    auto found = globalRegistry.form->labels.find("error");
    auto label = found == globalRegistry.form->labels.end() ? nullptr : found->second.lock();
    if (!label || !label->parent()) {
        return;
    }
    // With the anchor at 0.5, x means the label's middle, which the conversion below relies on.
    label->setAnchor(0.5, label->anchorY());
    // The label's x is relative to its parent, so the screen's middle has to be converted into the
    // parent's coordinates. With a content width of 320 and an unscaled parent starting at 40, the
    // middle 160 becomes a local x of 120. The label's own screen y goes into the conversion, but
    // only the resulting x is used, so its height stays unchanged.
    auto onScreen = label->parent()->localToContent(label->x(), label->y());
    auto local =
        label->parent()->contentToLocal(engine::display::stage().contentWidth() / 2, onScreen[1]);
    label->setX(local[0]);
}

void setCellNumber(const std::string& number, ActionOptions options) {
    sendField("api/set_cell_number", "cell_number", number, std::move(options));
}

void setEmail(const std::string& address, ActionOptions options) {
    sendField("api/set_email", "email", address, std::move(options));
}

// Sends only the two listed keys; others in options are dropped, and a null one is left out of the
// request.
void setOptions(const json& options) {
    json params = json::object();
    for (const char* key : {"preferred_trinkle_sort", "chat_color"}) {
        if (const json& value = field(options, key); !value.is_null()) {
            params[key] = value;
        }
    }
    runAction("api/set_options", params, {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("settings");
              }});
}

void setPassword(const std::string& password, const std::string& confirmation) {
    if (password != confirmation) {
        showCentredFormError("The passwords dont match.");
        return;
    }
    if (password.size() < kShortestPassword) {
        showCentredFormError("That password is too short");
        return;
    }
    // The dialog closes only after both checks pass, because their messages are shown inside it.
    GameUtils::KillModal();
    runAction("api/set_password", {{"password", engine::base64::encodeUrlSafe(password)}},
              {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("mainpage");
                  GameUtils::ShowNotice("Password Changed");
              }});
}

void getFacebookFriends() {
    if (!hasFacebookToken()) {
        GameUtils::ShowNotice(kNoFacebookToken);
        return;
    }
    // Keeps only the friends whose entry has a non-null `user`. A reply without a friend list
    // still opens the page, with no entries.
    runAction("api/get_facebook_friends", json::object(), {.onSuccess = [](const json& reply) {
                  json players = json::array();
                  const json& friends = field(field(reply, "data"), "fb_friends");
                  if (friends.is_array()) {
                      for (const json& entry : friends) {
                          if (!field(entry, "user").is_null()) {
                              players.push_back(entry);
                          }
                      }
                  }
                  openPage("user_list", {{"users", std::move(players)},
                                         {"mode", "facebook"},
                                         {"type", "Facebook Friends"}});
              }});
}

void setFacebookInfo(const json& id, const std::string& name, const std::string& email,
                     ActionOptions options) {
    // When id, name and email all equal the record's, no request is sent and onComplete does not
    // run.
    if (idText(id) == idText(field(info, "facebook_id")) &&
        name == textOf(field(info, "facebook_name")) &&
        email == textOf(field(info, "facebook_email"))) {
        return;
    }
    const json& token = field(info, "facebook_access_token");
    json params = {{"facebook_id", idText(id)},
                   {"facebook_name", name},
                   {"facebook_email", email},
                   {"facebook_access_token", token.is_string() ? token : json("")}};
    runAction("api/set_facebook", params,
              {.onSuccess = [options = std::move(options)](const json& reply) {
                  overwriteFrom(reply);
                  if (options.onComplete) {
                      options.onComplete();
                  }
              }});
}

// Rebuilds the working list with one pair switched and returns a reference to it. Switching off
// removes each match, duplicates included; switching on appends the pair only if it is not listed.
// From ["gift_push", "gift_email"], switching off push for gift leaves ["gift_email"], and
// switching it on again gives ["gift_email", "gift_push"].
const json& switchNotificationPair(const std::string& method, const std::string& type, bool off) {
    json& list = workingList();
    bool listed = false;
    json kept = json::array();
    for (const json& entry : list) {
        bool match = samePair(entry, type, method);
        listed = listed || match;
        if (!(off && match)) {
            kept.push_back(entry);
        }
    }
    if (!off && !listed) {
        kept.push_back(type + "_" + method);
    }
    list = kept;
    return list;
}

// Flips the working list before sending, so quick successive flips build on one another. When
// implode yields no text, the request carries no `options`.
void updateNotifications(const std::string& method, const std::string& type, bool off,
                         std::function<void(const json& reply)> onRefused) {
    json params = json::object();
    if (auto joined = implode(",", switchNotificationPair(method, type, off))) {
        params["options"] = *joined;
    }
    // Several switches may flip before the first reply: no indicator. The player's own list
    // changes only with the server's record; a refusal puts the working list back to it.
    auto refused = [onRefused = std::move(onRefused)](const json& reply) {
        workingList() = committedList();
        if (onRefused) {
            onRefused(reply);
        } else {
            showReplyError(reply);
        }
    };
    // Counted before the request starts, so both handlers hold this send's own number. If sends 1
    // and 2 are under way, the reply to 1 is ignored whether it succeeds or is refused, and only
    // the reply to 2 takes effect.
    const std::uint64_t sent = ++state().notificationSends;
    runAction("api/set_notifications", params,
              {.onSuccess = onlyIfLatest(sent, overwriteFrom),
               .onFailure = onlyIfLatest(sent, std::move(refused)),
               .indicator = false});
}

// Returns the count to 0. Sends are numbered from 1, so straight after this no reply still under
// way matches.
void resetNotificationSends() {
    state() = {};
}

}  // namespace user
