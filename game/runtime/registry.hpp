#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "engine/text_input.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"
#include "engine/web_view.hpp"

// The display registry: the app's run-time display state, created at start-up and read and
// written directly by every module.

// The record given to GamePages::ChangePage and on to the page's builder; the back stack and
// current_page_params hold the very record the caller passed.
using PageParams = std::shared_ptr<nlohmann::json>;

// Words a value the way the screen showing it does.
using DisplayFormat = std::function<std::string(const nlohmann::json& value)>;

// A text that timers and replies rewrite in place, through the formatter of the screen that
// registered it (none: the value's own text).
struct DisplayItem : engine::display::Handle<engine::display::Text> {
    using Handle::Handle;
    DisplayItem(const std::shared_ptr<engine::display::Text>& text, DisplayFormat formatter)
        : Handle(text), format(std::move(formatter)) {}
    DisplayFormat format;
};

struct BacktrackEntry {
    std::string page_name;
    PageParams params;
};

// Handles of one page's timers or transitions by name. A name registered again names the new
// handle, but the one it replaced is still cancelled with the page: several loops share names.
template <class Handle>
class PageHandles {
  public:
    void set(const std::string& name, Handle handle) {
        auto [it, added] = named_.try_emplace(name, handle);
        if (!added) {
            std::erase_if(replaced_, [](const Handle& h) { return h.expired(); });
            if (!it->second.expired()) {
                replaced_.push_back(it->second);
            }
            it->second = std::move(handle);
        }
    }
    Handle get(const std::string& name) const {
        auto it = named_.find(name);
        return it == named_.end() ? Handle() : it->second;
    }
    bool contains(const std::string& name) const { return named_.contains(name); }
    std::size_t size() const { return named_.size(); }

    // Cancels every handle registered since the last call, replaced ones included, and forgets
    // them all.
    template <class Cancel>
    void cancelAll(Cancel cancel) {
        auto named = std::move(named_);
        auto replaced = std::move(replaced_);
        named_.clear();
        replaced_.clear();
        for (const auto& [name, handle] : named) {
            cancel(handle);
        }
        for (const auto& handle : replaced) {
            cancel(handle);
        }
    }

  private:
    std::map<std::string, Handle> named_;
    std::vector<Handle> replaced_;
};

// Loose members a page or a dialog keeps: plain values and display objects of the page.
struct PageRecord {
    nlohmann::json values = nlohmann::json::object();
    std::map<std::string, engine::display::Handle<>> objects;
};

// The dialog form: the open dialog's inputs, the text lines its model writes into and plain
// values, each under its key. Inputs die with their dialog, so the form holds them weakly.
// The named fields the kit's dialogs put into the form and the model functions read, and the lines
// their errors are written back to: one name for both ends.
struct DialogFormKeys {
    static constexpr const char* advertising_spend = "advertising_spend";
    static constexpr const char* cell_number = "cell_number";
    static constexpr const char* email_address = "email_address";
    static constexpr const char* email_login = "email_login";
    static constexpr const char* error = "error";
    static constexpr const char* guild_description = "guild_description";
    static constexpr const char* guild_name = "guild_name";
    static constexpr const char* guild_tag = "guild_tag";
    static constexpr const char* message_content = "message_content";
    static constexpr const char* money = "money";
    static constexpr const char* password = "password";
    static constexpr const char* password_confirm = "password_confirm";
    static constexpr const char* post_content = "post_content";
    static constexpr const char* response = "response";
    static constexpr const char* sale_price = "sale_price";
    static constexpr const char* search_friends = "search_friends";
    static constexpr const char* subject_content = "subject_content";
    static constexpr const char* ticket_price = "ticket_price";
    static constexpr const char* trinklename = "trinklename";
    static constexpr const char* username = "username";
};

struct DialogForm {
    std::map<std::string, std::weak_ptr<engine::native::TextInput>> inputs;
    std::map<std::string, engine::display::Handle<engine::display::Text>> labels;
    nlohmann::json values = nlohmann::json::object();
    // Requests sent from this form's submit and not yet answered.
    std::shared_ptr<int> pending = std::make_shared<int>(0);
    // True while the form's submit runs: only the requests it sends hold the form.
    bool submitting = false;
};

