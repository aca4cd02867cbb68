#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"

// What every screen module shares: deferred taps, the swap control, arrival sounds, the list
// frame with its empty-state veil, and the ways a screen leaves a page it cannot show.
namespace GamePages {

// The work of a tap that opens a modal runs from a 1 ms page timer kept under its own name, so
// the tap ends first and a page change before it fires cancels it.
void DeferTap(const std::string& name, std::function<void()> work);

// The swap control: a dark panel with the up and down arrows and "Swap", each arrow with a lit
// twin at alpha 0 (refs `left_highlight`, `right_highlight`). Kept as the page's `swap_group`,
// which the swappable rows light; a tap runs onSwap.
std::shared_ptr<engine::display::Group> GetSwapGroup(TapAction onSwap);

// Adds the image button (GameUtils::GetButtonizedButton) of the design width to the content, its
// top at y and the point anchorX of its width (0.5 its middle, 1 its right end) at design x.
std::shared_ptr<Pressable> AddImageButton(engine::display::Group& content, const std::string& image,
                                          double width, double x, double y, TapAction tap,
                                          double anchorX = 0.5);

// Adds the picture scaled to the design width, centred on the screen, its top at y.
std::shared_ptr<engine::display::Image> AddWideImage(engine::display::Group& content,
                                                     const std::string& path, double width,
                                                     double y);

// The height of one trinkle row (`nug_height_small`), the pitch of every trinkle list.
double RowHeight();

// One of n choices (n > 0) at random: the headings and taunts drawn at each build.
std::size_t RandomPick(std::size_t n);

// What a page that fetches first does on a visit. A fresh visit (no `api_call`) fetches. The
// reopen its fetch makes carries `api_call` and never fetches again: holding what it needs it
// shows it, and lacking it (the reply was not what the page reads) it leaves. A back navigation
// may ask for data the page no longer holds, so it fetches then.
enum class FetchVisit { fetch, show, leave };
FetchVisit FetchFirstVisit(const nlohmann::json& params, bool holdsData);
// The same for a page whose fetch reopens it with a member of its own, the mark, in place of
// `api_call` (the site list's `sites`, the fetched player's `opponent`).
FetchVisit FetchFirstVisit(const nlohmann::json& params, std::string_view mark, bool holdsData);

// A page whose reopen lacks its data goes to its parent with "Invalid response from server".
void LeaveUnfetched(const std::string& parent = "home");

// Does what FetchFirstVisit says: runs the page's fetch, its fetch pass marked with the parent a
// failure goes to, or leaves for the parent. True when the page is to show the data it holds;
// else the page shows BackgroundPage meanwhile.
bool HoldsFetched(const nlohmann::json& params, bool holdsData, const std::function<void()>& fetch,
                  const std::string& parent = "home");
// The same for a visit the page decided itself (a marked one, or one step of several).
bool HoldsFetched(FetchVisit visit, const std::function<void()>& fetch,
                  const std::string& parent = "home");

// Plays a tab page's arrival click, never on a back navigation.
void PlayArrivalSound(const std::string& sound, const nlohmann::json& params);

struct ListFrameOptions {
    double bottom = 120;  // room left after the end of the list
    // Between the top bar and the menu bar, where the page has one.
    engine::display::ObjectPtr subnav;
    // The empty-state veil (GameUtils::GetNothing), under the top bar and the menu bar.
    engine::display::ObjectPtr veil;
    // The top bar's options (GameUtils::GetTopBar), e.g. a `title` of its own.
    nlohmann::json topbar;
    // The framed panel's height below the content's top; absent: as far as the content reaches.
    std::optional<double> panel_height;
};
// Frames a list screen in its order: background, veil, the content (with the framed panel
// at its back, unless it is empty) as the one cell of a list view under the top bar,
// the top bar, the sub-navigation strip and the menu bar. Returns the group of tableList (the list
// view its first child), also kept as the content group's ref `scroll_table`.
// The top of FrameListPage's list view on the screen.
double ListTop();
std::shared_ptr<engine::display::Group> FrameListPage(
    engine::display::Group& page, const std::shared_ptr<engine::display::Group>& content,
    const ListFrameOptions& options = {});
// Sizes the framed panel of content framed by FrameListPage anew, after content was added to
// it; other groups are left as they are.
void RefitListPanel(engine::display::Group& content);
// A page holding only its background, while its data is fetched.
PageGroup BackgroundPage();

// The page of a screen that fetches first: BackgroundPage while there is no content yet, then
// the content framed by FrameListPage as the page's scroll group.
PageGroup FramedOrFetching(const std::shared_ptr<engine::display::Group>& content);

// A bold heading in the text colour and, right after it on the same line, a name in its own
// colour, the two within the design width from x 15.
void AddNamedHeading(engine::display::Group& content, double y, const std::string& heading,
                     double size, const std::string& name, const ColorTriple& colour, double width);

// A menu row's label: with a blank and the count in parentheses when the count is above 0.
std::string CountedLabel(const std::string& label, int count);

// A small menu row (GameUtils::GetActionNugSmall) with the label at design x 15 and y, whose tap
// opens the page with a copy of params; y moves past it by `nug_height_small`.
void AddSmallMenuRow(engine::display::Group& content, double& y, const std::string& label,
                     const std::string& page, const nlohmann::json& params);

// A labelled button (GameUtils::GetButton) of the design width, height and colour, its top middle
// at design x and y; a tap runs action.
void AddTextButton(engine::display::Group& content, const std::string& label,
                   const std::string& colour, double x, double y, double width,
                   std::function<void()> action, double height = 30);

// A large menu row (GameUtils::GetActionNug) with its icon, centred, its top at y; y moves on by
// the compact row pitch `nug_height_full_snug`.
void AddMenuRow(engine::display::Group& content, double& y, const std::string& title,
                const std::string& subtitle, const std::string& icon, TapAction tap);

// A member such as a token, an address or a number counts as given when it is a text that is
// not empty, or another value that isSet.
bool HasText(const nlohmann::json& value);

// The page variable of the trinkle ids picked on a guild or job screen.
inline constexpr std::string_view kSelected = "selected";

// A trinkle row (GameUtils::GetItemRow) with the screen's own listener: a tap in the rightmost 45
// content units opens the trinkle's detail, any other tap toggles its id in the selection (and the
// row's pressed look); an empty selection name selects nothing.
std::shared_ptr<engine::display::Group> ListenedTrinkleRow(const nlohmann::json& trinkle,
                                                           std::string_view selection = kSelected);

// A page that cannot find what it should show goes to the page and then shows the error there.
void ShowElsewhere(const std::string& page, const nlohmann::json& error);

}  // namespace GamePages
