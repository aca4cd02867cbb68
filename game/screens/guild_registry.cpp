/*
 * Shows one page of the guild's activity log under a heading with a paginator. guild_registry
 * first records the chosen note type, then asks FetchRegistryFirst whether the params already hold
 * a readable registry; if not, it returns the bare background. Once the registry is there,
 * RegistryContent draws the heading and the notes, and the framed list is moved up a little.
 * Turning a page opens the screen again with new params that lack the registry, which leads back
 * to the fetch.
 */
#include "screens/guild_registry.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/panels.hpp"
#include "kit/player-rows.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/subnav.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/subnav.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kListShift = 6;  // the log sits a little higher than other lists

// The height shrinks as the game gets wider: 55 at a width of 320, 27.5 at 640. It is worked out
// on request because it depends on gameWidth().
double noteRowHeight() {
    return 55 * 320 / gameWidth();
}

void addHeading(display::Group& content, const json& params,
                const records::RegisterPage& registry) {
    content.insert(leftText("Activity Log", 15, 25, 18, true, cl_infotext));
    // A copy, because the paginator's callback runs after this call has ended and must not refer
    // to params.
    const json notetype = field(params, "notetype");
    auto paginator = GameUtils::GetPaginator(
        RegistryTotal(registry), kNotesPerPage, RegistryPage(params), [notetype](int page) {
            ChangePage("guild_registry",
                       std::make_shared<json>(RegistryPageParams(notetype, page)));
        });
    // The x depends on the finished paginator's width, so it can be placed only after it has been
    // built.
    paginator->setPosition(scale320(305) - paginator->contentWidth(), 10);
    content.insert(paginator);
}

void addNotes(display::Group& content, const records::RegisterPage& registry, double y) {
    const std::vector<records::RegisterNoteRow>& notes = registry.notes;
    const double height = noteRowHeight();
    // An empty log keeps a box one row high, and the "- none -" text is centred in it at half that
    // height.
    auto box = GameUtils::GetBubbleBG(height *
                                      static_cast<double>(std::max<std::size_t>(notes.size(), 1)));
    box->setY(y);
    content.insert(box);
    if (notes.empty()) {
        content.insert(centerText("- none -", 160, y + height / 2, 12, false, cl_infotext));
        return;
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        auto row =
            GameUtils::GetRegistryNoteRow(notes[i].sent, {.stroke = i % 2 == 1, .height = height});
        row->setY(y + height * static_cast<double>(i));
        content.insert(row);
    }
}

}  // namespace

int RegistryPage(const json& params) {
    // The upper bound of 1048576 keeps the offset computed from the page within an int: 1048576 *
    // 30 is 31457280.
    return static_cast<int>(wholeWithin(tonumber(field(params, "page")).value_or(0), 0, 1 << 20));
}

bool FetchRegistryFirst(const json& params) {
    const bool held = records::readRegisterPage(field(params, "registry")).ok();
    // Page 2 asks for 30 notes from offset 60. A player without a guild id sends null as the
    // guild. The lambda borrows params by reference, so it must run before this function returns.
    auto fetch = [&params] {
        const int shown = RegistryPage(params);
        const std::optional<records::Id> guild = user::face().stats.guildid;
        GameGuild::GetGuildRegistry(guild ? json(*guild) : json(),
                                    {.notetype = field(params, "notetype"),
                                     .max = kNotesPerPage,
                                     .start = shown * kNotesPerPage,
                                     .page = shown});
    };
    return !HoldsFetched(params, held, fetch, "guild_detail");
}

double RegistryTotal(const records::RegisterPage& registry) {
    return static_cast<double>(registry.num_total_notes);
}

json RegistryPageParams(const json& notetype, int page) {
    json next = {{"page", page}};
    // The key is left out instead of being written as null when no type is chosen.
    if (!notetype.is_null()) {
        next["notetype"] = notetype;
    }
    return next;
}

std::shared_ptr<display::Group> RegistryContent(const json& params,
                                                const records::RegisterPage& registry) {
    auto content = display::newGroup();
    addHeading(*content, params, registry);
    addNotes(*content, registry, 45);
    return content;
}

PageGroup guild_registry(const PageParams& params) {
    const json notetype = field(*params, "notetype");
    // Set ahead of the fetch check, so the global matches the params on the background visit as
    // well as on the drawn one.
    globalRegistry.current_registry_subnav = notetype.is_null() ? "" : textForm(notetype);
    if (FetchRegistryFirst(*params)) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    auto content =
        RegistryContent(*params, records::readRegisterPage(field(*params, "registry")).valueOr());
    auto list = FrameListPage(*page, content, {.subnav = UserUtils::GetGuildRegistrySubnav(true)});
    // The shift is relative to the y the list got from FrameListPage, so it has to come after that
    // call.
    list->setY(list->y() - kListShift);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
