#pragma once

#include <nlohmann/json.hpp>

#include "engine/network.hpp"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// How every player action goes out and how its reply is handled.
namespace user {

// The request pattern every player action follows. runAction shows the activity indicator and
// sends the action; when the reply arrives it hides the indicator, parses the reply and hands a
// success (1) to onSuccess, anything else to onFailure, which by default shows the reply's error
// text in the error box (nothing without a text). A success whose handler raises BadReply goes
// to onFailure as "Invalid response from server" (the error is reported all the same). A success
// opens its result page before it shows its message. With closeModal the open modal (a
// confirmation) closes first of all. Without the indicator the action neither shows nor hides it,
// so the player goes on meanwhile. Sent from a dialog's submit, the action holds the dialog's form
// until its reply is handled; as a page's own fetch, its failure first leaves the page's fetch
// pass. After no usable reply, while there is a player, the player is fetched again quietly and
// the screen shows the server's figures before onFailure runs, since the server may have done the
// action all the same; the indicator (or the dialog's held form) stays up until then, and the
// action is never sent again. refetchWhenLost false leaves that to the caller. Every action goes
// out with a request id of its own (protocol::kRequestIdParam), so that a server does it once
// when the same request reaches it twice.
struct ActionSteps {
    std::function<void(const nlohmann::json& reply)> onSuccess;
    std::function<void(const nlohmann::json& reply)> onFailure;
    bool closeModal = false;
    bool indicator = true;
    bool refetchWhenLost = true;
    // What shows the server's figures after that fetch; absent: showServerState. Given one, the
    // dialog the action was sent from closes first, so the page under it shows them and its
    // button cannot send the action again unseen (the failure's form line is then gone).
    std::function<void()> reshow;
    // The request sender; absent: the game's (ServerCommunication).
    std::function<void(const std::string& action, const nlohmann::json& params,
                       std::function<void(const engine::network::Response&)> done)>
        send;
};
void runAction(const std::string& action, const nlohmann::json& params, ActionSteps steps);
// The steps of a list page's own fetch, bound to the visit on show as it goes out: a reply that
// arrives after the player has left that visit is dropped, so it neither stores nor opens anything.
ActionSteps whileOnPage(ActionSteps steps);

// The options of an action a dialog or screen starts: what runs after its success, and what
// shows the server's figures after a lost reply (ActionSteps::reshow).
struct ActionOptions {
    std::function<void()> onComplete;
    std::function<void()> reshow;
};

// The screen brought up to the record just fetched, as the quiet refresh does it: home is
// rebuilt, the read-outs of other pages are rewritten; nothing while a dialog is open.
void showServerState();

// What the actions' reply handlers share.
// True for the parser's own failure records: no reply, or none that could be used.
bool noUsableReply(const nlohmann::json& reply);
void openPage(const std::string& name, nlohmann::json params);
// Reopens the page on show with its params; nothing before the first page.
void reopenCurrentPage();
// The reply's error text in the error box; nothing without one.
void showReplyError(const nlohmann::json& reply);
// Rebuilds the record from the reply's data.
void overwriteFrom(const nlohmann::json& reply);
// Back to the start of the game, then the reply's error.
void resetThenShowError(const nlohmann::json& reply);
// An id list as one text, or null (the key is then left out) for an empty list.
nlohmann::json idList(const nlohmann::json& ids);
// One chosen id as the screen keeps it, or the ids of a list joined; null for neither.
nlohmann::json idParam(const nlohmann::json& value);

// Closes the open modal and opens `splash` with the status "Jumping", which goes on to `home`.
void clientReset();

// The record's stats for a reply to patch, made a record when they are none; raises, naming the
// action, without a player record.
nlohmann::json& stats(std::string_view action);
// The list the reply's data carries under the key, which a page's fetch cannot do without; raises
// BadReply, naming the action, when the data lacks it or holds something else there.
const nlohmann::json& requireList(const nlohmann::json& reply, const std::string& key,
                                  std::string_view action);
// The reply's value, or the old one when the reply lacks it.
void takeIfSent(nlohmann::json& record, const std::string& key, const nlohmann::json& value);
// The reply's value as a number; absent (which stops a countdown) when the reply lacks it.
void takeNumberOrDrop(nlohmann::json& record, const std::string& key, const nlohmann::json& value);
// The gold, energy and experience a fight's or a rakkle's reply data sends (`user_gold`,
// `user_energy`, `user_xp`) into the stats; those it lacks stay.
void takeSentStats(nlohmann::json& stats, const nlohmann::json& data);

}  // namespace user
