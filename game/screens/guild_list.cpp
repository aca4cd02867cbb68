/*
 * Shows a page of guilds from the result in the params, or just the background while that page is
 * being fetched. guild_list asks FetchGuildListFirst before it reads the result, then takes one of
 * two ways: an empty list gets a notice with the start button, a filled one gets the paginator and
 * the rows in a scrolling group, with the start button where it applies. The page number and the
 * order travel in the params, and a page change passes both on.
 */
#include "screens/guild_list.hpp"

#include <memory>
#include <vector>

#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/panels.hpp"
#include "kit/player-rows.hpp"
#include "kit/ranked-rows.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kRowHeight = 35;

void addPaginator(display::Group& content, const json& params,
                  const records::GuildListPage& result) {
    auto paginator = GuildListPaginator(params, result);
    paginator->setPosition(scale320(305) - paginator->contentWidth(), 10);
    content.insert(paginator);
}

void addRows(display::Group& content, const std::vector<records::GuildRow>& guilds, double y) {
    const double height = scale320(kRowHeight);
    // The rows' frames stay inside the box the rows stand in.
    const double inset = scale320(15);
    // One row more than there are guilds, to make room for the header: 30 guilds need 31 row
    // heights.
    auto box =
        GameUtils::GetItemsSubBG(height * static_cast<double>(guilds.size() + 1), scale320(290));
    box->setPosition(scale320(15), y);
    content.insert(box);
    y += scale320(10);
    auto header = GameUtils::GetGuildHeaderRow({.stroke = true, .height = height, .inset = inset});
    header->setPosition(0, y);
    content.insert(header);
    for (std::size_t i = 0; i < guilds.size(); ++i) {
        // Stepping down before placing puts the first guild one row below the header.
        y += height;
        auto row = GameUtils::GetGuildRow(guilds[i].sent,
                                          {.stroke = i % 2 == 1, .height = height, .inset = inset});
        // Captures the id by value, since the guilds belong to a result local to guild_list.
        row->addEventListener("tap", [id = guilds[i].id](const display::TouchEvent&) {
            ChangePage("guild_detail", std::make_shared<json>(json{{"guild_id", id}}));
            return true;
        });
        row->setPosition(0, y);
        content.insert(row);
    }
}

}  // namespace

// The upper bound, 1048576, keeps both the cast and the offset computed from the page inside an
// int: times 30 it is 31457280.
int GuildListPage(const json& params) {
    return static_cast<int>(wholeWithin(tonumber(field(params, "page")).value_or(0), 0, 1 << 20));
}

bool FetchGuildListFirst(const json& params) {
    const bool held = records::readGuildListPage(field(params, "result")).ok();
    auto fetch = [&params] {
        const int shown = GuildListPage(params);
        // The model is given an offset counted in guilds as well as the page itself: page 2 asks
        // for 30 guilds from offset 60.
        user::getGuilds(field(params, "orderby"), kGuildsPerPage, shown * kGuildsPerPage, shown);
    };
    return !HoldsFetched(params, held, fetch);
}

bool GuildListOffersStart(bool empty, const records::PlayerFace& player) {
    return empty || !player.stats.guildid;
}

// The fetched result is left out on purpose of the new params, so the next page has to be fetched
// rather than showing the old rows.
json GuildListPageParams(const json& params, int page) {
    json next = {{"page", page}};
    // This test also guards the subscript below: on a const json, operator[] with a missing key is
    // undefined behaviour.
    if (!field(params, "orderby").is_null()) {
        next["orderby"] = params["orderby"];
    }
    return next;
}

std::shared_ptr<display::Group> GuildStartButton() {
    auto button = GameUtils::GetButton("Start One!", 80, 25, {.color = "cool"});
    button->addEventListener("tap", [](const display::TouchEvent&) {
        GameUtils::ShowNewGuildModal();
        return true;
    });
    return button;
}

std::shared_ptr<display::Group> GuildListPaginator(const json& params,
                                                   const records::GuildListPage& result) {
    const double total = static_cast<double>(result.total_guilds);
    // The callback holds its own copy of the params, because the reference need not outlive this
    // call.
    return GameUtils::GetPaginator(
        total, kGuildsPerPage, GuildListPage(params), [params](int page) {
            ChangePage("guild_list", std::make_shared<json>(GuildListPageParams(params, page)));
        });
}

PageGroup guild_list(const PageParams& params) {
    if (FetchGuildListFirst(*params)) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    // Comes after the fetch check, so a pass that shows only the background plays no sound.
    PlayArrivalSound("sounds/Rakkle_GuildClick.mp3", *params);
    const records::GuildListPage result =
        records::readGuildListPage(field(*params, "result")).valueOr();
    const std::vector<records::GuildRow>& guilds = result.list;
    auto content = display::newGroup();
    // Here the content stays empty but is still returned as the scroll group. The start button
    // goes on the page itself, centred and 20 below the middle, so it is not part of the scrolling
    // content.
    if (guilds.empty()) {
        FrameListPage(*page, content, {.veil = GameUtils::GetNothing("No Guilds Found", "")});
        auto start = GuildStartButton();
        start->setPosition((gameWidth() - start->contentWidth()) / 2, gameHeight() / 2 + 20);
        page->insert(start);
        return {.group = page, .scroll_group = content};
    }
    // The empty case has returned above, so false is passed and the player's guildid alone
    // decides.
    if (GuildListOffersStart(false, user::face())) {
        auto start = GuildStartButton();
        start->setPosition(scale320(15), 10);
        content->insert(start);
    }
    addPaginator(*content, *params, result);
    content->insert(leftText("Guilds", 15, 55, 18, true, cl_infotext));
    addRows(*content, guilds, 70);
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
