/*
 * Lists the players handed over in the page's params, with no fetch of its own. The `users` value
 * is read into typed records; an empty result puts a veil on the screen, otherwise AddList fills
 * the content with a row per player. Framing comes last, when both content and veil are settled.
 */
#include "earlier/user_list.hpp"

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "kit/frame.hpp"
#include "kit/ranked-rows.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/opponent.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

}  // namespace

PageGroup ShowUserListPage(const PageParams& params) {
    auto page = display::newGroup();
    auto content = display::newGroup();
    const std::vector<records::OpponentRecord> entries =
        records::readOpponentList(field(*params, "users")).valueOr();
    GameUtils::ListScreen screen{.top = num(field(gen_config, "scroll_offset")), .bottom = 140};
    if (entries.empty()) {
        screen.veil = ::GameUtils::GetNothing("No Users found",
                                              "Remind them to add the app, or check back later");
    } else {
        const bool friends = field(*params, "mode") == "facebook";
        // The row builder uses `i` to find the typed record beside the sent one, so both lists
        // must keep the same order. It holds `entries` by reference and may only run before this
        // function returns.
        GameUtils::AddList(
            *content, shownText(field(*params, "type")) + ":", records::sentRecords(entries),
            [friends, &entries](const json& entry, std::size_t i) {
                return GameUtils::PlayerRow(entry, {.attack = true,
                                                    .button = "attack",
                                                    .tagline = friends ? entries[i].name : ""});
            });
    }
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