// The options of an error box or a notice (GameUtils::ShowError, GameUtils::ShowNotice), as the
// builder completed them with its defaults.
struct NoticeParams {
    std::optional<std::string> title;
    // Error box: its least height.
    std::optional<double> height;
    // Notice: the width of the column its texts are laid out in, and the milliseconds from
    // showing to the start of its fade-out.
    std::optional<double> width;
    std::optional<double> delay;
    // Notice: shown under the message.
    engine::display::Handle<engine::display::Group> display_group;
    // Notice: runs when it closes by its fade-out or a touch.
    std::function<void()> onClose;
    // Notice of a kit whose notices stay until closed: this one closes itself. The live notice
    // always fades out and does not read it.
    bool fading = false;
    // Written by the replay: the entry's place in the queue, counted from 1.
    std::optional<std::size_t> pending_id;
};

// What holds the modal slot: a notice gives way to a modal opened over it; a modal opened over an
// error box or a dialog waits for the slot.
enum class ModalKind { none, notice, error_box, dialog };

// A modal built while the slot was busy, hidden until it takes the slot, with the form its
// dialog was built with.
struct WaitingModal {
    engine::display::Handle<engine::display::Group> group;
    std::optional<DialogForm> form;
};

// An error or notice that waited because a modal was open.
struct PendingNotice {
    std::string operation;  // "ShowError" or "ShowNotice"; another kit's also "Message"
    std::string message;
    NoticeParams params;
    // Shows the entry on replay for a kit whose builders are not these; the same results.
    std::function<std::optional<bool>(const PendingNotice& entry)> show;
};

struct GlobalRegistry {
    // The page on show; absent while a change runs and after a failed one.
    engine::display::Handle<engine::display::Group> current_page;
    std::string current_page_name;
    PageParams current_page_params;
    std::optional<std::string> previous_page_name;
    PageParams previous_page_params;
    // Oldest first, at most 5 entries.
    std::vector<BacktrackEntry> backtrack_registry;
    PageHandles<engine::timer::TimerHandle> page_timers;
    PageHandles<engine::transition::TransitionHandle> page_transitions;
    PageRecord registeredPageVariables;
    engine::display::Handle<engine::display::Group> current_text_bubble;

    engine::display::Handle<engine::display::Group> modal;
    bool modal_mode = false;
    ModalKind modal_kind = ModalKind::none;
    // Oldest first: each takes the slot in turn once the modal before it has closed.
    std::vector<WaitingModal> waitingModals;
    // From a page change until the loop's next step: a notice or error box raised meanwhile is
    // the result of the action that changed the page.
    bool page_just_changed = false;
    // The modal in the slot came up with the page change before it.
    bool modal_with_page = false;
    // True: a tap on a modal's dimming overlay does nothing.
    bool lock_close = false;
    // Oldest first; they survive page changes.
    std::vector<PendingNotice> pendingNotices;
    std::optional<DialogForm> form;
    engine::display::Handle<engine::display::Group> activity_indicator;
    // Lies above every page and below the modal slot: the chat's overlay with its strip.
    engine::display::Handle<engine::display::Group> above_pages;

    // Text objects on show that timers and replies rewrite in place.
    std::map<std::string, DisplayItem> display_items;
    // The page's own texts under names display_items also holds (the earlier home's stat sheet
    // beside the top bar's strip): rewritten with them, each in its own wording, and dropped at
    // every page change.
    std::map<std::string, DisplayItem> registeredPageItems;
    // Names of members of the player record fetched for one screen; a name may repeat.
    std::vector<std::string> tempData;
    nlohmann::json globalTempData = nlohmann::json::object();
    std::optional<double> last_table_position;
    bool scrollTo = false;
    std::optional<double> arena_last_table_position;
    bool arena_scrollTo = false;
    std::string current_registry_subnav;
    std::map<std::string, bool> active_fetches;
    bool content_stored = false;
    bool images_updated = false;
    engine::display::Handle<engine::display::Group> splash_group;
    // The first chat-room web view of the run; later ones are not remembered.
    std::weak_ptr<engine::native::WebView> webview_chat;
    std::optional<std::string> current_orientation;
    bool orientation_init = false;
    std::optional<std::string> last_execution_url;
    engine::display::Handle<engine::display::Text> memoryUsage;
    engine::display::Handle<engine::display::Text> textureMemoryUsage;
    nlohmann::json old_global_names = nlohmann::json::object();
};

extern GlobalRegistry globalRegistry;

// The device's identifiers, kept at start-up and by the native events; the request senders send
// them with every request. Absent ones are not sent.
extern std::string device_id;
extern std::optional<std::string> notification_token;
extern std::optional<std::string> j_mac_address;
extern std::optional<std::string> j_udid;
extern std::optional<std::string> j_vendor_id;
extern std::optional<std::string> j_advertiser_id;

// The registry with its initial fields and the empty first page on the stage.
void createRegistry();
