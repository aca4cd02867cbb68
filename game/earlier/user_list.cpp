#include "earlier/user_list.hpp"

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "kit/frame.hpp"
#include "kit/ranked-rows.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

}  // namespace

PageGroup ShowUserListPage(const PageParams& params) {
    auto page = display::newGroup();
    auto content = display::newGroup();
    const auto entries = ::GamePages::ListEntries(field(*params, "users"));
    GameUtils::ListScreen screen{.top = num(field(gen_config, "scroll_offset")), .bottom = 140};
    if (entries.empty()) {
        screen.veil = ::GameUtils::GetNothing("No Users found",
                                              "Remind them to add the app, or check back later");
    } else {
        const bool friends = field(*params, "mode") == "facebook";
        GameUtils::AddList(
            *content, textForm(field(*params, "type")) + ":", entries,
            [friends](const json& entry, std::size_t) {
                const json& name = field(entry, "name");
                return GameUtils::PlayerRow(
                    entry, {.attack = true,
                            .button = "attack",
                            .tagline = friends && name.is_string() ? name.get<std::string>() : ""});
            });
    }
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
